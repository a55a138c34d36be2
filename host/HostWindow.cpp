// The host window and the services around it: message registration and
// broadcast relay, notices, sticky windows, transparency, launching, paths
// and the command tokenizer.
#include <windows.h>
#include <shellapi.h>

#include <algorithm>
#include <cstdint>
#include <cstring>

#include "HostInternal.h"
#include "HostParsing.h"

namespace bbhost {
namespace {

constexpr char kHostClassName[] = "BlackboxClass";

// The list ends with a zero message, and a null list is ignored. A window registered twice keeps
// its first place, so the relay sends each message to it only once.
void Register(HWND window, const UINT* messages) {
    if (!messages) return;
    for (; *messages; ++messages) {
        auto& windows = Host().registered[*messages];
        if (std::find(windows.begin(), windows.end(), window) == windows.end()) windows.push_back(window);
    }
}

// Takes the same zero-terminated list as Register. A window that was not registered for a message
// changes nothing there.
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
    // The targets are a copy because a handler may register or unregister windows while it runs,
    // which would change the stored list under the loop. A window that registers during the relay
    // is therefore not reached by this message.
    std::vector<HWND> targets = Host().registered[message];
    for (HWND target : targets)
        if (StillRegistered(message, target) && IsWindow(target)) SendMessageA(target, message, wParam, lParam);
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
            // The text is copied before anything else, so the record and the relay no longer
            // depend on the sender's buffer. A null text counts as an empty command.
            std::string command = lParam ? reinterpret_cast<const char*>(lParam) : "";
            Host().records.broadcasts.push_back(command);
            // Passing the local string's pointer works because Relay returns only after the sends
            // are done. Targets that want to keep the text have to copy it.
            Relay(HostBroadcast, 0, reinterpret_cast<LPARAM>(command.c_str()));
            return 0;
        }
        case HostNotice: {
            std::string notice = lParam ? reinterpret_cast<const char*>(lParam) : "";
            Host().records.notices.push_back(notice);
            return 0;
        }
        case kShowMenuMessage:
            TrackMenu(window, reinterpret_cast<Menu*>(lParam));
            return 0;
    }
    return DefWindowProcA(window, message, wParam, lParam);
}

std::string ModuleFolder() {
    char path[MAX_PATH] = {};
    DWORD length = GetModuleFileNameA(nullptr, path, MAX_PATH);
    // A length of MAX_PATH means the path was cut short, so it counts as no path, like the 0 of a
    // failure.
    std::string folder(path, length < MAX_PATH ? length : 0);
    size_t slash = folder.find_last_of('\\');
    // The backslash stays, so names can be appended directly: C:\Apps\host.exe gives C:\Apps\.
    return slash == std::string::npos ? std::string() : folder.substr(0, slash + 1);
}

}  // namespace

// The one state that the exported functions and the window procedure share, made at the first
// call.
HostState& Host() {
    static HostState state;
    return state;
}

HWND CreateHostWindow(HINSTANCE instance, bool demo) {
    HostState& host = Host();
    // A second call returns the standing window and ignores its arguments.
    if (host.window) return host.window;
    host.instance = instance;
    host.demo = demo;
    // Overwrites an earlier SetExecuteForReal, so that has to be called after the window is made.
    host.executeForReal = demo;
    // Only empty paths are filled in, so those set beforehand survive. The folder comes first
    // because both files default to places inside it; changing the folder later does not move
    // them.
    if (host.hostFolder.empty()) host.hostFolder = ModuleFolder();
    if (host.styleFile.empty()) host.styleFile = host.hostFolder + "styles\\Tuckrack.style";
    if (host.extensionsFile.empty()) host.extensionsFile = host.hostFolder + "extensions.rc";

    WNDCLASSA windowClass = {};
    windowClass.lpfnWndProc = HostProc;
    windowClass.hInstance = instance;
    windowClass.hCursor = LoadCursor(nullptr, IDC_ARROW);
    windowClass.lpszClassName = kHostClassName;
    RegisterClassA(&windowClass);
    // Never shown, as the shell's own: it owns message boxes and menus.
    host.window = CreateWindowExA(WS_EX_TOOLWINDOW, kHostClassName, "Blackbox", WS_POPUP, 0, 0, 0, 0, nullptr,
                                  nullptr, instance, nullptr);
    return host.window;
}

void DestroyHostWindow() {
    HostState& host = Host();
    // The window goes before its class, since a class cannot be unregistered while a window of it
    // exists. Clearing the handle lets CreateHostWindow make a new one. Records and paths are
    // kept.
    if (host.window) DestroyWindow(host.window);
    host.window = nullptr;
    UnregisterClassA(kHostClassName, host.instance);
    host.registered.clear();
    host.sticky.clear();
}

