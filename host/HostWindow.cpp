// The host window and the services around it: message registration and
// broadcast relay, notices, sticky windows, transparency, launching, paths
// and the command tokenizer.
#include <windows.h>
#include <shellapi.h>

#include <algorithm>
#include <cstring>

#include "HostInternal.h"
#include "HostPaint.h"

namespace bbhost {
namespace {

constexpr char kHostClassName[] = "BlackboxClass";
constexpr size_t kTokenLimit = 4095;

void Register(HWND window, const UINT* messages) {
    if (!messages) return;
    for (; *messages; ++messages) {
        auto& windows = Host().registered[*messages];
        if (std::find(windows.begin(), windows.end(), window) == windows.end()) windows.push_back(window);
    }
}

void Unregister(HWND window, const UINT* messages) {
    if (!messages) return;
    for (; *messages; ++messages) {
        auto& windows = Host().registered[*messages];
        windows.erase(std::remove(windows.begin(), windows.end(), window), windows.end());
    }
}

bool StillRegistered(UINT message, HWND window) {
    const auto& windows = Host().registered[message];
    return std::find(windows.begin(), windows.end(), window) != windows.end();
}

// Sent one after the other, synchronously, in registration order. A window
// that unregisters while the relay runs gets nothing more.
void Relay(UINT message, WPARAM wParam, LPARAM lParam) {
    std::vector<HWND> targets = Host().registered[message];
    for (HWND target : targets)
        if (StillRegistered(message, target) && IsWindow(target)) SendMessageA(target, message, wParam, lParam);
}

void PaintDesktop(HWND window) {
    PAINTSTRUCT paint;
    HDC dc = BeginPaint(window, &paint);
    RECT client;
    GetClientRect(window, &client);
    MakeGradient(dc, client, GradientVertical, RGB(0x2b, 0x4a, 0x6f), RGB(0x0e, 0x1a, 0x2a), false, BevelFlat,
                 BevelPosition1, 0, 0, 0);
    EndPaint(window, &paint);
}

enum DesktopCommand : UINT { kReconfigure = 1, kShowPlugins, kHidePlugins, kExit };

void DesktopCommand(HWND window, UINT command) {
    switch (command) {
        case kReconfigure: Reconfigure(); break;
        case kShowPlugins: Broadcast("@BBShowPlugins"); break;
        case kHidePlugins: Broadcast("@BBHidePlugins"); break;
        case kExit: DestroyWindow(window); break;
    }
}

// The demo desktop's own menu, for what the real shell offers elsewhere.
void DesktopMenu(HWND window) {
    HMENU menu = CreatePopupMenu();
    AppendMenuA(menu, MF_STRING, kReconfigure, "Reconfigure\tF5");
    AppendMenuA(menu, MF_STRING, kShowPlugins, "Show Plugins\tS");
    AppendMenuA(menu, MF_STRING, kHidePlugins, "Hide Plugins\tH");
    AppendMenuA(menu, MF_SEPARATOR, 0, nullptr);
    AppendMenuA(menu, MF_STRING, kExit, "Exit\tEsc");
    POINT cursor;
    GetCursorPos(&cursor);
    SetForegroundWindow(window);
    UINT chosen = TrackPopupMenu(menu, TPM_RETURNCMD | TPM_RIGHTBUTTON, cursor.x, cursor.y, 0, window, nullptr);
    DestroyMenu(menu);
    DesktopCommand(window, chosen);
}

LRESULT CALLBACK HostProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case HostRegisterMessages:
            Register(reinterpret_cast<HWND>(wParam), reinterpret_cast<const UINT*>(lParam));
            return 0;
        case HostUnregisterMessages:
            Unregister(reinterpret_cast<HWND>(wParam), reinterpret_cast<const UINT*>(lParam));
            return 0;
        case HostBroadcast: {
            std::string command = lParam ? reinterpret_cast<const char*>(lParam) : "";
            Host().records.broadcasts.push_back(command);
            Relay(HostBroadcast, 0, reinterpret_cast<LPARAM>(command.c_str()));
            return 0;
        }
        case HostNotice: {
            std::string notice = lParam ? reinterpret_cast<const char*>(lParam) : "";
            Host().records.notices.push_back(notice);
            if (Host().demo) SetWindowTextA(window, ("Blackbox - " + notice).c_str());
            return 0;
        }
        case kShowMenuMessage:
            TrackMenu(window, reinterpret_cast<Menu*>(lParam));
            return 0;
        case WM_PAINT:
            if (!Host().demo) break;
            PaintDesktop(window);
            return 0;
        case WM_ERASEBKGND:
            return 1;
        case WM_KEYDOWN:
            if (!Host().demo) break;
            if (wParam == VK_ESCAPE) DesktopCommand(window, kExit);
            if (wParam == VK_F5) DesktopCommand(window, kReconfigure);
            if (wParam == 'S') DesktopCommand(window, kShowPlugins);
            if (wParam == 'H') DesktopCommand(window, kHidePlugins);
            return 0;
        case WM_RBUTTONUP:
            if (!Host().demo) break;
            DesktopMenu(window);
            return 0;
        case WM_DESTROY:
            if (Host().demo) PostQuitMessage(0);
            return 0;
    }
    return DefWindowProcA(window, message, wParam, lParam);
}

