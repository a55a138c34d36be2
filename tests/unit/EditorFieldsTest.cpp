/*
 * Drives FieldProblem and SplitImage with tables of wide texts and compares what they return and
 * write. FieldProblem answers null for a good field and fills in its narrow text, converting
 * through the function passed to it, here Latin1; otherwise it answers a message. SplitImage parts
 * an image text at its first comma into a file and an index.
 */
#include <string>

#include <gtest/gtest.h>

#include "panel/EditorFields.h"

namespace {

// Stands in for the system's code page: every character below 0x100 has a
// byte, nothing else.
bool Latin1(const std::wstring& wide, std::string& text) {
    text.clear();
    for (wchar_t c : wide) {
        // The cast turns a negative wchar_t into a large number, so where that type is signed it
        // can't pass as below 0x100.
        if (static_cast<unsigned long>(c) > 0xFF) return false;
        text.push_back(static_cast<char>(c));
    }
    return true;
}

// Blanks at both ends go before the length counts: 2 blanks, 259 letters and 2 blanks pass as 259,
// while 260 letters are refused. Blanks inside stay, as in "-a  b".
TEST(EditorFields, EachFieldIsCheckedAndTrimmedAsTheFileWillHoldIt) {
    const struct {
        IconKeyName key;
        std::wstring field;
        bool problem;
        std::string value;
    } cases[] = {
        {IconKeyName::Command, L"C:\\tools\\run.exe", false, "C:\\tools\\run.exe"},
        {IconKeyName::Command, L"  notepad.exe  ", false, "notepad.exe"},
        {IconKeyName::Command, L"", true, ""},
        {IconKeyName::Command, L"    ", true, ""},
        {IconKeyName::Tooltip, L"", false, ""},
        {IconKeyName::Tooltip, L"   ", false, ""},
        {IconKeyName::Params, L" -a  b ", false, "-a  b"},
        {IconKeyName::Tooltip, L"caf\u00e9", false, "caf\xe9"},
        {IconKeyName::Tooltip, L"one\ttwo", true, ""},
        {IconKeyName::Params, L"line\nbreak", true, ""},
        {IconKeyName::Image, std::wstring(L"a") + wchar_t(0x7F), true, ""},
        {IconKeyName::Tooltip, L"\u2603 snow", true, ""},
        {IconKeyName::Image, std::wstring(259, L'x'), false, std::string(259, 'x')},
        {IconKeyName::Image, std::wstring(260, L'x'), true, ""},
        {IconKeyName::Image, L"  " + std::wstring(259, L'x') + L"  ", false, std::string(259, 'x')},
    };
    for (const auto& c : cases) {
        // A field that trims to nothing must overwrite this with an empty text.
        std::string value = "stale";
        const char* problem = FieldProblem(c.key, c.field, Latin1, value);
        // Narrowing by iterator only serves the label; the cut at 40 keeps the rows of 259 letters
        // readable.
        EXPECT_EQ(problem != nullptr, c.problem) << std::string(c.field.begin(), c.field.end()).substr(0, 40);
        if (!c.problem) {
            EXPECT_EQ(value, c.value);
        }
    }
}

TEST(EditorFields, TheFirstProblemFoundIsTheOneNamed) {
    std::string value;
    // A control character is named before a character the code page lacks,
    // which is named before the length, which is named before an empty command.
    const std::wstring both = L"\t\u2603";
    // A std::string must not be built from null, so the inputs in this test have to be ones that
    // give a problem.
    EXPECT_NE(std::string(FieldProblem(IconKeyName::Command, both, Latin1, value)).find("control character"),
              std::string::npos);
    const std::wstring long_and_foreign = std::wstring(300, L'x') + L"\u2603";
    EXPECT_NE(std::string(FieldProblem(IconKeyName::Command, long_and_foreign, Latin1, value)).find("code page"),
              std::string::npos);
    EXPECT_NE(std::string(FieldProblem(IconKeyName::Command, std::wstring(300, L'x'), Latin1, value)).find("longer"),
              std::string::npos);
    EXPECT_NE(std::string(FieldProblem(IconKeyName::Command, L" ", Latin1, value)).find("empty"), std::string::npos);
}

// The index is the number after the first comma, blanks skipped: "4,5" gives 4, no number gives 0,
// and one too big for int stops at 2147483647.
TEST(EditorFields, AnImageSplitsIntoItsFileAndIndex) {
    const struct {
        std::wstring image;
        std::wstring file;
        int index;
    } cases[] = {
        {L"C:\\tools\\run.exe", L"C:\\tools\\run.exe", 0},
        {L"shell32.dll,12", L"shell32.dll", 12},
        {L"shell32.dll,-3", L"shell32.dll", -3},
        {L"a.dll, 7", L"a.dll", 7},
        {L"a.dll,", L"a.dll", 0},
        {L"a.dll,x", L"a.dll", 0},
        {L"a.dll,4,5", L"a.dll", 4},
        {L"a.dll,99999999999", L"a.dll", 2147483647},
        {L"", L"", 0},
    };
    for (const auto& c : cases) {
        // Neither start value is an expected one, so an output left unwritten shows.
        std::wstring file = L"stale";
        int index = -99;
        SplitImage(c.image, file, index);
        EXPECT_EQ(file, c.file);
        EXPECT_EQ(index, c.index) << std::string(c.image.begin(), c.image.end());
    }
}

}  // namespace
