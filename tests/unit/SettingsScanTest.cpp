#include <cstdio>
#include <cstring>
#include <string>

#include <gtest/gtest.h>

#include "settings/SettingsScan.h"

namespace {

using namespace std::string_literals;

std::string ShelfKey(int n) { return "tuckrack.shelf" + std::to_string(n) + ".x:"; }

class ScanFile {
public:
    explicit ScanFile(const std::string& content) {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        path_ = ::testing::TempDir() + "scan-" + info->name() + ".rc";
        FILE* file = fopen(path_.c_str(), "wb");
        fwrite(content.data(), 1, content.size(), file);
        fclose(file);
    }
    ~ScanFile() { remove(path_.c_str()); }
    const char* Path() const { return path_.c_str(); }

private:
    std::string path_;
};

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
        {"key in the second piece of a long line", std::string(254, 'x') + "tuckrack.shelf1.x: 0\n", 1},
        {"key past the piece boundary", std::string(253, 'x') + "tuckrack.shelf1.x: 0\n", 0},
        {"value longer than a piece", "tuckrack.shelf1.x: " + longLine + "\ntuckrack.shelf2.x: 0\n", 2},
        {"NUL before the key ends", "tuckrack.sh\0elf1.x: 0\n"s, 0},
        {"NUL after the key", "tuckrack.shelf1.x:\0 0\n"s, 1},
        {"binary garbage", "\xff\xfe\x01\x02\n\x80\x81tuckrack.shelf1.x:\n"s, 0},
    };
    for (const auto& c : cases) {
        ScanFile file(c.content);
        EXPECT_EQ(CountNumberedKeys(file.Path(), ShelfKey), c.count) << c.what;
    }
}

TEST(CountNumberedKeys, MissingFileCountsNothing) {
    EXPECT_EQ(CountNumberedKeys("no-such-folder/no-such-file.rc", ShelfKey), 0);
    EXPECT_EQ(CountNumberedKeys("", ShelfKey), 0);
    EXPECT_EQ(CountNumberedKeys(nullptr, ShelfKey), 0);
}

TEST(CountNumberedKeys, ManyKeysInAnyOrder) {
    std::string content;
    for (int n = 2000; n >= 1; --n) content += "tuckrack.shelf" + std::to_string(n) + ".x: " + std::to_string(n) + "\n";
    content += "tuckrack.shelf2002.x: 0\n";
    ScanFile file(content);
    EXPECT_EQ(CountNumberedKeys(file.Path(), ShelfKey), 2000);
}

struct FilterCase {
    const char* what;
    std::string in, out;
};

TEST(FilterLines, DropsEveryPieceThatMatchesAndEndsEachWithNewline) {
    const std::string longLine(5000, 'a');
    const FilterCase cases[] = {
        {"nothing matches", "a\nb\nc\n", "a\nb\nc\n"},
        {"last line gets a newline", "a\nb", "a\nb\n"},
        {"several lines go", "drop 1\nkeep\ndrop 2\n", "keep\n"},
        {"empty file", "", ""},
        {"long line in pieces", longLine + "\n", longLine.substr(0, 4095) + "\n" + longLine.substr(4095) + "\n"},
    };
    for (const auto& c : cases) {
        ScanFile in(c.in);
        std::string outPath = std::string(in.Path()) + ".out";
        FILE* source = fopen(in.Path(), "rb");
        FILE* target = fopen(outPath.c_str(), "wb");
        ASSERT_TRUE(source && target);
        EXPECT_TRUE(FilterLines(source, target, [](const char* piece) { return strstr(piece, "drop") != nullptr; }))
            << c.what;
        fclose(source);
        fclose(target);
        FILE* result = fopen(outPath.c_str(), "rb");
        std::string text;
        int ch;
        while ((ch = getc(result)) != EOF) text.push_back(static_cast<char>(ch));
        fclose(result);
        remove(outPath.c_str());
        EXPECT_EQ(text, c.out) << c.what;
    }
}

}  // namespace
