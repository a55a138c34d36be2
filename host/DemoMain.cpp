// The demo shell: a desktop, the host window, and Tuckrack.dll from the
// program's own folder, started and ended as the real shell does it.
#include <windows.h>

#include <cstdio>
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

// Lets whoever started the demo know that the plugin is up and painted.
void AnnounceReady(const std::string& folder, int result) {
    MSG message;
    while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) {
        TranslateMessage(&message);
        DispatchMessageA(&message);
    }
    std::string path = folder + "demo.ready";
    if (FILE* file = fopen(path.c_str(), "w")) {
        fprintf(file, "%d\n", result);
        fclose(file);
    }
}

}  // namespace

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR, int) {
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
