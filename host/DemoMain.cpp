// The demo shell: a desktop, the host window, and Tuckrack.dll from the
// program's own folder, started and ended as the real shell does it.
//   Blackbox.exe [--open N]... [--tooltip P] [--menu N] [--edit P]
// --open opens shelf N (each one named) once the plugin is up; --tooltip
// rests the pointer on icon P of the open shelf until its tooltip shows;
// --menu pops up shelf N's tab menu with its Configuration submenu open;
// --edit opens the icon editor for icon P of the last shelf opened.
// On the desktop: a right-click offers reconfigure, show, hide and exit;
// F5 reconfigures, H hides the plugins, S shows them, Esc ends the demo.
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "HostControl.h"
#include "HostPaint.h"

namespace {

using BeginPlugin = int(__cdecl*)(HINSTANCE);
using EndPlugin = void(__cdecl*)(HINSTANCE);

std::string ProgramFolder() {
    char path[MAX_PATH] = {};
    GetModuleFileNameA(nullptr, path, MAX_PATH);
    std::string folder = path;
    return folder.substr(0, folder.find_last_of('\\') + 1);
}

void PumpPending() {
    MSG message;
    while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) {
        TranslateMessage(&message);
        DispatchMessageA(&message);
    }
}

constexpr char kDesktopClass[] = "BlackboxDesktop";
// The margin around a shelf's icons, in pixels at 96 DPI.
constexpr int kShelfMargin = 3;
constexpr char kMenuClass[] = "#32768";
constexpr char kSubmenuToOpen[] = "Configuration";
constexpr UINT kMenuStepMs = 100;

enum DesktopCommand : UINT { kReconfigure = 1, kShowPlugins, kHidePlugins, kExit };

void RunDesktopCommand(HWND desktop, UINT command) {
    switch (command) {
        case kReconfigure: bbhost::Reconfigure(); break;
        case kShowPlugins: bbhost::Broadcast("@BBShowPlugins"); break;
        case kHidePlugins: bbhost::Broadcast("@BBHidePlugins"); break;
        case kExit: DestroyWindow(desktop); break;
    }
}

// The desktop's own menu, for what the real shell offers in its menus.
void DesktopMenu(HWND desktop) {
    HMENU menu = CreatePopupMenu();
    AppendMenuA(menu, MF_STRING, kReconfigure, "Reconfigure\tF5");
    AppendMenuA(menu, MF_STRING, kShowPlugins, "Show Plugins\tS");
    AppendMenuA(menu, MF_STRING, kHidePlugins, "Hide Plugins\tH");
    AppendMenuA(menu, MF_SEPARATOR, 0, nullptr);
    AppendMenuA(menu, MF_STRING, kExit, "Exit\tEsc");
    POINT cursor;
    GetCursorPos(&cursor);
    SetForegroundWindow(desktop);
    UINT chosen = TrackPopupMenu(menu, TPM_RETURNCMD | TPM_RIGHTBUTTON, cursor.x, cursor.y, 0, desktop, nullptr);
    DestroyMenu(menu);
    RunDesktopCommand(desktop, chosen);
}

void PaintBackdrop(HDC dc, RECT rect) {
    MakeGradient(dc, rect, bbhost::GradientVertical, RGB(0x2b, 0x4a, 0x6f), RGB(0x0e, 0x1a, 0x2a), false,
                 bbhost::BevelFlat, bbhost::BevelPosition1, 0, 0, 0);
}

struct DesktopPaint {
    HDC dc;
    POINT origin;  // the desktop window's top-left corner on the screen
    bool seams;
};

// Each monitor gets a backdrop of its own, so a picture shows where one ends.
BOOL CALLBACK PaintMonitor(HMONITOR, HDC, LPRECT screen, LPARAM data) {
    auto* paint = reinterpret_cast<DesktopPaint*>(data);
    RECT rect = *screen;
    OffsetRect(&rect, -paint->origin.x, -paint->origin.y);
    // A dark pixel at each edge: where two monitors meet, a seam.
    if (paint->seams) InflateRect(&rect, -1, -1);
    PaintBackdrop(paint->dc, rect);
    return TRUE;
}

void PaintDesktop(HWND desktop) {
    PAINTSTRUCT paint;
    HDC dc = BeginPaint(desktop, &paint);
    RECT client;
    GetClientRect(desktop, &client);
    FillRect(dc, &client, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
    DesktopPaint monitors = {dc, {0, 0}, GetSystemMetrics(SM_CMONITORS) > 1};
    ClientToScreen(desktop, &monitors.origin);
    if (!EnumDisplayMonitors(nullptr, nullptr, PaintMonitor, reinterpret_cast<LPARAM>(&monitors)))
        PaintBackdrop(dc, client);
    EndPaint(desktop, &paint);
}

LRESULT CALLBACK DesktopProc(HWND desktop, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case WM_PAINT:
            PaintDesktop(desktop);
            return 0;
        case WM_ERASEBKGND:
            return 1;
        case WM_WINDOWPOSCHANGING:
            // The desktop stays beneath every other window.
            reinterpret_cast<WINDOWPOS*>(lParam)->hwndInsertAfter = HWND_BOTTOM;
            return 0;
        case WM_KEYDOWN:
            if (wParam == VK_ESCAPE) RunDesktopCommand(desktop, kExit);
            if (wParam == VK_F5) RunDesktopCommand(desktop, kReconfigure);
            if (wParam == 'S') RunDesktopCommand(desktop, kShowPlugins);
            if (wParam == 'H') RunDesktopCommand(desktop, kHidePlugins);
            return 0;
        case WM_RBUTTONUP:
            DesktopMenu(desktop);
            return 0;
        case WM_DESTROY:
            PostQuitMessage(0);
            return 0;
    }
    return DefWindowProcA(desktop, message, wParam, lParam);
}

