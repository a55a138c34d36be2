// The stand-in host's parsing that needs no window: the tokens of a command
// line, the lines and keys of a settings file, colours and texture words.
// Plain C++ without windows.h, so it also builds natively.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

namespace bbhost {

// The most characters a token gets; its buffer holds one more for the zero.
constexpr size_t kTokenLimit = 4095;

// BBTokenize: up to count blank-separated tokens into buffers (a quoted token
// may hold blanks and loses its quotes), the text after them into rest;
// buffers left over are emptied. Any pointer may be null. The answer is the
// number of tokens found.
int Tokenize(const char* text, char** buffers, unsigned count, char* rest);

struct SettingsLines {
    std::vector<std::string> lines;  // each with its own line end, the last maybe without
    // Lower-case text up to and including a line's first colon, to the first
    // line that has it: a key whose only colon ends it starts exactly those lines.
    std::unordered_map<std::string, size_t> firstLineOfKey;
};

// The file's bytes as lines, every byte kept.
SettingsLines ParseSettingsLines(const std::string& bytes);

std::string LowerAscii(std::string text);

// Whether the line starts with the key, compared without regard to ASCII case.
bool KeyStartsLine(const std::string& line, const char* key);

// The value of the first line the key starts: blanks around it and the line
// end dropped. False when no line has the key.
bool FindValue(const SettingsLines& text, const char* key, std::string& value);

// A colour without the system's COLORREF.
struct Rgb {
    uint8_t r, g, b;
};

// "#rrggbb" or "#rgb", the "#" optional.
bool ParseColor(const std::string& text, Rgb& color);

// What ParseItem writes into a TextureItem.
struct TextureWords {
    int bevelStyle;
    int bevelPosition;
    int gradientType;
    bool parentRelative;
    bool interlaced;
};

// The usual texture words, in any ASCII case; any other word is passed over.
TextureWords ParseTextureWords(const char* texture);

}  // namespace bbhost
