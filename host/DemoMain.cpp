// The demo shell: a desktop, the host window, and Tuckrack.dll from the
// program's own folder, started and ended as the real shell does it.
//   Blackbox.exe [--open N]   opens shelf N once the plugin is up
// On the desktop: a right-click offers reconfigure, show, hide and exit;
// F5 reconfigures, H hides the plugins, S shows them, Esc ends the demo.
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "HostControl.h"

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

// Clicks a shelf's tab as a user would, so the screenshot shows it open.
void OpenShelf(int shelf) {
    std::vector<HWND> tabs = bbhost::RegisteredFor(HostBroadcast);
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

int OpenArgument(const char* commandLine) {
    const char* open = strstr(commandLine, "--open");
    return open ? atoi(open + 6) : 0;
}

}  // namespace

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR commandLine, int) {
    std::string folder = ProgramFolder();
    bbhost::SetHostFolder(folder);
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
    if (int shelf = OpenArgument(commandLine)) OpenShelf(shelf);
    AnnounceReady(folder, result);

    MSG message;
    while (GetMessageA(&message, nullptr, 0, 0) > 0) {
        TranslateMessage(&message);
        DispatchMessageA(&message);
    }
    if (end) end(plugin);
    FreeLibrary(plugin);
    bbhost::DestroyHostWindow();
    return 0;
}
