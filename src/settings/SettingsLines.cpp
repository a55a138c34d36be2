#include <windows.h>

#include <io.h>

#include "core/HostApi.h"
#include "core/Text.h"
#include "settings/SettingsFile.h"
#include "settings/SettingsScan.h"

void RemoveSettingsLines(const char* path, const char* text) {
    if (!path || !*path || !text) return;
    // The new content is written beside the file, so that the final move
    // stays on one volume and replaces the file in one step.
    char folder[kPathSize];
    CopyText(folder, path);
    char* slash = strrchr(folder, '\\');
    char* other = strrchr(folder, '/');
    if (other && (!slash || other > slash)) slash = other;
    if (slash) slash[1] = '\0'; else CopyText(folder, ".\\");

    char temporary[MAX_PATH];
    if (!GetTempFileNameA(folder, "trk", 0, temporary)) return;

    bool written = false;
    if (FILE* in = fopen(path, "r")) {
        if (FILE* out = fopen(temporary, "w")) {
            written = FilterLines(in, out, [text](const char* piece) { return IsInString(piece, text); });
            written = fflush(out) == 0 && _commit(_fileno(out)) == 0 && written;
            written = fclose(out) == 0 && written;
        }
        fclose(in);
    }
    if (!written || !MoveFileExA(temporary, path, MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
        DeleteFileA(temporary);
}
