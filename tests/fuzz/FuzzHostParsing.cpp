// The stand-in host's parsing over any text: tokens never outgrow a plugin's
// 4,096-character buffers and agree with a plain reading of the text; the
// settings file's index finds the same line as a search from the top; colours
// and texture words read as their rules say.
#include <fuzzer/FuzzedDataProvider.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "FuzzCheck.h"
#include "HostPaint.h"
#include "HostParsing.h"

namespace {

using bbhost::kTokenLimit;

// Line ends count as blanks, so a token outside quotes never runs over one, while a quoted token
// may hold it.
bool Blank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }
// Only ASCII letters fold; bytes above 127 pass through unchanged, whatever the locale.
char Lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

// The tokens as a reader of the rule finds them, uncut.
std::vector<std::string> Tokens(const char* text, unsigned count, std::string& rest) {
    // A quote opens a token only at its start, and the closing quote ends it with no blank needed:
    // a"b c" gives a"b and c", while "a"b gives a and b. An empty pair of quotes still counts as a
    // token.
    std::vector<std::string> tokens;
    const char* p = text ? text : "";
    while (tokens.size() < count) {
        while (Blank(*p)) ++p;
        // Text with nothing but blanks left adds no empty token.
        if (!*p) break;
        std::string token;
        if (*p == '"') {
            for (++p; *p && *p != '"'; ++p) token += *p;
            // A quote left open runs to the end of the text; stepping on without this test would
            // carry p past the terminator.
            if (*p) ++p;
        } else {
            for (; *p && !Blank(*p); ++p) token += *p;
        }
        tokens.push_back(token);
    }
    while (Blank(*p)) ++p;
    // Blanks before the rest are dropped but those at its end stay. With a count of 0 the rest is
    // the whole text from its first non-blank character.
    rest = p;
    return tokens;
}

// The limit leaves out the terminator, which is why the buffers below hold kTokenLimit + 1 bytes.
std::string Cut(const std::string& text) { return text.substr(0, kTokenLimit); }

void CheckTokenize(FuzzedDataProvider& input) {
    const unsigned count = input.ConsumeIntegralInRange<unsigned>(0, 6);
    // About one run in eight passes no buffer array at all; the number of tokens found must be
    // right even then.
    const bool withBuffers = input.ConsumeIntegralInRange<int>(0, 7) != 0;
    const bool withRest = input.ConsumeBool();
    std::vector<bool> present(count);
    // Single entries of the array may be null too. Such a token is not written anywhere but still
    // counts and still uses up its text.
    for (unsigned n = 0; n < count; ++n) present[n] = input.ConsumeIntegralInRange<int>(0, 5) != 0;
    // Long texts come from repeating a piece, so that tokens past the limit are common.
    std::string text = input.ConsumeRandomLengthString(64);
    const size_t repeat = input.ConsumeIntegralInRange<size_t>(0, 200);
    const std::string piece = text;
    // A piece of 64 characters added 200 times makes 12,864 characters, well past the limit for
    // one token.
    for (size_t n = 0; n < repeat && text.size() < 20000; ++n) text += piece;
    text += input.ConsumeRemainingBytesAsString();
    // Null stands in for empty text when the count is odd, so both forms get tried and the same
    // input always repeats the same one.
    const bool nullText = text.empty() && count % 2;
    // The copy has no spare byte after its terminator, so an address sanitizer can report a read
    // past it. Text holding a NUL byte ends there for both readers.
    std::unique_ptr<char[]> textCopy(new char[text.size() + 1]);
    memcpy(textCopy.get(), text.c_str(), text.size() + 1);

    // Each buffer exactly as large as a plugin's, so that one more byte is a reported overflow.
    std::vector<std::unique_ptr<char[]>> storage;
    // These pointers only borrow; storage owns the buffers and must outlive the call.
    std::vector<char*> buffers;
    for (unsigned n = 0; n < count; ++n) {
        storage.emplace_back(present[n] ? new char[kTokenLimit + 1] : nullptr);
        // The fill holds no NUL, so a buffer that Tokenize leaves unwritten fails the check for an
        // end below.
        if (storage.back()) memset(storage.back().get(), 'x', kTokenLimit + 1);
        buffers.push_back(storage.back().get());
    }
    std::unique_ptr<char[]> rest(withRest ? new char[kTokenLimit + 1] : nullptr);
    const int found = bbhost::Tokenize(nullText ? nullptr : textCopy.get(), withBuffers ? buffers.data() : nullptr,
                                       count, rest.get());

    std::string restExpected;
    const std::vector<std::string> tokens = Tokens(nullText ? nullptr : text.c_str(), count, restExpected);
    FUZZ_CHECK(found == static_cast<int>(tokens.size()), "%d tokens, %zu expected", found, tokens.size());
    for (unsigned n = 0; withBuffers && n < count; ++n) {
        if (!buffers[n]) continue;
        // This has to come before the comparison, which reads the buffer up to its NUL.
        FUZZ_CHECK(memchr(buffers[n], '\0', kTokenLimit + 1) != nullptr, "buffer %u is not ended", n);
        // Buffers past the last token must be made empty: with two tokens and a count of four, the
        // last two read as "".
        const std::string expected = n < tokens.size() ? Cut(tokens[n]) : std::string();
        FUZZ_CHECK(buffers[n] == expected, "token %u is \"%.40s\", not \"%.40s\"", n, buffers[n], expected.c_str());
    }
    if (rest) {
        FUZZ_CHECK(memchr(rest.get(), '\0', kTokenLimit + 1) != nullptr, "the rest is not ended");
        FUZZ_CHECK(rest.get() == Cut(restExpected), "the rest differs");
    }
}

