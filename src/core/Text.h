// Bounded text handling for the fixed buffers the plugin keeps. Every copy
// here cuts what does not fit and always leaves a terminated string.
#pragma once

#include <cstdarg>
#include <cstddef>
#include <cstdio>
#include <cstring>

constexpr int kPathSize = 260;    // paths and icon texts: 259 characters and the zero
constexpr int kLineSize = 4096;   // lines, keys and command tokens
constexpr int kMessageSize = 256; // the error box text

// Copies as much of source as fits; false when it was cut.
inline bool CopyText(char* target, size_t size, const char* source) {
    if (size == 0) return false;
    if (!source) source = "";
    size_t length = strlen(source);
    bool fits = length < size;
    if (!fits) length = size - 1;
    memcpy(target, source, length);
    target[length] = '\0';
    return fits;
}

template <size_t N>
bool CopyText(char (&target)[N], const char* source) {
    return CopyText(target, N, source);
}

// Joins two texts; when they do not fit, target becomes empty and the answer
// is false, so that a cut path can never name some other file.
template <size_t N>
bool JoinPath(char (&target)[N], const char* folder, const char* name) {
    int written = snprintf(target, N, "%s%s", folder ? folder : "", name ? name : "");
    if (written < 0 || static_cast<size_t>(written) >= N) {
        target[0] = '\0';
        return false;
    }
    return true;
}

// printf into a fixed buffer; a longer result is cut.
template <size_t N>
void FormatText(char (&target)[N], const char* format, ...) {
    va_list args;
    va_start(args, format);
    vsnprintf(target, N, format, args);
    va_end(args);
}