void SetHostFolder(const std::string& folder) { Host().hostFolder = folder; }
void SetBlackboxPathAnswer(PathAnswer answer) { Host().pathAnswer = answer; }
void SetStyleFile(const std::string& path) { Host().styleFile = path; }
void SetExtensionsFile(const std::string& path) { Host().extensionsFile = path; }
void SetExecuteForReal(bool real) { Host().executeForReal = real; }

// Goes straight to the registered windows, without the host window and without a record.
void Reconfigure() { Relay(HostReconfigure, 0, 0); }

// Goes through HostProc, so a broadcast made here is recorded and relayed just like one a plugin
// sends. It returns after the registered windows have handled it.
void Broadcast(const std::string& command) {
    SendMessageA(Host().window, HostBroadcast, 0, reinterpret_cast<LPARAM>(command.c_str()));
}

Records& GetRecords() { return Host().records; }
// Assigned in place, so a reference from GetRecords stays valid and then shows empty records.
void ClearRecords() { Host().records = Records(); }

bool IsSticky(HWND window) {
    const std::vector<HWND>& sticky = Host().sticky;
    return std::find(sticky.begin(), sticky.end(), window) != sticky.end();
}
size_t StickyCount() { return Host().sticky.size(); }
std::vector<HWND> StickyInOrder() { return Host().sticky; }

std::vector<HWND> RegisteredFor(UINT message) { return Host().registered[message]; }

}  // namespace bbhost

using namespace bbhost;

// Null before CreateHostWindow and after DestroyHostWindow.
BBAPI HWND __cdecl GetBBWnd() { return Host().window; }

BBAPI char* __cdecl GetBlackboxPath(char* buffer, int size) {
    if (!buffer || size <= 0) return buffer;
    size_t length = std::min(Host().hostFolder.size(), static_cast<size_t>(size - 1));
    memcpy(buffer, Host().hostFolder.data(), length);
    buffer[length] = '\0';
    // The buffer is already filled whatever the answer; only the returned pointer differs.
    switch (Host().pathAnswer) {
        case PathAnswer::Null:
            return nullptr;
        case PathAnswer::LowByteZero:
            // An address whose low byte reads as false, as a stack buffer may
            // have; never dereferenced.
            return reinterpret_cast<char*>((reinterpret_cast<uintptr_t>(buffer) | 0x100) & ~uintptr_t{0xFF});
        case PathAnswer::Buffer:
            break;
    }
    return buffer;
}

// The argument is ignored. The pointer belongs to the host state and may no longer be valid after
// the next SetStyleFile.
BBAPI const char* __cdecl stylePath(const char*) { return Host().styleFile.c_str(); }

BBAPI const char* __cdecl extensionsrcPath(const char*) { return Host().extensionsFile.c_str(); }

BBAPI void __cdecl MakeSticky(HWND window) {
    if (window && !bbhost::IsSticky(window)) Host().sticky.push_back(window);
}

BBAPI void __cdecl RemoveSticky(HWND window) {
    std::vector<HWND>& sticky = Host().sticky;
    sticky.erase(std::remove(sticky.begin(), sticky.end(), window), sticky.end());
}

BBAPI bool __cdecl SetTransparency(HWND window, BYTE alpha) {
    // Recorded before the window is checked, so calls for windows already gone show up too.
    Host().records.transparency.push_back({window, alpha});
    if (!IsWindow(window)) return false;
    LONG style = GetWindowLongA(window, GWL_EXSTYLE);
    if (alpha == 255) {
        // Opaque needs no layering, so the style bit is taken off and the other extended styles
        // stay as they were.
        SetWindowLongA(window, GWL_EXSTYLE, style & ~WS_EX_LAYERED);
        return true;
    }
    // The layered style has to be set first, or SetLayeredWindowAttributes fails.
    SetWindowLongA(window, GWL_EXSTYLE, style | WS_EX_LAYERED);
    return SetLayeredWindowAttributes(window, 0, alpha, LWA_ALPHA) != FALSE;
}

BBAPI BOOL __cdecl BBExecute(HWND owner, const char* verb, const char* file, const char* args, const char* dir,
                             int show, bool noErrorMessages) {
    // Each call is recorded, whether or not it is carried out. Null strings are stored as empty
    // ones, so the record does not tell the two apart.
    Host().records.executes.push_back(
        {owner, verb ? verb : "", file ? file : "", args ? args : "", dir ? dir : "", show, noErrorMessages});
    if (!Host().executeForReal) return TRUE;
    HINSTANCE result = ShellExecuteA(owner, verb, file, args && *args ? args : nullptr, dir, show);
    // ShellExecute reports success as a value above 32; lower values are error codes.
    return reinterpret_cast<INT_PTR>(result) > 32;
}

BBAPI int __cdecl BBTokenize(const char* text, char** buffers, unsigned count, char* rest) {
    return Tokenize(text, buffers, count, rest);
}
