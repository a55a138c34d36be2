#include "settings/SettingsLines.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <climits>
#include <cstddef>
#include <cstring>
#include <iterator>
#include <set>
#include <string_view>
#include <utility>

namespace {

// Letter case as the C locale knows it: only A to Z have another. Folded
// here rather than by tolower, which asks the runtime's locale for every byte.
char FoldCase(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

// Tests only whether text stands at this place; whatever follows it in the line is left for the
// caller to check.
bool EqualIgnoringCase(const std::string& line, size_t at, const char* text) {
    size_t length = strlen(text);
    if (line.size() < at + length) return false;
    for (size_t n = 0; n < length; ++n)
        if (FoldCase(line[at + n]) != FoldCase(text[n])) return false;
    return true;
}

// A number as the plugin formats it: digits without a leading zero, from 1.
bool ReadKeyNumber(const std::string& line, size_t& at, int& number) {
    // Refusing a leading zero means that a number read here has as many digits in the line as
    // std::to_string gives it. RemoveShelfLines relies on that when it replaces the digits.
    if (at >= line.size() || line[at] < '1' || line[at] > '9') return false;
    long long value = 0;
    for (; at < line.size() && isdigit(static_cast<unsigned char>(line[at])); ++at) {
        value = value * 10 + (line[at] - '0');
        // Tested after each digit, so value stays far below the limit of long long however many
        // digits follow. On success at stands on the first character after the number.
        if (value > INT_MAX) return false;
    }
    number = static_cast<int>(value);
    return true;
}

// The value the host reads behind a key: blanks and the line end around it dropped.
bool ValueIsEmpty(const std::string& line, size_t keyLength) {
    // strchr also finds the string's terminator, so a NUL needs its own test to count as content.
    for (size_t n = keyLength; n < line.size(); ++n)
        if (!strchr(" \t\r\n", line[n]) || line[n] == '\0') return false;
    return true;
}

}  // namespace

SettingsLines SplitLines(const std::string& bytes) {
    SettingsLines lines;
    size_t start = 0;
    while (start < bytes.size()) {
        size_t end = bytes.find('\n', start);
        // The end lies one past the line feed, which keeps it in the line. "a\r\nb" gives "a\r\n"
        // and "b"; a final line feed adds no empty line, and empty input gives no lines.
        end = end == std::string::npos ? bytes.size() : end + 1;
        lines.emplace_back(bytes, start, end - start);
        start = end;
    }
    return lines;
}

std::string JoinLines(const SettingsLines& lines) {
    size_t size = 0;
    for (const std::string& line : lines) size += line.size();
    std::string bytes;
    bytes.reserve(size);
    for (const std::string& line : lines) bytes += line;
    return bytes;
}

// Counts the run from 1 up to the first missing key: with keys 1, 2 and 4 the answer is 2. An
// empty key from keyOf ends the count too. Unlike ParseIconKey, the comparison here minds letter
// case.
int CountNumberedKeys(const SettingsLines& lines, const std::function<std::string(int)>& keyOf) {
    // Sorted lines answer "does some line begin with this key" with one
    // lookup, which gives the same count as rescanning the file from the top
    // after every key found. The lines are looked at where they are, not copied.
    std::vector<std::string_view> sorted(lines.begin(), lines.end());
    std::sort(sorted.begin(), sorted.end());
    int count = 0;
    for (;;) {
        std::string key = keyOf(count + 1);
        if (key.empty()) break;
        // A line beginning with the key sorts at or after the key itself and ahead of later lines
        // that do not begin with it, so looking at this one line is enough.
        auto found = std::lower_bound(sorted.begin(), sorted.end(), std::string_view(key));
        if (found == sorted.end() || found->compare(0, key.size(), key) != 0) break;
        ++count;
    }
    return count;
}

int CountIconCommands(const SettingsLines& lines, int shelf) {
    const std::string commandPart =
        std::string(".") + kIconKeyNames[static_cast<int>(IconKeyName::Command)] + ":";
    const std::string prefix = ShelfIconsPrefix(shelf);
    // The run can be no longer than the lines.
    std::vector<bool> present(lines.size() + 2, false);
    for (const std::string& line : lines) {
        if (line.compare(0, prefix.size(), prefix) != 0) continue;
        size_t at = prefix.size();
        int number = 0;
        if (!ReadKeyNumber(line, at, number) || static_cast<size_t>(number) > lines.size()) continue;
        if (line.compare(at, commandPart.size(), commandPart) == 0) present[number] = true;
    }
    int count = 0;
    while (present[count + 1]) ++count;
    return count;
}

// Closes the gaps in place and keeps the order. The test is called once for each line, from first
// to last; DeleteIconLines needs this, as its test remembers the keys it has seen.
bool RemoveLines(SettingsLines& lines, const std::function<bool(const std::string& line)>& holds) {
    size_t kept = 0;
    for (size_t n = 0; n < lines.size(); ++n) {
        if (holds(lines[n])) continue;
        if (kept != n) lines[kept] = std::move(lines[n]);
        ++kept;
    }
    bool removed = kept != lines.size();
    lines.resize(kept);
    return removed;
}

// For "tuckrack.shelf2.icon10.image: a.ico" this gives shelf 2, icon 10 and length 29, the offset
// just behind the colon. After false, key may be partly filled and must not be used.
bool ParseIconKey(const std::string& line, IconKeyAt& key) {
    if (!EqualIgnoringCase(line, 0, kShelfPrefix)) return false;
    size_t at = sizeof(kShelfPrefix) - 1;
    if (!ReadKeyNumber(line, at, key.shelf) || !EqualIgnoringCase(line, at, kIconPart)) return false;
    at += sizeof(kIconPart) - 1;
    if (!ReadKeyNumber(line, at, key.icon) || at >= line.size() || line[at] != '.') return false;
    ++at;
    for (int n = 0; n < kIconKeyCount; ++n) {
        size_t length = strlen(kIconKeyNames[n]);
        // The colon must follow at once, so a longer name that merely begins with a known one is
        // refused.
        if (EqualIgnoringCase(line, at, kIconKeyNames[n]) && at + length < line.size() && line[at + length] == ':') {
            key.name = static_cast<IconKeyName>(n);
            key.length = at + length + 1;
            return true;
        }
    }
    return false;
}

std::vector<IconTexts> ReadIconTexts(const SettingsLines& lines, int shelf, int count) {
    // The result has count entries of kIconKeyCount texts each, and a key without a line leaves
    // its text empty. A count of 0 or less gives no entries, and every icon line then fails the
    // test against count.
    std::vector<IconTexts> icons(count > 0 ? static_cast<size_t>(count) : 0, IconTexts(kIconKeyCount));
    std::vector<bool> seen(icons.size() * kIconKeyCount, false);
    for (const std::string& line : lines) {
        IconKeyAt key;
        if (!ParseIconKey(line, key) || key.shelf != shelf || key.icon > count) continue;
        const size_t slot = static_cast<size_t>(key.icon - 1) * kIconKeyCount + static_cast<size_t>(key.name);
        // The first line of a key wins even when its value is empty; seen is needed because an
        // empty text alone would not show that a line was there.
        if (seen[slot]) continue;
        seen[slot] = true;
        size_t begin = key.length;
        size_t end = line.find('\0', begin);  // a host's text ends at a NUL
        if (end == std::string::npos) end = line.size();
        while (begin < end && (line[begin] == ' ' || line[begin] == '\t')) ++begin;
        while (end > begin && strchr(" \t\r\n", line[end - 1])) --end;
        icons[key.icon - 1][static_cast<size_t>(key.name)].assign(line, begin, end - begin);
    }
    return icons;
}

// One string, grown once: a count and a delete make one key per icon.
std::string IconKeyText(int shelf, int icon, IconKeyName name) {
    char shelfDigits[16], iconDigits[16];
    const size_t shelfLength =
        static_cast<size_t>(std::to_chars(shelfDigits, shelfDigits + sizeof(shelfDigits), shelf).ptr - shelfDigits);
    const size_t iconLength =
        static_cast<size_t>(std::to_chars(iconDigits, iconDigits + sizeof(iconDigits), icon).ptr - iconDigits);
    const char* keyName = kIconKeyNames[static_cast<int>(name)];
    std::string key;
    // Both sizeof values include a terminator, and the 2 covers the dot and the colon, so the
    // appends below need no second allocation.
    key.reserve(sizeof(kShelfPrefix) + sizeof(kIconPart) + shelfLength + iconLength + strlen(keyName) + 2);
    key.append(kShelfPrefix).append(shelfDigits, shelfLength).append(kIconPart).append(iconDigits, iconLength);
    key.append(1, '.').append(keyName).append(1, ':');
    return key;
}

// Deleting icon 2 of 4 drops its lines and turns 3 into 2 and 4 into 3. Removal comes first, so no
// old line of icon 2 is left to clash with the renumbered ones. Icons above last stay as they are.
bool DeleteIconLines(SettingsLines& lines, int shelf, int deleted, int last) {
    if (deleted < 1 || deleted > last) return false;
    // The keys already moved: the host reads only the first line of a key.
    std::set<std::pair<int, int>> moved;
    RemoveLines(lines, [&](const std::string& line) {
        IconKeyAt key;
        if (!ParseIconKey(line, key) || key.shelf != shelf || key.icon < deleted || key.icon > last) return false;
        if (key.icon == deleted) return true;
        if (!moved.insert({key.icon, static_cast<int>(key.name)}).second) return true;
        // The command moves even when empty: it is what makes the icon exist.
        return key.name != IconKeyName::Command && ValueIsEmpty(line, key.length);
    });
    for (std::string& line : lines) {
        IconKeyAt key;
        if (!ParseIconKey(line, key) || key.shelf != shelf || key.icon <= deleted || key.icon > last) continue;
        // Only the key is replaced; value and line end stay byte for byte, while the key takes the
        // lower-case spelling of IconKeyText.
        line.replace(0, key.length, IconKeyText(shelf, key.icon - 1, key.name));
    }
    return true;
}

namespace {

std::string Renumbered(const std::string& line, const IconKeyAt& key, int shelf, int icon) {
    return IconKeyText(shelf, icon, key.name) + line.substr(key.length);
}

// Only the icon's number changes; every letter stays as the line spells it,
// so a key the count does not find as it is written still is not found.
std::string NumberChanged(const std::string& line, const IconKeyAt& key, int icon) {
    const size_t at = sizeof(kShelfPrefix) - 1 + std::to_string(key.shelf).size() + sizeof(kIconPart) - 1;
    std::string changed = line;
    changed.replace(at, std::to_string(key.icon).size(), std::to_string(icon));
    return changed;
}

// Gives the end of the first line that has one. A lone "\n" has no character before it to test,
// hence the size check.
std::string FirstLineEnd(const SettingsLines& lines) {
    for (const std::string& line : lines)
        if (!line.empty() && line.back() == '\n') return line.size() > 1 && line[line.size() - 2] == '\r' ? "\r\n" : "\n";
    return "\n";
}

bool HasLineEnd(const std::string& line) { return !line.empty() && line.back() == '\n'; }

}  // namespace

// The lines stay where they are and only their numbers rotate. Moving 2 to 4 makes 3 into 2, 4
// into 3 and 2 into 4; moving 4 to 2 makes 2 into 3, 3 into 4 and 4 into 2.
bool MoveIconLines(SettingsLines& lines, int shelf, int from, int to, int last) {
    if (from < 1 || from > last || to < 1 || to > last || from == to) return false;
    const int low = from < to ? from : to;
    const int high = from < to ? to : from;
    const int shift = from < to ? -1 : 1;
    for (std::string& line : lines) {
        IconKeyAt key;
        if (!ParseIconKey(line, key) || key.shelf != shelf || key.icon < low || key.icon > high) continue;
        line = Renumbered(line, key, shelf, key.icon == from ? to : key.icon + shift);
    }
    return true;
}

bool MoveIconLinesToShelf(SettingsLines& lines, int shelf, int from, int last, int otherShelf, int to, int otherLast) {
    if (shelf == otherShelf || from < 1 || from > last || to < 1 || to > otherLast + 1) return false;
    const std::string lineEnd = FirstLineEnd(lines);
    const std::string otherPrefix = kShelfPrefix + std::to_string(otherShelf) + ".";
    constexpr size_t kNowhere = static_cast<size_t>(-1);
    SettingsLines kept, moved;
    kept.reserve(lines.size());
    size_t afterIcons = kNowhere, afterKeys = kNowhere, movedAt = kNowhere;
    for (std::string& line : lines) {
        IconKeyAt key;
        if (ParseIconKey(line, key)) {
            if (key.shelf == shelf && key.icon == from) {
                if (movedAt == kNowhere) movedAt = kept.size();
                moved.push_back(Renumbered(line, key, otherShelf, to));
                continue;
            }
            if (key.shelf == shelf && key.icon > from && key.icon <= last)
                line = Renumbered(line, key, shelf, key.icon - 1);
            else if (key.shelf == otherShelf && key.icon >= to && key.icon <= otherLast)
                line = Renumbered(line, key, otherShelf, key.icon + 1);
            else if (key.shelf == otherShelf && key.icon > otherLast && key.icon < INT_MAX)
                // The shelf's keys past its last icon move up too, spelled as
                // they were: a key of no icon must not become the new last
                // icon's, nor an icon past a gap join the shelf.
                line = NumberChanged(line, key, key.icon + 1);
            if (key.shelf == otherShelf && key.icon <= otherLast) afterIcons = kept.size() + 1;
        }
        if (EqualIgnoringCase(line, 0, otherPrefix.c_str())) afterKeys = kept.size() + 1;
        kept.push_back(std::move(line));
    }
    size_t at = afterIcons != kNowhere ? afterIcons : afterKeys != kNowhere ? afterKeys : movedAt;
    // An icon counted by another reading than the host's may have no line at all.
    if (at == kNowhere) at = kept.size();
    kept.insert(kept.begin() + static_cast<std::ptrdiff_t>(at), std::make_move_iterator(moved.begin()),
                std::make_move_iterator(moved.end()));
    for (size_t n = 0; n + 1 < kept.size(); ++n)
        if (!HasLineEnd(kept[n])) kept[n] += lineEnd;
    lines = std::move(kept);
    return true;
}

namespace {

// The line end a line carries: "\r\n", "\n" or none.
size_t LineEndLength(const std::string& line) {
    if (line.size() >= 2 && line.compare(line.size() - 2, 2, "\r\n") == 0) return 2;
    return !line.empty() && line.back() == '\n' ? 1 : 0;
}

bool IsIconKey(const std::string& line, int shelf, int icon, IconKeyAt& key) {
    return ParseIconKey(line, key) && key.shelf == shelf && key.icon == icon;
}

// The key as the line spells it, the blanks that part it from its value
// (one blank after a key that had no value), the new value, and the line's
// own end.
std::string WithValue(const std::string& line, size_t keyLength, const std::string& value) {
    // A new value b turns "key:\ta\r\n" into "key:\tb\r\n" and "key:\r\n" into "key: b\r\n", while
    // "key:a" becomes "key:b" without a blank.
    const size_t end = line.size() - LineEndLength(line);
    size_t gap = keyLength;
    while (gap < end && (line[gap] == ' ' || line[gap] == '\t')) ++gap;
    std::string separator = line.substr(keyLength, gap - keyLength);
    if (separator.empty() && end == keyLength) separator = " ";
    return line.substr(0, keyLength) + separator + value + line.substr(end);
}

}  // namespace

// An icon without a command line does not exist and gets no other keys. Values are applied in
// turn, and the result is true only when some line really changed.
bool SetIconValues(SettingsLines& lines, int shelf, int icon, const std::vector<IconValue>& values) {
    IconKeyAt key;
    bool exists = false;
    for (const std::string& line : lines)
        if (IsIconKey(line, shelf, icon, key) && key.name == IconKeyName::Command) exists = true;
    if (!exists) return false;
    bool changed = false;
    for (const IconValue& wanted : values) {
        // An empty value removes all lines of its key, since a later duplicate would otherwise
        // become the one that is read. An empty command is written instead, so the icon stays.
        if (wanted.value.empty() && wanted.name != IconKeyName::Command) {
            changed |= RemoveLines(lines, [&](const std::string& line) {
                IconKeyAt at;
                return IsIconKey(line, shelf, icon, at) && at.name == wanted.name;
            });
            continue;
        }
        // Both are searched anew for each value, because earlier ones may have added or removed
        // lines. The command line is never removed here, so last always ends on a real line.
        size_t first = lines.size(), last = lines.size();
        for (size_t n = 0; n < lines.size(); ++n) {
            if (!IsIconKey(lines[n], shelf, icon, key)) continue;
            last = n;
            if (key.name == wanted.name && first == lines.size()) first = n;
        }
        if (first < lines.size()) {
            IconKeyAt at;
            ParseIconKey(lines[first], at);
            std::string line = WithValue(lines[first], at.length, wanted.value);
            changed |= line != lines[first];
            lines[first] = std::move(line);
            continue;
        }
        // The new line ends as the one before it; a last line without an
        // end gets the file's own first.
        const size_t endLength = LineEndLength(lines[last]);
        const std::string lineEnd =
            endLength ? lines[last].substr(lines[last].size() - endLength) : FirstLineEnd(lines);
        if (endLength == 0) lines[last] += lineEnd;
        lines.insert(lines.begin() + static_cast<std::ptrdiff_t>(last) + 1,
                     IconKeyText(shelf, icon, wanted.name) + " " + wanted.value + lineEnd);
        changed = true;
    }
    return changed;
}

bool AddIconLines(SettingsLines& lines, int shelf, const std::vector<NewIcon>& icons) {
    bool changed = false;
    for (const NewIcon& icon : icons) {
        const int number = CountIconCommands(lines, shelf) + 1;
        for (const IconValue& key : icon) changed |= SetKeyValue(lines, IconKeyText(shelf, number, key.name), key.value);
    }
    return changed;
}

int ShelfOfLine(const std::string& line) {
    // 0 can stand for no shelf because key numbers start at 1. "tuckrack.shelf3.x: 10" gives 3,
    // and icon lines of the shelf count as well.
    if (!EqualIgnoringCase(line, 0, kShelfPrefix)) return 0;
    size_t at = sizeof(kShelfPrefix) - 1;
    int shelf = 0;
    if (!ReadKeyNumber(line, at, shelf) || at >= line.size() || line[at] != '.') return 0;
    return shelf;
}

// Drops all keys of one shelf, icons included, and lowers the shelves after it up to last by one.
bool RemoveShelfLines(SettingsLines& lines, int removed, int last) {
    if (removed < 1 || removed > last) return false;
    const size_t numberAt = sizeof(kShelfPrefix) - 1;
    SettingsLines kept;
    kept.reserve(lines.size());
    for (std::string& line : lines) {
        const int shelf = ShelfOfLine(line);
        if (shelf == removed) continue;
        if (shelf > removed && shelf <= last) {
            // Only the number changes; the rest of the key keeps its letters.
            const size_t digits = std::to_string(shelf).size();
            // The new number may be shorter: with shelf 10, two digits are replaced by "9".
            line.replace(numberAt, digits, std::to_string(shelf - 1));
        }
        kept.push_back(std::move(line));
    }
    lines = std::move(kept);
    return true;
}

int FindAgain(int count, int shown, const std::function<bool(int number)>& standsAt) {
    if (shown >= 1 && shown <= count && standsAt(shown)) return shown;
    int found = 0;
    for (int number = 1; number <= count; ++number) {
        if (number == shown || !standsAt(number)) continue;
        if (found) return 0;
        found = number;
    }
    return found;
}

int FindIconAgain(const SettingsLines& lines, int shelf, int count, int shown,
                  const std::function<bool(const IconTexts& texts)>& seen) {
    const std::vector<IconTexts> icons = ReadIconTexts(lines, shelf, count);
    return FindAgain(count, shown, [&](int number) { return seen(icons[static_cast<size_t>(number) - 1]); });
}

namespace {

// What follows "tuckrack.shelf<number>" in a line of that shelf, without its line end.
std::string WithoutShelfNumber(const std::string& line, int shelf) {
    const size_t start = sizeof(kShelfPrefix) - 1 + std::to_string(shelf).size();
    return line.substr(start, line.size() - LineEndLength(line) - start);
}

}  // namespace

SettingsLines UnnumberedShelfLines(const SettingsLines& lines, int shelf) {
    SettingsLines unnumbered;
    for (const std::string& line : lines)
        if (ShelfOfLine(line) == shelf) unnumbered.push_back(WithoutShelfNumber(line, shelf));
    return unnumbered;
}

// The lines are sorted into their shelves in one pass, so that a file of
// many shelves is read once rather than once per shelf.
int FindShelfAgain(const SettingsLines& lines, int shown, int last, const SettingsLines& seen) {
    if (last < 1) return 0;
    std::vector<SettingsLines> shelves(static_cast<size_t>(last));
    for (const std::string& line : lines) {
        const int shelf = ShelfOfLine(line);
        if (shelf >= 1 && shelf <= last)
            shelves[static_cast<size_t>(shelf) - 1].push_back(WithoutShelfNumber(line, shelf));
    }
    return FindAgain(last, shown, [&](int number) { return shelves[static_cast<size_t>(number) - 1] == seen; });
}

namespace {

// The line end the host gives a line it adds: the first line's, or CR LF.
std::string HostLineEnd(const SettingsLines& lines) {
    if (!lines.empty()) {
        const std::string& first = lines.front();
        if (!first.empty() && first.back() == '\n' && (first.size() < 2 || first[first.size() - 2] != '\r'))
            return "\n";
    }
    return "\r\n";
}

}  // namespace

bool HasKey(const SettingsLines& lines, const std::string& key) {
    for (const std::string& line : lines)
        if (EqualIgnoringCase(line, 0, key.c_str())) return true;
    return false;
}

bool SetKeyValue(SettingsLines& lines, const std::string& key, const std::string& value) {
    const std::string wanted = key + " " + value;
    for (std::string& line : lines) {
        if (!EqualIgnoringCase(line, 0, key.c_str())) continue;
        size_t end = line.size();
        while (end > 0 && (line[end - 1] == '\n' || line[end - 1] == '\r')) --end;
        if (end == wanted.size() && line.compare(0, end, wanted) == 0) return false;
        line = wanted + line.substr(end);
        return true;
    }
    const std::string lineEnd = HostLineEnd(lines);
    if (!lines.empty() && !HasLineEnd(lines.back())) lines.back() += lineEnd;
    lines.push_back(wanted + lineEnd);
    return true;
}

bool SetShelfPosition(SettingsLines& lines, int shelf, int x, int y) {
    const bool movedX = SetKeyValue(lines, std::string(KeyText(kShelfXKey, shelf)), std::to_string(x));
    const bool movedY = SetKeyValue(lines, std::string(KeyText(kShelfYKey, shelf)), std::to_string(y));
    return movedX || movedY;
}

LinesEdit KeepingShelfPlace(int shelf, int x, int y, LinesEdit edit) {
    return [shelf, x, y, edit = std::move(edit)](SettingsLines& lines) {
        const bool placed = !HasKey(lines, std::string(KeyText(kShelfXKey, shelf))) && SetShelfPosition(lines, shelf, x, y);
        const bool edited = edit(lines);
        return placed || edited;
    };
}
