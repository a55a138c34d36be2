/*
 * Checks the host's text readers on literal input: settings lines, colours, texture words and
 * command tokens. Settings are read in two steps, first split into lines and then searched by key,
 * while the other readers turn one text straight into values. Token buffers belong to the caller
 * and are reused between calls, so later checks also show what happens to old contents.
 */
#include <string>

#include <gtest/gtest.h>

#include "HostPaint.h"
#include "HostParsing.h"

namespace {

using namespace bbhost;

TEST(HostParsing, SettingsLinesKeepEveryByteAndFindTheFirstKey) {
    const char raw[] = "a.x: 1\r\nA.X: 2\nb.y:  three  \r\nc:\x1a\0z\nlast: 9";
    // The length is passed explicitly because the data contains a zero byte that would otherwise
    // end the string early; the 1 removes the literal's own terminator.
    const std::string bytes(raw, sizeof(raw) - 1);
    SettingsLines text = ParseSettingsLines(bytes);
    ASSERT_EQ(text.lines.size(), 5u);
    std::string joined;
    for (const auto& line : text.lines) joined += line;
    // Joining the lines must restore the input exactly, so each line keeps its own ending, be it
    // \r\n, \n or none.
    EXPECT_EQ(joined, bytes);
    // A key matches the start of a line, ignoring case, and the first such line wins: "A.x:" gives
    // 1, not 2. "b." therefore also matches, leaving "y:  three" as its value. An empty key finds
    // nothing, although it begins every line.
    const struct {
        const char* key;
        bool found;
        const char* value;
    } cases[] = {
        {"a.x:", true, "1"}, {"A.x:", true, "1"}, {"b.y:", true, "three"}, {"last:", true, "9"},
        {"b.", true, "y:  three"}, {"missing:", false, ""}, {"", false, ""},
    };
    for (const auto& c : cases) {
        std::string value;
        EXPECT_EQ(FindValue(text, c.key, value), c.found) << c.key;
        if (c.found) {
            EXPECT_EQ(value, c.value) << c.key;
        }
    }
}

TEST(HostParsing, ColoursAreHexWithOrWithoutTheHash) {
    const struct {
        const char* text;
        bool valid;
        Rgb color;
    } cases[] = {
        {"#ff8000", true, {255, 128, 0}}, {"0a0B0c", true, {10, 11, 12}}, {"#fff", true, {255, 255, 255}},
        {"#f0", false, {}},               {"#gggggg", false, {}},          {"", false, {}},
    };
    for (const auto& c : cases) {
        // The starting values differ from every valid row, so an unwritten colour is noticed. For
        // refused text only the return value is checked.
        Rgb color = {1, 2, 3};
        EXPECT_EQ(ParseColor(c.text, color), c.valid) << c.text;
        if (c.valid) {
            EXPECT_TRUE(color.r == c.color.r && color.g == c.color.g && color.b == c.color.b) << c.text;
        }
    }
}

// Null text gives the defaults, raised and solid. A direction counts only together with the word
// gradient.
TEST(HostParsing, TextureWordsInAnyCase) {
    TextureWords words = ParseTextureWords("SUNKEN gradient CrossDiagonal interlaced Bevel2");
    EXPECT_EQ(words.bevelStyle, BevelSunken);
    EXPECT_EQ(words.gradientType, GradientCrossDiagonal);
    EXPECT_EQ(words.bevelPosition, BevelPosition2);
    EXPECT_TRUE(words.interlaced);
    EXPECT_FALSE(words.parentRelative);
    words = ParseTextureWords(nullptr);
    EXPECT_EQ(words.bevelStyle, BevelRaised);
    EXPECT_EQ(words.gradientType, GradientSolid);
    EXPECT_EQ(ParseTextureWords("Flat Vertical").gradientType, GradientSolid) << "a direction without Gradient";
}

TEST(HostParsing, TokensAreCutToTheirBuffers) {
    // One extra character leaves room for the terminator after a token of full length.
    char first[kTokenLimit + 1], second[kTokenLimit + 1], rest[kTokenLimit + 1];
    char* buffers[] = {first, second};
    EXPECT_EQ(Tokenize("  @Cmd \"two words\"  the rest ", buffers, 2, rest), 2);
    EXPECT_STREQ(first, "@Cmd");
    EXPECT_STREQ(second, "two words");
    EXPECT_STREQ(rest, "the rest ");
    const std::string huge(10000, 'h');
    // The overlong token is cut to kTokenLimit and its surplus dropped, not carried into the
    // second buffer, which must receive "x".
    EXPECT_EQ(Tokenize((huge + " x").c_str(), buffers, 2, nullptr), 2);
    EXPECT_EQ(std::string(first).size(), kTokenLimit);
    EXPECT_STREQ(second, "x");
    EXPECT_EQ(Tokenize("", buffers, 2, rest), 0);
    // This buffer still held the long token, so a call that finds no tokens must clear it.
    EXPECT_STREQ(first, "");
    // With null text the count of 2 must not lead to any use of the null buffer array.
    EXPECT_EQ(Tokenize(nullptr, nullptr, 2, nullptr), 0);
}

}  // namespace
