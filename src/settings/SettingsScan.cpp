/*
 * Loads a file into memory whole and passes its lines to the CountNumberedKeys overload for lines,
 * so both count by one rule.
 */
#include "settings/SettingsScan.h"

#include <cstdio>

#include "settings/SettingsLines.h"

bool ReadFileBytes(const char* path, std::string& bytes) {
    bytes.clear();
    FILE* file = path && *path ? fopen(path, "rb") : nullptr;
    if (!file) return false;
    char buffer[65536];
    size_t read;
    while ((read = fread(buffer, 1, sizeof(buffer), file)) > 0) bytes.append(buffer, read);
    // fread gives 0 at the end and on an error alike; only ferror tells them apart.
    bool ok = !ferror(file);
    fclose(file);
    return ok;
}

int CountNumberedKeys(const char* path, const std::function<std::string(int)>& keyOf) {
    std::string bytes;
    if (!ReadFileBytes(path, bytes)) return 0;
    return CountNumberedKeys(SplitLines(bytes), keyOf);
}
