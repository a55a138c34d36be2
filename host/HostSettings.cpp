// Settings files: lines of "key: value". Keys match without regard to case
// at the start of a line; a write replaces the key's first line or appends
// one, and is on disk, whole, when the call returns.
#include <windows.h>

#include <io.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <unordered_map>

#include "HostInternal.h"
#include "HostParsing.h"

namespace bbhost {
namespace {

struct SettingsText {
    SettingsLines parsed;
    unsigned long long size = 0;
    FILETIME written = {};
};

std::map<std::string, SettingsText> cache;

std::string CacheKey(const char* path) { return LowerAscii(path); }

bool Stat(const char* path, unsigned long long& size, FILETIME& written) {
    WIN32_FILE_ATTRIBUTE_DATA data;
    if (!GetFileAttributesExA(path, GetFileExInfoStandard, &data)) return false;
    if (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) return false;
    size = (static_cast<unsigned long long>(data.nFileSizeHigh) << 32) | data.nFileSizeLow;
    written = data.ftLastWriteTime;
    return true;
}

// The file's lines, parsed again only when its size or last-write time
// differs from what was cached: a file changed behind the host's back (by a
// plugin's own rewrite, an editor) is read anew, an unchanged one is not.
const SettingsText* Load(const char* path) {
    unsigned long long size;
    FILETIME written;
    if (!path || !*path || !Stat(path, size, written)) return nullptr;
    std::string key = CacheKey(path);
    auto found = cache.find(key);
    if (found != cache.end() && found->second.size == size &&
        CompareFileTime(&found->second.written, &written) == 0)
        return &found->second;

    FILE* file = fopen(path, "rb");
    if (!file) {
        cache.erase(key);
        return nullptr;
    }
    std::string bytes;
    char chunk[4096];
    for (size_t got; (got = fread(chunk, 1, sizeof(chunk), file)) > 0;) bytes.append(chunk, got);
    fclose(file);
    SettingsText text;
    text.parsed = ParseSettingsLines(bytes);
    text.size = size;
    text.written = written;
    return &(cache[key] = std::move(text));
}

bool FindValue(const char* path, const char* key, std::string& value) {
    if (!key) return false;
    const SettingsText* text = Load(path);
    return text && bbhost::FindValue(text->parsed, key, value);
}

void RecordRead(const char* path, const char* key) {
    Host().records.reads.push_back({path ? path : "", key ? key : ""});
}

// A line break inside a key or value would start a line of its own.
std::string OneLine(const char* text) {
    std::string line = text ? text : "";
    for (char& c : line)
        if (c == '\r' || c == '\n') c = ' ';
    return line;
}

// As a host that rewrites the file where it is: opened for writing with
// read and write sharing, written from the start and cut behind the end.
bool WriteInPlace(const char* path, const std::vector<std::string>& lines) {
    HANDLE file = CreateFileA(path, GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_ALWAYS,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) return false;
    bool written = true;
    for (const std::string& line : lines) {
        DWORD done = 0;
        written = written && WriteFile(file, line.data(), static_cast<DWORD>(line.size()), &done, nullptr) &&
                  done == line.size();
    }
    written = written && SetEndOfFile(file) && FlushFileBuffers(file);
    return CloseHandle(file) && written;
}

bool WriteWhole(const char* path, const std::vector<std::string>& lines) {
    std::string folder = path;
    size_t slash = folder.find_last_of("\\/");
    folder = slash == std::string::npos ? std::string(".") : folder.substr(0, slash + 1);
    char temporary[MAX_PATH];
    if (!GetTempFileNameA(folder.c_str(), "bbs", 0, temporary)) return false;
    bool written = false;
    if (FILE* file = fopen(temporary, "wb")) {
        written = true;
        for (const std::string& line : lines)
            written = written && fwrite(line.data(), 1, line.size(), file) == line.size();
        written = fflush(file) == 0 && _commit(_fileno(file)) == 0 && written;
        written = fclose(file) == 0 && written;
    }
    if (written && MoveFileExA(temporary, path, MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) return true;
    DeleteFileA(temporary);
    return false;
}

// The cache then holds the written lines with the file's new size and time,
// so the next read parses nothing from disk.
void Write(const char* path, const char* key, const std::string& value) {
    Host().records.writes.push_back({path ? path : "", key ? key : "", value});
    if (!path || !*path || !key || !*key) return;
    // A folder in the file's place is no file to write.
    DWORD attributes = GetFileAttributesA(path);
    if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY)) return;
    std::vector<std::string> lines;
    const SettingsText* known = Load(path);
    // A file that is there but cannot be read is not replaced by one line.
    if (!known && attributes != INVALID_FILE_ATTRIBUTES) return;
    if (known) lines = known->parsed.lines;
    // New lines take the file's own line end; a new file gets the system's.
    std::string lineEnd = "\r\n";
    if (!lines.empty() && lines.front().size() >= 1 && lines.front().back() == '\n' &&
        (lines.front().size() < 2 || lines.front()[lines.front().size() - 2] != '\r'))
        lineEnd = "\n";
    std::string newLine = OneLine(key) + " " + OneLine(value.c_str()) + lineEnd;
    bool replaced = false;
    for (std::string& line : lines) {
        if (!KeyStartsLine(line, key)) continue;
        line = newLine;
        replaced = true;
        break;
    }
    if (!replaced) {
        if (!lines.empty() && lines.back().back() != '\n') lines.back() += lineEnd;
        lines.push_back(newLine);
    }
    const bool written = Host().writesInPlace ? WriteInPlace(path, lines) : WriteWhole(path, lines);
    SettingsText text;
    if (!written || !Stat(path, text.size, text.written)) {
        cache.erase(CacheKey(path));
        return;
    }
    std::string bytes;
    for (const std::string& line : lines) bytes += line;
    text.parsed = ParseSettingsLines(bytes);
    cache[CacheKey(path)] = std::move(text);
}

bool ReadColorText(const std::string& text, COLORREF& color) {
    Rgb rgb;
    if (!ParseColor(text, rgb)) return false;
    color = RGB(rgb.r, rgb.g, rgb.b);
    return true;
}

}  // namespace

