/*
 * Checks an editor field in a fixed order, control characters, code page, length, then an empty
 * command, so the first failure picks the message, and separately splits an image text into file
 * and index.
 */
#include "panel/EditorFields.h"

#include <algorithm>
#include <climits>
#include <cwchar>

#include "core/Text.h"

namespace {

constexpr size_t kMaxValue = kPathSize - 1;  // what an icon's text holds

bool HoldsControlCharacter(const std::wstring& text) {
    return std::any_of(text.begin(), text.end(), [](wchar_t c) { return c < L' ' || c == 0x7F; });
}

}  // namespace

std::wstring TrimmedField(const std::wstring& text) {
    size_t begin = text.find_first_not_of(L' ');
    // Blank or empty text ends here; substr would throw on a begin of npos.
    if (begin == std::wstring::npos) return std::wstring();
    size_t end = text.find_last_not_of(L' ');
    return text.substr(begin, end - begin + 1);
}

const char* FieldProblem(IconKeyName key, const std::wstring& wide, const CodePageText& toCodePage,
                         std::string& value) {
    value.clear();
    // Tested before trimming, which strips spaces only, so a tab at either end is refused too.
    if (HoldsControlCharacter(wide))
        return "holds a control character (such as a tab or a line break), which a line of the settings file "
               "cannot keep.";
    if (!toCodePage(TrimmedField(wide), value))
        return "holds a character that the settings file cannot keep in this system's code page.";
    // Counts the converted chars, not the wide ones: a character that takes two bytes counts
    // twice.
    if (value.size() > kMaxValue) return "is longer than the 259 characters an icon's text holds.";
    if (key == IconKeyName::Command && value.empty())
        return "is empty. An icon needs a command: the program, document or folder it runs.";
    return nullptr;
}

// An index past what an int holds stops at its end, as the system's reading
// of a number does.
void SplitImage(const std::wstring& image, std::wstring& file, int& index) {
    const size_t comma = image.find(L',');
    // Without a comma the count is npos, which takes the whole text.
    file = image.substr(0, comma);
    if (comma == std::wstring::npos) {
        index = 0;
        return;
    }
    // "a.dll,-3" gives -3, and a comma with no number after it gives 0.
    const long long number = std::wcstoll(image.c_str() + comma + 1, nullptr, 10);
    index = number > INT_MAX ? INT_MAX : number < INT_MIN ? INT_MIN : static_cast<int>(number);
}