void CheckSettings(FuzzedDataProvider& input) {
    // Going through c_str() cuts the key at its first NUL, since FindValue gets a C string and
    // both searches must use the same key.
    const std::string key = input.ConsumeRandomLengthString(16).c_str();
    const std::string bytes = input.ConsumeRandomLengthString(4000);
    const bbhost::SettingsLines text = bbhost::ParseSettingsLines(bytes);
    std::string joined;
    for (const std::string& line : text.lines) joined += line;
    FUZZ_CHECK(joined == bytes, "the lines join back to other bytes");
    for (const auto& [lowered, n] : text.firstLineOfKey) {
        // The bound is checked first because the loop below reads lines up to and including n.
        FUZZ_CHECK(n < text.lines.size(), "an index past the lines");
        // Line n must start with the key and no line before it may, which proves that n is the
        // first. Later lines may repeat the key.
        for (size_t m = 0; m <= n; ++m) {
            const std::string& line = text.lines[m];
            const size_t colon = line.find(':');
            // The colon belongs to the indexed key, so "Key: v" is held as "key:".
            const bool same = colon != std::string::npos && bbhost::LowerAscii(line.substr(0, colon + 1)) == lowered;
            FUZZ_CHECK(same == (m == n), "line %zu %s key \"%s\"", m, same ? "also starts" : "does not start",
                       lowered.c_str());
        }
    }
    // From the top, the first line the key starts, compared in ASCII case.
    bool expectedFound = false;
    std::string expected;
    for (const std::string& line : text.lines) {
        // An empty key finds nothing, and skipping shorter lines keeps line[i] within the line.
        if (key.empty() || line.size() < key.size()) continue;
        bool starts = true;
        // The key need not end in a colon: "ab" also starts "abc: 1", with the value "c: 1".
        for (size_t i = 0; starts && i < key.size(); ++i) starts = Lower(line[i]) == Lower(key[i]);
        if (!starts) continue;
        // For "Key: a b \r\n" and the key "key:" the value is "a b". strchr also matches its
        // string's terminator, so NUL bytes at the end are trimmed as well.
        size_t begin = key.size(), end = line.size();
        while (begin < end && (line[begin] == ' ' || line[begin] == '\t')) ++begin;
        while (end > begin && strchr(" \t\r\n", line[end - 1])) --end;
        expected = line.substr(begin, end - begin);
        expectedFound = true;
        break;
    }
    // The starting text shows up as a wrong value if FindValue reports a find without writing one.
    std::string value = "unchanged";
    const bool foundValue = bbhost::FindValue(text, key.c_str(), value);
    FUZZ_CHECK(foundValue == expectedFound, "FindValue said %d for key \"%s\"", foundValue, key.c_str());
    FUZZ_CHECK(!foundValue || value == expected, "the value of \"%s\" is \"%s\", not \"%s\"", key.c_str(),
               value.c_str(), expected.c_str());
}

void CheckColorAndTexture(FuzzedDataProvider& input) {
    const std::string text = input.ConsumeRandomLengthString(10);
    // Three different values let a refused text show whether it touched any channel.
    bbhost::Rgb color = {1, 2, 3};
    const bool read = bbhost::ParseColor(text, color);
    // Just one # is taken off, so "##fff" keeps four characters and is refused.
    std::string hex = !text.empty() && text[0] == '#' ? text.substr(1) : text;
    bool valid = (hex.size() == 3 || hex.size() == 6) && hex.find_first_not_of("0123456789abcdefABCDEF") == std::string::npos;
    FUZZ_CHECK(read == valid, "ParseColor said %d for \"%s\"", read, text.c_str());
    if (valid) {
        // Each short digit is doubled: "#1af" becomes "11aaff", which is 17, 170, 255.
        if (hex.size() == 3) hex = std::string{hex[0], hex[0], hex[1], hex[1], hex[2], hex[2]};
        const unsigned long rgb = strtoul(hex.c_str(), nullptr, 16);
        FUZZ_CHECK(color.r == (rgb >> 16 & 0xFF) && color.g == (rgb >> 8 & 0xFF) && color.b == (rgb & 0xFF),
                   "\"%s\" read as %d,%d,%d", text.c_str(), color.r, color.g, color.b);
    } else {
        FUZZ_CHECK(color.r == 1 && color.g == 2 && color.b == 3, "a refused colour changed the colour");
    }

    const std::string texture = input.ConsumeRandomLengthString(80);
    const bbhost::TextureWords words = bbhost::ParseTextureWords(texture.c_str());
    // The words are checked for range alone: any text, even an empty one, must give values inside
    // the enums.
    FUZZ_CHECK(words.bevelStyle >= bbhost::BevelFlat && words.bevelStyle <= bbhost::BevelSunken, "bevel style");
    FUZZ_CHECK(words.bevelPosition == bbhost::BevelPosition1 || words.bevelPosition == bbhost::BevelPosition2,
               "bevel position");
    FUZZ_CHECK(words.gradientType >= bbhost::GradientSolid && words.gradientType <= bbhost::GradientCrossDiagonal,
               "gradient type");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzedDataProvider input(data, size);
    // One input drives one check, so each check is free to use up all the data that is left.
    const int which = input.ConsumeIntegralInRange<int>(0, 2);
    if (which == 0) CheckColorAndTexture(input);
    if (which == 1) CheckSettings(input);
    if (which == 2) CheckTokenize(input);
    return 0;
}