HWND CreateDesktop(HINSTANCE instance) {
    WNDCLASSA desktopClass = {};
    desktopClass.lpfnWndProc = DesktopProc;
    desktopClass.hInstance = instance;
    desktopClass.hCursor = LoadCursor(nullptr, IDC_ARROW);
    desktopClass.lpszClassName = kDesktopClass;
    RegisterClassA(&desktopClass);
    // Across every monitor: on one it is the screen.
    return CreateWindowExA(WS_EX_TOOLWINDOW, kDesktopClass, "Blackbox", WS_POPUP | WS_VISIBLE,
                           GetSystemMetrics(SM_XVIRTUALSCREEN), GetSystemMetrics(SM_YVIRTUALSCREEN),
                           GetSystemMetrics(SM_CXVIRTUALSCREEN), GetSystemMetrics(SM_CYVIRTUALSCREEN), nullptr,
                           nullptr, instance, nullptr);
}

// The tabs in shelf order: each is made sticky as it is made, and the
// shelves keep their order when one goes.
std::vector<HWND> TabsInOrder() {
    std::vector<HWND> tabs;
    for (HWND window : bbhost::StickyInOrder()) {
        char name[64] = {};
        if (GetClassNameA(window, name, sizeof(name)) && strcmp(name, "Tuckrack") == 0) tabs.push_back(window);
    }
    return tabs;
}

// Clicks a shelf's tab as a user would, so the screenshot shows it open.
void OpenShelf(int shelf) {
    std::vector<HWND> tabs = TabsInOrder();
    if (shelf < 1 || shelf > static_cast<int>(tabs.size())) return;
    HWND tab = tabs[shelf - 1];
    RECT rect;
    GetWindowRect(tab, &rect);
    LPARAM point = MAKELPARAM(rect.left + 2, rect.top + 2);
    SendMessageA(tab, WM_NCLBUTTONDOWN, HTCAPTION, point);
    SendMessageA(tab, WM_NCLBUTTONUP, HTCAPTION, point);
}

// Lets whoever started the demo know that the plugin is up and painted.
void AnnounceReady(const std::string& folder, int result) {
    PumpPending();
    std::string path = folder + "demo.ready";
    if (FILE* file = fopen(path.c_str(), "w")) {
        fprintf(file, "%d\n", result);
        fclose(file);
    }
}

// Moves the pointer as the user's mouse does, so the windows beneath it get
// their mouse messages from the system.
void MovePointer(int x, int y) {
    const int left = GetSystemMetrics(SM_XVIRTUALSCREEN), top = GetSystemMetrics(SM_YVIRTUALSCREEN);
    const int width = GetSystemMetrics(SM_CXVIRTUALSCREEN), height = GetSystemMetrics(SM_CYVIRTUALSCREEN);
    INPUT input = {};
    input.type = INPUT_MOUSE;
    input.mi.dx = MulDiv(x - left, 65535, width - 1);
    input.mi.dy = MulDiv(y - top, 65535, height - 1);
    input.mi.dwFlags = MOUSEEVENTF_MOVE | MOUSEEVENTF_ABSOLUTE | MOUSEEVENTF_VIRTUALDESK;
    SendInput(1, &input, sizeof(input));
}

std::vector<HWND> VisibleWindowsOfClass(const char* className) {
    std::vector<HWND> found;
    for (HWND window = FindWindowExA(nullptr, nullptr, className, nullptr); window;
         window = FindWindowExA(nullptr, window, className, nullptr)) {
        DWORD process = 0;
        GetWindowThreadProcessId(window, &process);
        if (process == GetCurrentProcessId() && IsWindowVisible(window)) found.push_back(window);
    }
    return found;
}

// Rests the pointer on icon P (from 0) of the open shelf until its tooltip
// shows. The panel is as thick as a cell and its margins; cells follow each
// other along its long side.
bool ShowTooltip(int position) {
    std::vector<HWND> panels = VisibleWindowsOfClass("Tuckrack-Shelf");
    if (panels.empty()) return false;
    RECT rect;
    GetWindowRect(panels.front(), &rect);
    const int width = rect.right - rect.left, height = rect.bottom - rect.top;
    const int thickness = width < height ? width : height;
    HDC screen = GetDC(nullptr);
    const int margin = MulDiv(kShelfMargin, GetDeviceCaps(screen, LOGPIXELSX), 96);
    ReleaseDC(nullptr, screen);
    const int cell = thickness - 2 * margin;
    const int along = margin + position * (cell + margin) + cell / 2;
    if (width < height)
        MovePointer(rect.left + thickness / 2, rect.top + along);
    else
        MovePointer(rect.left + along, rect.top + thickness / 2);
    const DWORD start = GetTickCount();
    while (GetTickCount() - start < 5000) {
        PumpPending();
        if (!VisibleWindowsOfClass("tooltips_class32").empty()) return true;
        MsgWaitForMultipleObjects(0, nullptr, FALSE, 50, QS_ALLINPUT);
    }
    return false;
}