std::string ModuleFolder() {
    char path[MAX_PATH] = {};
    DWORD length = GetModuleFileNameA(nullptr, path, MAX_PATH);
    std::string folder(path, length < MAX_PATH ? length : 0);
    size_t slash = folder.find_last_of('\\');
    return slash == std::string::npos ? std::string() : folder.substr(0, slash + 1);
}

// Copies one token, cut to what a plugin's buffer holds.
void CopyToken(char* target, const char* begin, size_t length) {
    if (!target) return;
    length = std::min(length, kTokenLimit);
    memcpy(target, begin, length);
    target[length] = '\0';
}

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

}  // namespace

HostState& Host() {
    static HostState state;
    return state;
}

HWND CreateHostWindow(HINSTANCE instance, bool demo) {
    HostState& host = Host();
    if (host.window) return host.window;
    host.instance = instance;
    host.demo = demo;
    host.executeForReal = demo;
    if (host.hostFolder.empty()) host.hostFolder = ModuleFolder();
    if (host.styleFile.empty()) host.styleFile = host.hostFolder + "styles\\Tuckrack.style";
    if (host.extensionsFile.empty()) host.extensionsFile = host.hostFolder + "extensions.rc";

    WNDCLASSA windowClass = {};
    windowClass.lpfnWndProc = HostProc;
    windowClass.hInstance = instance;
    windowClass.hCursor = LoadCursor(nullptr, IDC_ARROW);
    windowClass.lpszClassName = kHostClassName;
    RegisterClassA(&windowClass);
    if (demo) {
        // The demo's host window is the desktop the shelves sit on.
        host.window = CreateWindowExA(WS_EX_TOOLWINDOW, kHostClassName, "Blackbox", WS_POPUP | WS_VISIBLE, 0, 0,
                                      GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN), nullptr,
                                      nullptr, instance, nullptr);
    } else {
        host.window = CreateWindowExA(WS_EX_TOOLWINDOW, kHostClassName, "Blackbox", WS_POPUP, 0, 0, 0, 0, nullptr,
                                      nullptr, instance, nullptr);
    }
    return host.window;
}

void DestroyHostWindow() {
    HostState& host = Host();
    if (host.window) DestroyWindow(host.window);
    host.window = nullptr;
    UnregisterClassA(kHostClassName, host.instance);
    host.registered.clear();
    host.sticky.clear();
}

