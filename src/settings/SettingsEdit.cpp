#include "settings/SettingsEdit.h"

#include <windows.h>

#include <algorithm>

#include "core/Handles.h"
#include "core/Text.h"

namespace {

constexpr char kTemporaryPrefix[] = "trk";
// Names already taken beside the file (left by a crash, or another writer's)
// are passed over this many times before the rewrite gives up.
constexpr int kTemporaryAttempts = 100;

void Report(unsigned long* error, DWORD code) {
    if (error) *error = code ? code : ERROR_GEN_FAILURE;
}

// Missing is no failure: there is simply nothing in the file yet.
bool ReadWhole(const char* path, std::string& bytes, bool& missing, DWORD& code) {
    bytes.clear();
    missing = false;
    KernelHandle file(CreateFileA(path, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file.Valid()) {
        code = GetLastError();
        missing = code == ERROR_FILE_NOT_FOUND;
        return false;
    }
    LARGE_INTEGER size = {};
    if (!GetFileSizeEx(file.Get(), &size) || size.QuadPart < 0 || size.QuadPart > 0x40000000) {
        code = size.QuadPart > 0x40000000 ? ERROR_FILE_TOO_LARGE : GetLastError();
        return false;
    }
    bytes.resize(static_cast<size_t>(size.QuadPart));
    size_t done = 0;
    while (done < bytes.size()) {
        DWORD read = 0;
        if (!ReadFile(file.Get(), &bytes[done], static_cast<DWORD>(bytes.size() - done), &read, nullptr)) {
            code = GetLastError();
            return false;
        }
        if (read == 0) break;
        done += read;
    }
    // A file that shrank while it was read keeps only what was there.
    bytes.resize(done);
    return true;
}

bool WriteAll(HANDLE file, const std::string& bytes) {
    size_t done = 0;
    while (done < bytes.size()) {
        DWORD written = 0;
        DWORD chunk = static_cast<DWORD>(std::min<size_t>(bytes.size() - done, 1 << 20));
        if (!WriteFile(file, bytes.data() + done, chunk, &written, nullptr) || written == 0) return false;
        done += written;
    }
    return true;
}

// A new file beside the settings file, under a name no other file has: made
// with CREATE_NEW, so that two writers never share one. (GetTempFileName
// would make and close the file first: a second create for every rewrite.)
HANDLE CreateTemporaryIn(const char* folder, char (&temporary)[MAX_PATH], DWORD& code) {
    static LONG made = 0;
    const unsigned long process = GetCurrentProcessId();
    for (int attempt = 0; attempt < kTemporaryAttempts; ++attempt) {
        const unsigned long number = static_cast<unsigned long>(InterlockedIncrement(&made));
        const int length = snprintf(temporary, MAX_PATH, "%s%s%lx-%lx.tmp", folder, kTemporaryPrefix, process, number);
        if (length < 0 || length >= MAX_PATH) {
            code = ERROR_FILENAME_EXCED_RANGE;
            return INVALID_HANDLE_VALUE;
        }
        HANDLE file = CreateFileA(temporary, GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
        if (file != INVALID_HANDLE_VALUE) return file;
        code = GetLastError();
        if (code != ERROR_FILE_EXISTS && code != ERROR_ALREADY_EXISTS) return INVALID_HANDLE_VALUE;
    }
    return INVALID_HANDLE_VALUE;
}

}  // namespace

bool ReadSettingsBytes(const char* path, std::string& bytes, bool& missing, unsigned long* error) {
    bytes.clear();
    missing = false;
    if (!path || !*path) {
        Report(error, ERROR_INVALID_NAME);
        return false;
    }
    DWORD code = 0;
    if (ReadWhole(path, bytes, missing, code)) return true;
    if (missing) return true;
    Report(error, code);
    return false;
}

bool ReadSettingsLines(const char* path, SettingsLines& lines) {
    std::string bytes;
    bool missing = false;
    if (!ReadSettingsBytes(path, bytes, missing)) return false;
    lines = SplitLines(bytes);
    return true;
}

int CountNumberedKeys(const char* path, const std::function<std::string(int)>& keyOf) {
    SettingsLines lines;
    return ReadSettingsLines(path, lines) ? CountNumberedKeys(lines, keyOf) : 0;
}

bool ReplaceSettingsFile(const char* path, const std::string& bytes, unsigned long* error) {
    if (!path || !*path) {
        Report(error, ERROR_INVALID_NAME);
        return false;
    }
    // Beside the file, so that the final move stays on one volume and
    // replaces the file in one step.
    char folder[kPathSize];
    CopyText(folder, path);
    char* slash = strrchr(folder, '\\');
    char* other = strrchr(folder, '/');
    if (other && (!slash || other > slash)) slash = other;
    if (slash) slash[1] = '\0'; else CopyText(folder, ".\\");

    char temporary[MAX_PATH];
    DWORD code = 0;
    bool written = false;
    {
        KernelHandle file(CreateTemporaryIn(folder, temporary, code));
        if (!file.Valid()) {
            Report(error, code);
            return false;
        }
        written = WriteAll(file.Get(), bytes) && FlushFileBuffers(file.Get());
        if (!written) code = GetLastError();
        if (!file.Close() && written) {
            written = false;
            code = GetLastError();
        }
    }
    if (written && MoveFileExA(temporary, path, MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) return true;
    if (written) code = GetLastError();
    DeleteFileA(temporary);
    Report(error, code);
    return false;
}

EditResult EditSettingsFile(const char* path, const std::function<bool(SettingsLines& lines)>& edit,
                            unsigned long* error) {
    if (!path || !*path) {
        Report(error, ERROR_INVALID_NAME);
        return EditResult::Failed;
    }
    std::string bytes;
    bool missing = false;
    DWORD code = 0;
    if (!ReadWhole(path, bytes, missing, code) && !missing) {
        Report(error, code);
        return EditResult::Failed;
    }
    SettingsLines lines = SplitLines(bytes);
    if (!edit(lines)) return EditResult::Unchanged;
    return ReplaceSettingsFile(path, JoinLines(lines), error) ? EditResult::Written : EditResult::Failed;
}
