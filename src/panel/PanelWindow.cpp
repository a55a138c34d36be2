/*
 * Keeps the pointer passed to CreateWindowExA in the window's user data from WM_NCCREATE until
 * WM_NCDESTROY.
 */
#include "panel/PanelWindow.h"

LRESULT CALLBACK PanelClassProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_NCCREATE) {
        auto* create = reinterpret_cast<CREATESTRUCTA*>(lParam);
        SetWindowLongPtrA(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(create->lpCreateParams));
        // Returning FALSE here would make CreateWindowExA fail with a null handle.
        return TRUE;
    }
    if (message == WM_NCDESTROY) SetWindowLongPtrA(window, GWLP_USERDATA, 0);
    return DefWindowProcA(window, message, wParam, lParam);
}