void SetWritesInPlace(bool inPlace) { Host().writesInPlace = inPlace; }

}  // namespace bbhost

using namespace bbhost;

BBAPI int __cdecl ReadInt(const char* path, const char* key, int def) {
    RecordRead(path, key);
    std::string value;
    if (!FindValue(path, key, value)) return def;
    const char* text = value.c_str();
    char* end = nullptr;
    long number = strtol(text, &end, 10);
    return end == text ? def : static_cast<int>(number);
}

BBAPI bool __cdecl ReadBool(const char* path, const char* key, bool def) {
    RecordRead(path, key);
    std::string value;
    if (!FindValue(path, key, value)) return def;
    if (_stricmp(value.c_str(), "true") == 0) return true;
    if (_stricmp(value.c_str(), "false") == 0) return false;
    return def;
}

BBAPI COLORREF __cdecl ReadColor(const char* path, const char* key, const char* def) {
    RecordRead(path, key);
    std::string value;
    COLORREF color = 0;
    if (FindValue(path, key, value) && ReadColorText(value, color)) return color;
    return ReadColorText(def ? def : "", color) ? color : 0;
}

BBAPI const char* __cdecl ReadString(const char* path, const char* key, const char* def) {
    static std::string lastString;
    RecordRead(path, key);
    std::string value;
    if (FindValue(path, key, value)) lastString = value; else lastString = def ? def : "";
    return lastString.c_str();
}

BBAPI void __cdecl WriteInt(const char* path, const char* key, int value) { Write(path, key, std::to_string(value)); }

BBAPI void __cdecl WriteBool(const char* path, const char* key, bool value) { Write(path, key, value ? "true" : "false"); }

BBAPI void __cdecl WriteString(const char* path, const char* key, const char* value) {
    Write(path, key, value ? value : "");
}

BBAPI bool __cdecl FileExists(const char* path) {
    if (!path || !*path) return false;
    DWORD attributes = GetFileAttributesA(path);
    return attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY);
}

BBAPI bool __cdecl IsInString(const char* line, const char* text) {
    return line && text && strstr(line, text) != nullptr;
}
