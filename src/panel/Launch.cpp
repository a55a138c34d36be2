#include "panel/Launch.h"

#include <cstring>
#include <string>
#include <utility>
#include <vector>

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

// cmd.exe expands %variables% in every command text it reads, and Wine's
// cmd.exe expands them again inside text it substituted, so no quoting or
// escaping keeps a "%" of a path literal there. The path therefore never
// reaches the interpreter at all: the batch file's own folder is the child's
// current directory (so the folder's path is not on the command line), and
// the name on the command line is the batch file's own name when it holds no
// "%", or else a hard link to the same file beside it under a name of ours
// without one. The name stands in quotes, so "&", "^", "(" and blanks stay
// characters of it; /v:off keeps "!" out of delayed expansion whatever the
// registry says, and /d skips AutoRun commands. The parameters follow as the
// user wrote them and are read as any command line is. The shelf does not
// wait for the batch file; a link goes once its process has ended.
constexpr char kLinkPattern[] = "~tuckrack-%lu-%u.bat";

struct BatchLink {
    KernelHandle process;
    std::string path;
};
std::vector<BatchLink> batchLinks;

void RemoveEndedLinks(bool all) {
    for (auto link = batchLinks.begin(); link != batchLinks.end();) {
        bool ended = WaitForSingleObject(link->process.Get(), 0) == WAIT_OBJECT_0;
        if (!ended && !all) {
            ++link;
            continue;
        }
        // A batch file still running at the end keeps its link.
        if (ended) DeleteFileA(link->path.c_str());
        link = batchLinks.erase(link);
    }
}

void RunBatchFile(const char* command, const char* params) {
    RemoveEndedLinks(false);
    char interpreter[kPathSize] = {};
    DWORD length = GetEnvironmentVariableA("COMSPEC", interpreter, kPathSize);
    if (length == 0 || length >= static_cast<DWORD>(kPathSize)) CopyText(interpreter, kDefaultInterpreter);

    char folder[kPathSize];
    CopyText(folder, command);
    char* slash = strrchr(folder, '\\');
    const char* name = slash ? command + (slash - folder) + 1 : command;
    if (slash) slash[1] = '\0'; else folder[0] = '\0';

    char linkName[kPathSize] = {};
    char linkPath[kPathSize] = {};
    if (strchr(name, '%')) {
        static unsigned counter = 0;
        FormatText(linkName, kLinkPattern, GetCurrentProcessId(), ++counter);
        if (!JoinPath(linkPath, folder, linkName) || !CreateHardLinkA(linkPath, command, nullptr)) return;
        name = linkName;
    }
    char line[kLineSize];
    BatchCommandLine(interpreter, name, params, line);
    STARTUPINFOA startup = {};
    startup.cb = sizeof(startup);
    PROCESS_INFORMATION process = {};
    if (!CreateProcessA(nullptr, line, nullptr, nullptr, FALSE, 0, nullptr, folder[0] ? folder : nullptr, &startup,
                        &process)) {
        if (linkPath[0]) DeleteFileA(linkPath);
        return;
    }
    KernelHandle threadHandle(process.hThread);
    KernelHandle processHandle(process.hProcess);
    if (linkPath[0] && batchLinks.size() < batchLinks.max_size()) {
        // A link that cannot be remembered closes its process handle all the same.
        try {
            batchLinks.push_back({std::move(processHandle), linkPath});
        } catch (...) {
        }
    }
}

}  // namespace

void ReleaseBatchLinks() { RemoveEndedLinks(true); }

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
