/*
 * Turns raw text into tokens, settings lines and values, colours and texture settings, keeping no
 * state between calls. ParseSettingsLines splits a file once, and FindValue can then look up many
 * keys in the result, by index where the key allows it and by scanning the lines otherwise. Keys
 * and words are compared through Lower, so the index and the line comparison agree on what is
 * equal. FindValue and ParseColor answer false for a missing key or malformed colour and leave the
 * caller's output as it was.
 */
#include "HostParsing.h"

#include <algorithm>
#include <cstring>

#include "HostPaint.h"

namespace bbhost {
namespace {

bool IsTokenBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

// Vertical tab and form feed separate texture words, while Tokenize keeps them inside a token.
bool IsTextureBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' || c == '\f'; }

// ASCII only: settings and style files are ASCII, and the C locale must not
// decide what matches.
char Lower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

// Copies one token, cut to what a plugin's buffer holds.
void CopyToken(char* target, const char* begin, size_t length) {
    if (!target) return;
    // A longer token is cut without notice. The target needs room for kTokenLimit + 1 characters,
    // as its size is not known here.
    length = std::min(length, kTokenLimit);
    memcpy(target, begin, length);
    target[length] = '\0';
}

// `word` is lower case.
bool WordIs(const char* begin, size_t length, const char* word) {
    // Equal length is required first, so "flatter" does not pass for "flat" and the loop stays
    // inside both texts.
    if (strlen(word) != length) return false;
    for (size_t i = 0; i < length; ++i)
        if (Lower(begin[i]) != word[i]) return false;
    return true;
}

int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

}  // namespace

// With a count of 2, the text a "b c" d gives the tokens a and b c, leaves d in rest and returns
// 2. A null buffer still uses up its token, so the numbering does not shift.
int Tokenize(const char* text, char** buffers, unsigned count, char* rest) {
    const char* p = text ? text : "";
    unsigned found = 0;
    for (; found < count; ++found) {
        while (IsTokenBlank(*p)) ++p;
        if (!*p) break;
        const char* begin = p;
        size_t length;
        // Quotes count only at the start of a token; further in they are ordinary characters. An
        // unclosed quote runs to the end of the text, and an empty pair is a token of length zero
        // that still counts.
        if (*p == '"') {
            // A quoted token may hold blanks; the quotes are not part of it.
            begin = ++p;
            while (*p && *p != '"') ++p;
            length = static_cast<size_t>(p - begin);
            if (*p == '"') ++p;
        } else {
            while (*p && !IsTokenBlank(*p)) ++p;
            length = static_cast<size_t>(p - begin);
        }
        CopyToken(buffers ? buffers[found] : nullptr, begin, length);
    }
    for (unsigned empty = found; buffers && empty < count; ++empty)
        if (buffers[empty]) buffers[empty][0] = '\0';
    if (rest) {
        while (IsTokenBlank(*p)) ++p;
        // Rest is copied as it stands, with its quotes and trailing blanks.
        CopyToken(rest, p, strlen(p));
    }
    return static_cast<int>(found);
}

std::string LowerAscii(std::string text) {
    for (char& c : text) c = Lower(c);
    return text;
}

SettingsLines ParseSettingsLines(const std::string& bytes) {
    SettingsLines text;
    size_t start = 0;
    while (start < bytes.size()) {
        size_t end = bytes.find('\n', start);
        // The end lies behind the line feed, so each line keeps it and joining the lines gives
        // back the same bytes.
        end = end == std::string::npos ? bytes.size() : end + 1;
        text.lines.push_back(bytes.substr(start, end - start));
        start = end;
    }
    for (size_t n = 0; n < text.lines.size(); ++n) {
        size_t colon = text.lines[n].find(':');
        // emplace does not overwrite, so the first line with a key wins. The colon is part of the
        // key: "Width: 5" is stored as "width:".
        if (colon != std::string::npos) text.firstLineOfKey.emplace(LowerAscii(text.lines[n].substr(0, colon + 1)), n);
    }
    return text;
}

bool KeyStartsLine(const std::string& line, const char* key) {
    size_t length = strlen(key);
    // An empty key would start every line, so it matches none.
    if (length == 0 || line.size() < length) return false;
    for (size_t i = 0; i < length; ++i)
        if (Lower(line[i]) != Lower(key[i])) return false;
    return true;
}

bool FindValue(const SettingsLines& text, const char* key, std::string& value) {
    if (!key) return false;
    const char* colon = strchr(key, ':');
    bool indexed = colon && colon[1] == '\0';
    size_t first = 0;
    if (indexed) {
        auto found = text.firstLineOfKey.find(LowerAscii(key));
        if (found == text.firstLineOfKey.end()) return false;
        // The indexed line starts with the key, so the loop below ends on its first pass.
        first = found->second;
    }
    for (size_t n = first; n < text.lines.size(); ++n) {
        const std::string& line = text.lines[n];
        if (!KeyStartsLine(line, key)) continue;
        size_t begin = strlen(key);
        size_t end = line.size();
        while (begin < end && (line[begin] == ' ' || line[begin] == '\t')) ++begin;
        while (end > begin && strchr(" \t\r\n", line[end - 1])) --end;
        // For the key "width:", the line "Width:  5 px \r\n" gives "5 px"; blanks inside the value
        // stay.
        value.assign(line, begin, end - begin);
        return true;
    }
    return false;
}

bool ParseColor(const std::string& text, Rgb& color) {
    std::string hex = text;
    if (!hex.empty() && hex[0] == '#') hex.erase(0, 1);
    // Checked before the digits are read, as the array holds six.
    if (hex.size() != 3 && hex.size() != 6) return false;
    int digits[6];
    for (size_t i = 0; i < hex.size(); ++i)
        if ((digits[i] = HexDigit(hex[i])) < 0) return false;
    int r, g, b;
    if (hex.size() == 3) {
        // Times 17 doubles a hex digit: f becomes 15 * 17 = 255, the same as ff, so "#1af" gives
        // 17, 170, 255.
        r = digits[0] * 17, g = digits[1] * 17, b = digits[2] * 17;
    } else {
        r = digits[0] * 16 + digits[1], g = digits[2] * 16 + digits[3], b = digits[4] * 16 + digits[5];
    }
    color = {static_cast<uint8_t>(r), static_cast<uint8_t>(g), static_cast<uint8_t>(b)};
    return true;
}

// Words may come in any order, and where two set the same thing the later one wins. Null or empty
// text gives the defaults: raised, first bevel position, solid.
TextureWords ParseTextureWords(const char* texture) {
    int bevelStyle = BevelRaised;
    int bevelPosition = BevelPosition1;
    int direction = GradientVertical;
    bool gradient = false;
    bool interlaced = false;
    bool parentRelative = false;

    for (const char* p = texture; p && *p;) {
        while (*p && IsTextureBlank(*p)) ++p;
        const char* word = p;
        while (*p && !IsTextureBlank(*p)) ++p;
        const size_t n = static_cast<size_t>(p - word);
        if (n == 0) break;

        if (WordIs(word, n, "flat")) bevelStyle = BevelFlat;
        else if (WordIs(word, n, "raised")) bevelStyle = BevelRaised;
        else if (WordIs(word, n, "sunken")) bevelStyle = BevelSunken;
        else if (WordIs(word, n, "gradient")) gradient = true;
        else if (WordIs(word, n, "horizontal")) direction = GradientHorizontal;
        else if (WordIs(word, n, "vertical")) direction = GradientVertical;
        else if (WordIs(word, n, "diagonal")) direction = GradientDiagonal;
        else if (WordIs(word, n, "crossdiagonal")) direction = GradientCrossDiagonal;
        else if (WordIs(word, n, "interlaced")) interlaced = true;
        else if (WordIs(word, n, "bevel1")) bevelPosition = BevelPosition1;
        else if (WordIs(word, n, "bevel2")) bevelPosition = BevelPosition2;
        else if (WordIs(word, n, "parentrelative")) parentRelative = true;
        // "solid" is the default already; anything else is not ours to judge.
    }
    // A direction counts only together with the word "gradient": "horizontal" alone stays solid,
    // and "gradient" alone runs vertically.
    return {bevelStyle, bevelPosition, gradient ? direction : GradientSolid, parentRelative, interlaced};
}

}  // namespace bbhost