void SetHostFolder(const std::string& folder) { Host().hostFolder = folder; }
void SetStyleFile(const std::string& path) { Host().styleFile = path; }
void SetExtensionsFile(const std::string& path) { Host().extensionsFile = path; }
void SetExecuteForReal(bool real) { Host().executeForReal = real; }

void Reconfigure() { Relay(HostReconfigure, 0, 0); }

void Broadcast(const std::string& command) {
    SendMessageA(Host().window, HostBroadcast, 0, reinterpret_cast<LPARAM>(command.c_str()));
}

Records& GetRecords() { return Host().records; }
void ClearRecords() { Host().records = Records(); }

bool IsSticky(HWND window) { return Host().sticky.count(window) != 0; }
size_t StickyCount() { return Host().sticky.size(); }

std::vector<HWND> RegisteredFor(UINT message) { return Host().registered[message]; }

}  // namespace bbhost

using namespace bbhost;

BBAPI HWND __cdecl GetBBWnd() { return Host().window; }

BBAPI bool __cdecl GetBlackboxPath(char* buffer, int size) {
    if (!buffer || size <= 0) return false;
    size_t length = std::min(Host().hostFolder.size(), static_cast<size_t>(size - 1));
    memcpy(buffer, Host().hostFolder.data(), length);
    buffer[length] = '\0';
    return true;
}

BBAPI const char* __cdecl stylePath(const char*) { return Host().styleFile.c_str(); }

BBAPI const char* __cdecl extensionsrcPath(const char*) { return Host().extensionsFile.c_str(); }

BBAPI void __cdecl MakeSticky(HWND window) {
    if (window) Host().sticky.insert(window);
}

BBAPI void __cdecl RemoveSticky(HWND window) { Host().sticky.erase(window); }

BBAPI bool __cdecl SetTransparency(HWND window, BYTE alpha) {
    Host().records.transparency.push_back({window, alpha});
    if (!IsWindow(window)) return false;
    LONG style = GetWindowLongA(window, GWL_EXSTYLE);
    if (alpha == 255) {
        SetWindowLongA(window, GWL_EXSTYLE, style & ~WS_EX_LAYERED);
        return true;
    }
    SetWindowLongA(window, GWL_EXSTYLE, style | WS_EX_LAYERED);
    return SetLayeredWindowAttributes(window, 0, alpha, LWA_ALPHA) != FALSE;
}

BBAPI BOOL __cdecl BBExecute(HWND owner, const char* verb, const char* file, const char* args, const char* dir,
                             int show, bool noErrorMessages) {
    Host().records.executes.push_back(
        {owner, verb ? verb : "", file ? file : "", args ? args : "", dir ? dir : "", show, noErrorMessages});
    if (!Host().executeForReal) return TRUE;
    HINSTANCE result = ShellExecuteA(owner, verb, file, args && *args ? args : nullptr, dir, show);
    return reinterpret_cast<INT_PTR>(result) > 32;
}

BBAPI int __cdecl BBTokenize(const char* text, char** buffers, unsigned count, char* rest) {
    const char* p = text ? text : "";
    unsigned found = 0;
    for (; found < count; ++found) {
        while (IsBlank(*p)) ++p;
        if (!*p) break;
        const char* begin = p;
        size_t length;
        if (*p == '"') {
            // A quoted token may hold blanks; the quotes are not part of it.
            begin = ++p;
            while (*p && *p != '"') ++p;
            length = static_cast<size_t>(p - begin);
            if (*p == '"') ++p;
        } else {
            while (*p && !IsBlank(*p)) ++p;
            length = static_cast<size_t>(p - begin);
        }
        CopyToken(buffers ? buffers[found] : nullptr, begin, length);
    }
    for (unsigned empty = found; buffers && empty < count; ++empty)
        if (buffers[empty]) buffers[empty][0] = '\0';
    if (rest) {
        while (IsBlank(*p)) ++p;
        CopyToken(rest, p, strlen(p));
    }
    return static_cast<int>(found);
}
