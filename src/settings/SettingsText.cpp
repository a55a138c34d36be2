/*
 * Both questions are answered from the passed bytes alone: a case-blind scan copies out matching
 * lines, while the shelf count splits the content and matches keys exactly.
 */
#include "settings/SettingsText.h"

#include <cctype>
#include <cstdio>

#include "settings/SettingsKeys.h"
#include "settings/SettingsLines.h"

namespace {

bool StartsWithIgnoringCase(const std::string& text, size_t at, const std::string& prefix) {
    // Needs at <= text.size(), or the unsigned subtraction wraps; the caller's loop condition
    // ensures it.
    if (text.size() - at < prefix.size()) return false;
    for (size_t n = 0; n < prefix.size(); ++n)
        if (tolower(static_cast<unsigned char>(text[at + n])) != tolower(static_cast<unsigned char>(prefix[n])))
            return false;
    return true;
}

}  // namespace

std::string LinesStartingWith(const std::string& content, const std::string& prefix) {
    std::string lines;
    size_t at = 0;
    while (at < content.size()) {
        size_t end = content.find('\n', at);
        // One past the newline, so "a\nb" gives 0 to 2, then 2 to 3.
        end = end == std::string::npos ? content.size() : end + 1;
        if (StartsWithIgnoringCase(content, at, prefix)) lines.append(content, at, end - at);
        at = end;
    }
    return lines;
}

std::string IconLinesOfShelf(const std::string& content, int shelf) {
    return LinesStartingWith(content, ShelfIconsPrefix(shelf).c_str());
}

int CountShelvesIn(const std::string& content) {
    // With x keys for shelves 1, 2 and 4 this gives 2.
    return CountNumberedKeys(SplitLines(content), [](int shelf) { return std::string(KeyText(kShelfXKey, shelf)); });
}
