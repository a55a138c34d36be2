#include "panel/Launch.h"

#include <cstring>

#include "core/Handles.h"
#include "core/HostApi.h"
#include "panel/IconText.h"

namespace {

constexpr char kBatchExtension[] = ".bat";

// An icon's broadcast may run another icon, whose broadcast may run the
// first again: such a loop would nest until the host's stack is gone. A few
// levels serve any sensible chain; past them the launch is dropped.
constexpr int kMostNestedBroadcasts = 4;
int nestedBroadcasts = 0;
constexpr char kDefaultInterpreter[] = "cmd.exe";

// The extension runs from the last "." to the end, wherever that "." is.
bool IsBatchFile(const char* command) {
    const char* dot = strrchr(command, '.');
    return dot && _stricmp(dot, kBatchExtension) == 0;
}

// The interpreter system() would use runs the batch file; the shelf does not
// wait for it.
void RunBatchFile(const char* command, const char* params) {
    char interpreter[kPathSize] = {};
    DWORD length = GetEnvironmentVariableA("COMSPEC", interpreter, kPathSize);
    if (length == 0 || length >= static_cast<DWORD>(kPathSize)) CopyText(interpreter, kDefaultInterpreter);
    char line[kLineSize];
    BatchCommandLine(interpreter, command, params, line);
    STARTUPINFOA startup = {};
    startup.cb = sizeof(startup);
    PROCESS_INFORMATION process = {};
    if (!CreateProcessA(nullptr, line, nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &process)) return;
    KernelHandle processHandle(process.hProcess);
    KernelHandle threadHandle(process.hThread);
}

}  // namespace

bool IsDirectory(const char* path) {
    char copy[kPathSize];
    CopyText(copy, path);
    size_t length = strlen(copy);
    if (length > 0 && copy[length - 1] == '\\') copy[length - 1] = '\0';
    WIN32_FIND_DATAA found;
    HANDLE search = FindFirstFileA(copy, &found);
    if (search == INVALID_HANDLE_VALUE) return false;
    bool directory = (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
    FindClose(search);
    return directory;
}

void LaunchCommand(HWND hostWindow, const char* command, const char* params) {
    if (command[0] == '@') {
        if (nestedBroadcasts >= kMostNestedBroadcasts) return;
        ++nestedBroadcasts;
        SendMessageA(hostWindow, HostBroadcast, 0, reinterpret_cast<LPARAM>(command));
        --nestedBroadcasts;
    } else if (IsDirectory(command)) {
        BBExecute(GetBBWnd(), "explore", command, params, nullptr, SW_SHOWNORMAL, false);
    } else if (IsBatchFile(command)) {
        RunBatchFile(command, params);
    } else {
        BBExecute(GetBBWnd(), "open", command, params, nullptr, SW_SHOWNORMAL, false);
    }
}
