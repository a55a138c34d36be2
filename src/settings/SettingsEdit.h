// The plugin's own file, read and replaced by the plugin itself. Every read
// of its bytes goes through ReadSettingsBytes: binary, whole, line ends and
// every byte kept, never keeping an editor from saving it meanwhile. Every
// change is an edit of its lines: the file is read once, the edit changes the
// lines in memory, and the result is written beside the file, flushed, and
// replaces the file in one step. On any failure the file stays exactly as it
// was.
#pragma once

#include <functional>
#include <string>

#include "settings/SettingsLines.h"

enum class EditResult {
    Unchanged,  // the edit changed nothing, so nothing was written
    Written,    // the file now holds the edited lines
    Failed,     // the file could not be read or replaced; it is as it was
};

// The rewrite of one change. The plugin changes its file only through
// SettingsDocument::Change, which brackets this for the watch and the
// journal. A missing file reads as no lines; a folder or an unreadable file
// fails. error, when given, receives the system's code of a failure.
EditResult EditSettingsFile(const char* path, const std::function<bool(SettingsLines& lines)>& edit,
                            unsigned long* error = nullptr);

// The whole file in binary. A missing file is no failure: missing is set and
// bytes is empty. False when the file cannot be read or is a folder.
bool ReadSettingsBytes(const char* path, std::string& bytes, bool& missing, unsigned long* error = nullptr);

// The file's lines as ReadSettingsBytes reads it; false when it cannot be
// read. A missing file is no lines.
bool ReadSettingsLines(const char* path, SettingsLines& lines);

// CountNumberedKeys over the file as it is now; one that cannot be read
// counts 0.
int CountNumberedKeys(const char* path, const std::function<std::string(int)>& keyOf);

// Writes bytes beside the file, flushes them and moves them over the file.
// False on any failure, with the file as it was.
bool ReplaceSettingsFile(const char* path, const std::string& bytes, unsigned long* error = nullptr);