// Every "--open N" on the command line, in order.
std::vector<int> OpenArguments(const char* commandLine) {
    constexpr char kOpen[] = "--open";
    std::vector<int> shelves;
    for (const char* open = strstr(commandLine, kOpen); open; open = strstr(open + 1, kOpen))
        shelves.push_back(atoi(open + sizeof(kOpen) - 1));
    return shelves;
}

// The tab menu with its Configuration submenu open, for a picture. The menu
// runs its own loop once the host pops it up; a timer in that loop rests the
// pointer on the submenu's item, and once both are shown tells the world.
std::string readyFolder;
int readyResult = 0;

void CALLBACK StepMenu(HWND, UINT, UINT_PTR timer, DWORD) {
    std::vector<HWND> menus = VisibleWindowsOfClass(kMenuClass);
    if (menus.size() >= 2) {
        KillTimer(nullptr, timer);
        AnnounceReady(readyFolder, readyResult);
        return;
    }
    if (menus.size() != 1) return;
    HMENU menu = reinterpret_cast<HMENU>(SendMessageA(menus[0], MN_GETHMENU, 0, 0));
    for (int item = 0; menu && item < GetMenuItemCount(menu); ++item) {
        char label[64] = {};
        GetMenuStringA(menu, item, label, sizeof(label), MF_BYPOSITION);
        RECT rect;
        if (strcmp(label, kSubmenuToOpen) == 0 && GetMenuItemRect(nullptr, menu, item, &rect))
            MovePointer((rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2);
    }
}

void PopUpTabMenu(int shelf) {
    std::vector<HWND> tabs = TabsInOrder();
    if (shelf < 1 || shelf > static_cast<int>(tabs.size())) return;
    RECT rect;
    GetWindowRect(tabs[shelf - 1], &rect);
    // The host shows the menu where the pointer is.
    MovePointer(rect.left + 4, rect.bottom - 2);
    PumpPending();
    SendMessageA(tabs[shelf - 1], WM_NCRBUTTONUP, HTCAPTION, MAKELPARAM(rect.left + 4, rect.bottom - 2));
    SetTimer(nullptr, 0, kMenuStepMs, StepMenu);
}

// The number behind an option, or 0 when the option is not given.
int OptionNumber(const char* commandLine, const char* option) {
    const char* at = strstr(commandLine, option);
    return at ? atoi(at + strlen(option)) : 0;
}

}  // namespace

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR commandLine, int) {
    std::string folder = ProgramFolder();
    bbhost::SetHostFolder(folder);
    HWND desktop = CreateDesktop(instance);
    HWND host = bbhost::CreateHostWindow(instance, true);

    std::string dllPath = folder + "Tuckrack.dll";
    HMODULE plugin = LoadLibraryA(dllPath.c_str());
    if (!plugin) {
        MessageBoxA(host, ("Cannot load " + dllPath).c_str(), "Blackbox", MB_ICONERROR);
        return 1;
    }
    auto begin = reinterpret_cast<BeginPlugin>(reinterpret_cast<void (*)()>(GetProcAddress(plugin, "beginPlugin")));
    auto end = reinterpret_cast<EndPlugin>(reinterpret_cast<void (*)()>(GetProcAddress(plugin, "endPlugin")));
    int result = begin ? begin(plugin) : 1;
    PumpPending();
    for (int shelf : OpenArguments(commandLine)) OpenShelf(shelf);
    // "--tooltip P" counts icons from 1, as the settings file does.
    if (int icon = OptionNumber(commandLine, "--tooltip")) ShowTooltip(icon - 1);
    // "--edit P" too counts from 1; the command counts positions from 0.
    if (int icon = OptionNumber(commandLine, "--edit")) {
        std::vector<int> opened = OpenArguments(commandLine);
        const int shelf = opened.empty() ? 1 : opened.back();
        bbhost::Broadcast("@TuckrackIconEdit " + std::to_string(shelf) + " " + std::to_string(icon - 1));
        PumpPending();
    }
    if (int shelf = OptionNumber(commandLine, "--menu")) {
        readyFolder = folder;
        readyResult = result;
        PopUpTabMenu(shelf);
    } else {
        AnnounceReady(folder, result);
    }

    MSG message;
    while (GetMessageA(&message, nullptr, 0, 0) > 0) {
        TranslateMessage(&message);
        DispatchMessageA(&message);
    }
    if (end) end(plugin);
    FreeLibrary(plugin);
    bbhost::DestroyHostWindow();
    if (IsWindow(desktop)) DestroyWindow(desktop);
    return 0;
}
