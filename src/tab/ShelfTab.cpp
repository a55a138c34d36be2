#include "tab/ShelfTab.h"

#include "core/PluginState.h"
#include "settings/SettingsFile.h"
#include "style/Style.h"

namespace {

// The host messages every tab listens to.
const UINT kTabMessages[] = {HostReconfigure, HostBroadcast, 0};

}  // namespace

int ShelfTab::Create(PluginState& owner, StyleRecord& tabStyle) {
    style = &tabStyle;
    plugin = &owner;
    spacing = kSpacing;
    index = ++plugin->shelfCount;
    virtualWidth = GetSystemMetrics(SM_CXVIRTUALSCREEN);
    virtualHeight = GetSystemMetrics(SM_CYVIRTUALSCREEN);
    panelOpen = false;
    EnsureSettingsFile(*plugin);
    ReadShelfSettings(*this);
    width = Length();
    height = kTabThickness;

    window = CreateWindowExA(WS_EX_TOOLWINDOW, plugin->name, nullptr, WS_POPUP | WS_CLIPSIBLINGS | WS_CLIPCHILDREN,
                             x, y, width, height, nullptr, nullptr, plugin->instance, this);
    if (!window) {
        ShowErrorBox(*plugin, GetLastError());
        return -1;
    }
    SendMessageA(plugin->hostWindow, HostRegisterMessages, reinterpret_cast<WPARAM>(window),
                 reinterpret_cast<LPARAM>(kTabMessages));
    MakeSticky(window);
    if (alwaysOnTop) SetWindowPos(window, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOACTIVATE | SWP_NOMOVE | SWP_NOSIZE);
    if (plugin->transparencySupported && transparent) SetTransparency(window, static_cast<BYTE>(plugin->alpha));
    ShowWindow(window, SW_SHOWNORMAL);
    InvalidateRect(window, nullptr, FALSE);
    return 0;
}

void ShelfTab::Destroy() {
    plugin->ReleaseTabMenu();
    if (!window) return;
    SendMessageA(plugin->hostWindow, HostUnregisterMessages, reinterpret_cast<WPARAM>(window),
                 reinterpret_cast<LPARAM>(kTabMessages));
    RemoveSticky(window);
    DestroyWindow(window);
    window = nullptr;
}

LRESULT CALLBACK ShelfTab::ClassProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_NCCREATE) {
        auto* create = reinterpret_cast<CREATESTRUCTA*>(lParam);
        SetWindowLongPtrA(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(create->lpCreateParams));
        return TRUE;
    }
    auto* tab = reinterpret_cast<ShelfTab*>(GetWindowLongPtrA(window, GWLP_USERDATA));
    if (message == WM_NCDESTROY) SetWindowLongPtrA(window, GWLP_USERDATA, 0);
    if (!tab) return DefWindowProcA(window, message, wParam, lParam);
    return tab->WindowProc(window, message, wParam, lParam);
}

LRESULT ShelfTab::WindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    return DefWindowProcA(hwnd, message, wParam, lParam);
}
