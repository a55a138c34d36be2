#include "tab/ShelfTab.h"

#include <new>

#include "core/PluginState.h"
#include "panel/ShelfPanel.h"
#include "settings/SettingsFile.h"
#include "settings/SettingsKeys.h"
#include "style/Style.h"
#include "tab/TabCommands.h"

namespace {

// The host messages every tab listens to.
const UINT kTabMessages[] = {HostReconfigure, HostBroadcast, 0};

TabPosition WindowPosition(HWND window) {
    RECT rect = {};
    GetWindowRect(window, &rect);
    return {rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top};
}

}  // namespace

WorkArea CurrentWorkArea() {
    RECT rect = {};
    SystemParametersInfoA(SPI_GETWORKAREA, 0, &rect, 0);
    return {rect.left, rect.top, rect.right, rect.bottom};
}

ShelfTab::ShelfTab() = default;
ShelfTab::~ShelfTab() = default;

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
    savedX_ = x;
    savedY_ = y;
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
    if (panel) {
        panel->Destroy();
        panel.reset();
    }
    plugin->ReleaseTabMenu();
    if (!window) return;
    SendMessageA(plugin->hostWindow, HostUnregisterMessages, reinterpret_cast<WPARAM>(window),
                 reinterpret_cast<LPARAM>(kTabMessages));
    RemoveSticky(window);
    DestroyWindow(window);
    window = nullptr;
}

void ShelfTab::OpenPanel() {
    panelOpen = true;
    char key[kLineSize];
    FormatText(key, kShelfMaxWidthKey, index);
    bool maxWidth = ReadBool(plugin->settingsPath, key, true);
    // Without memory for the panel the shelf simply stays closed.
    panel.reset(new (std::nothrow) ShelfPanel);
    if (!panel) {
        panelOpen = false;
        return;
    }
    panel->Create(*plugin, window, alwaysOnTop, transparent, index, iconSize, maxWidth, tooltip);
}

void ShelfTab::ClosePanel() {
    panelOpen = false;
    if (panel) {
        panel->Destroy();
        panel.reset();
    }
    SetForegroundWindow(window);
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
    switch (message) {
        case WM_PAINT:
            PaintWindow(hwnd, width, height, *style, plugin->drawBorders);
            return 0;
        case WM_CLOSE:
            return 0;
        case WM_NCHITTEST:
            return HTCAPTION;
        case WM_NCLBUTTONDOWN:
            return PressTab(hwnd, wParam, lParam);
        case WM_NCLBUTTONUP:
            ReleaseTab();
            return 0;
        case WM_NCRBUTTONDOWN:
            // Left to the default, a press on the caption may wait for the
            // release itself and swallow it, and the menu would never come.
            return 0;
        case WM_NCRBUTTONUP:
            ShowTabMenu(*this);
            return 0;
        case WM_WINDOWPOSCHANGING:
            GlueRequest(*reinterpret_cast<WINDOWPOS*>(lParam));
            return 0;
        case WM_WINDOWPOSCHANGED:
            ClampAndSave();
            return 0;
        case WM_DISPLAYCHANGE:
            FollowDisplayChange();
            return 0;
        case HostReconfigure:
            HandleReconfigure(*this);
            return 0;
        case HostBroadcast:
            HandleBroadcast(*this, reinterpret_cast<const char*>(lParam));
            return 0;
    }
    return DefWindowProcA(hwnd, message, wParam, lParam);
}

// Pressing a tab closes any tab menu; with Ctrl held, a closed tab is dragged.
LRESULT ShelfTab::PressTab(HWND hwnd, WPARAM wParam, LPARAM lParam) {
    plugin->ReleaseTabMenu();
    if (panelOpen) return 0;
    if (!(GetAsyncKeyState(VK_CONTROL) & 0x8000)) return 0;
    return DefWindowProcA(hwnd, WM_NCLBUTTONDOWN, wParam, lParam);
}

void ShelfTab::ReleaseTab() {
    if (panelOpen)
        ClosePanel();
    else
        OpenPanel();
}

void ShelfTab::GlueRequest(WINDOWPOS& request) {
    WorkArea workArea = CurrentWorkArea();
    if (!glueWindow) return;
    // A request that keeps the position or size carries no real values for
    // it: the rules work on where the tab is, and what they change is let through.
    TabPosition current = WindowPosition(window);
    TabPosition wanted = {request.x, request.y, request.cx, request.cy};
    if (request.flags & SWP_NOMOVE) wanted.x = current.x, wanted.y = current.y;
    if (request.flags & SWP_NOSIZE) wanted.cx = current.cx, wanted.cy = current.cy;
    TabPosition glued = wanted;
    GlueToEdge(glued, workArea);
    ApplyEdgeOrientation(glued, workArea, Length());
    if (glued.x != wanted.x || glued.y != wanted.y) request.flags &= ~SWP_NOMOVE;
    if (glued.cx != wanted.cx || glued.cy != wanted.cy) request.flags &= ~SWP_NOSIZE;
    request.x = glued.x;
    request.y = glued.y;
    request.cx = glued.cx;
    request.cy = glued.cy;
}

void ShelfTab::ClampAndSave() {
    WorkArea workArea = CurrentWorkArea();
    TabPosition position = WindowPosition(window);
    ClampToWorkArea(position, workArea, Length());
    // Re-enters through gluing and clamping; a call that changes nothing
    // completes no move.
    SetWindowPos(window, nullptr, position.x, position.y, position.cx, position.cy, SWP_NOZORDER | SWP_NOACTIVATE);
    // What the window really has once the nested move is done, so the file
    // always holds where the tab is.
    TabPosition settled = WindowPosition(window);
    x = settled.x;
    y = settled.y;
    width = settled.cx;
    height = settled.cy;
    SavePosition();
    InvalidateRect(window, nullptr, FALSE);
}

void ShelfTab::SavePosition() {
    if (x == savedX_ && y == savedY_) return;
    char key[kLineSize];
    FormatText(key, kShelfXKey, index);
    WriteInt(plugin->settingsPath, key, x);
    FormatText(key, kShelfYKey, index);
    WriteInt(plugin->settingsPath, key, y);
    savedX_ = x;
    savedY_ = y;
}

void ShelfTab::FollowDisplayChange() {
    int oldWidth = virtualWidth, oldHeight = virtualHeight;
    virtualWidth = GetSystemMetrics(SM_CXVIRTUALSCREEN);
    virtualHeight = GetSystemMetrics(SM_CYVIRTUALSCREEN);
    TabPoint shifted = ShiftOnDisplayChange(x, y, oldWidth, oldHeight, virtualWidth, virtualHeight);
    x = shifted.x;
    y = shifted.y;
    MoveWindow(window, x, y, width, height, TRUE);
}
