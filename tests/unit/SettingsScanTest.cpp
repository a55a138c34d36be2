#include <cstdio>
#include <string>

#include <gtest/gtest.h>

#include "settings/SettingsLines.h"

namespace {

using namespace std::string_literals;

// The text after the digits is part of the key, so the key of shelf 1 does not match a line of
// shelf 10.
std::string ShelfKey(int n) { return "tuckrack.shelf" + std::to_string(n) + ".x:"; }

struct CountCase {
    const char* what;
    std::string content;
    int count;
};

TEST(CountNumberedKeys, CountsTheRunFromOne) {
    const std::string longLine(300, 'v');
    const CountCase cases[] = {
        {"1, 2 and 4 count 2", "tuckrack.shelf1.x: 0\ntuckrack.shelf2.x: 0\ntuckrack.shelf4.x: 0\n", 2},
        {"order does not matter", "tuckrack.shelf2.x: 5\ntuckrack.shelf1.x: 0\n", 2},
        {"indented key", " tuckrack.shelf1.x: 0\n", 0},
        {"other letter case", "Tuckrack.shelf1.x: 0\n", 0},
        {"leading zero", "tuckrack.shelf01.x: 0\n", 0},
        {"last line without newline", "tuckrack.shelf1.x: 0\ntuckrack.shelf2.x: 0", 2},
        {"empty file", "", 0},
        {"no first key", "tuckrack.shelf2.x: 0\ntuckrack.shelf3.x: 0\n", 0},
        {"empty value counts", "tuckrack.shelf1.x:\n", 1},
        {"key inside a line", "# tuckrack.shelf1.x: 0\n", 0},
        {"CRLF lines", "tuckrack.shelf1.x: 0\r\ntuckrack.shelf2.x: 0\r\n", 2},
        {"shelf 10 is not shelf 1", "tuckrack.shelf10.x: 0\n", 0},
        {"key in the middle of a long line", std::string(254, 'x') + "tuckrack.shelf1.x: 0\n", 0},
        {"key behind a long line", std::string(5000, 'x') + "\ntuckrack.shelf1.x: 0\n", 1},
        {"keys behind a Ctrl-Z", "tuckrack.shelf1.x: 0\n\x1a\ntuckrack.shelf2.x: 0\n\x1atuckrack.shelf3.x: 1\n", 2},
        {"keys behind a NUL line", "\0\0\0\ntuckrack.shelf1.x: 0\n"s, 1},
        {"a lone CR ends no line", "a: 1\rtuckrack.shelf1.x: 0\n", 0},
        {"value longer than a piece", "tuckrack.shelf1.x: " + longLine + "\ntuckrack.shelf2.x: 0\n", 2},
        {"NUL before the key ends", "tuckrack.sh\0elf1.x: 0\n"s, 0},
        {"NUL after the key", "tuckrack.shelf1.x:\0 0\n"s, 1},
        {"binary garbage", "\xff\xfe\x01\x02\n\x80\x81tuckrack.shelf1.x:\n"s, 0},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(CountNumberedKeys(SplitLines(c.content), ShelfKey), c.count) << c.what;
    }
}

TEST(CountNumberedKeys, ManyKeysInAnyOrder) {
    std::string content;
    for (int n = 2000; n >= 1; --n) content += "tuckrack.shelf" + std::to_string(n) + ".x: " + std::to_string(n) + "\n";
    content += "tuckrack.shelf2002.x: 0\n";
    EXPECT_EQ(CountNumberedKeys(SplitLines(content), ShelfKey), 2000);
}

}  // namespace
