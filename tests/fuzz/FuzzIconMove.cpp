// An icon's move over any settings file, within its shelf or to another, and
// the count of a shelf's icons it starts from:
// every icon reads afterwards exactly the texts it read before, in its new
// place; from the counts the move starts from, the shelves show exactly the
// moved lists; keys of no shown icon become no shown icon's: they stay byte
// for byte, but that the other shelf's move one number up; every line but
// the last still ends, and every line of other keys stays as it was, in its
// order.
#include <fuzzer/FuzzedDataProvider.h>

#include <climits>
#include <string>
#include <vector>

#include "FuzzCheck.h"
#include "FuzzIconFile.h"
#include "settings/SettingsLines.h"

namespace {

// Icons read past the last, so that keys of no icon are watched too.
constexpr int kBeyond = 3;

// The icons the shelves show, as the caller counted them.
struct Shown {
    int shelf, last, otherShelf, otherLast;
    bool Holds(const IconKeyAt& key) const {
        return key.icon <= (key.shelf == shelf ? last : key.shelf == otherShelf ? otherLast : 0);
    }
};

// The lines that are no key of a shown icon, as the host reads keys.
std::vector<std::string> Others(const SettingsLines& lines, const Shown& shown) {
    std::vector<std::string> kept;
    for (const std::string& line : lines) {
        IconKeyAt key;
        if (ParseIconKey(line, key) && shown.Holds(key)) continue;
        kept.push_back(line);
    }
    return kept;
}

// The lines with each key of the other shelf past its last icon one number
// up, every other byte of it as it was.
SettingsLines StraysMovedUp(const SettingsLines& lines, const Shown& shown) {
    SettingsLines moved = lines;
    for (std::string& line : moved) {
        IconKeyAt key;
        if (!ParseIconKey(line, key) || key.shelf != shown.otherShelf || key.icon <= shown.otherLast ||
            key.icon == INT_MAX)
            continue;
        const size_t at = std::string("tuckrack.shelf").size() + std::to_string(key.shelf).size() +
                          std::string(".icon").size();
        line = line.substr(0, at) + std::to_string(key.icon + 1) + line.substr(at + std::to_string(key.icon).size());
    }
    return moved;
}

// The other lines are as they were, in their order, but that the file's
// last line, when it had no line end and lines now follow it, may have gained
// the line end they need (the move's rule).
bool OthersKept(const SettingsLines& before, const Shown& shownBefore, const SettingsLines& after,
                const Shown& shownAfter) {
    std::vector<std::string> kept = Others(before, shownBefore), now = Others(after, shownAfter);
    if (now == kept) return true;
    if (before.empty() || kept.empty() || now.size() != kept.size() || kept.back() != before.back()) return false;
    const std::string& last = kept.back();
    if (!last.empty() && last.back() == '\n') return false;
    if (now.back() != last + "\n" && now.back() != last + "\r\n") return false;
    now.back() = last;
    return now == kept;
}

void CheckTexts(const std::vector<IconTexts>& read, const std::vector<IconTexts>& expected, int shelf) {
    FUZZ_CHECK(read.size() == expected.size(), "shelf %d: %zu icons read, %zu expected", shelf, read.size(),
               expected.size());
    for (size_t icon = 0; icon < read.size(); ++icon)
        for (int key = 0; key < kIconKeyCount; ++key)
            FUZZ_CHECK(read[icon][key] == expected[icon][key], "shelf %d icon %zu's %s reads \"%s\", not \"%s\"",
                       shelf, icon + 1, kIconKeyNames[key], read[icon][key].c_str(), expected[icon][key].c_str());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzedDataProvider input(data, size);
    const int shelf = input.ConsumeIntegralInRange<int>(1, 2);
    const bool across = input.ConsumeBool();
    const int otherShelf = across ? input.ConsumeIntegralInRange<int>(1, 3) : shelf;
    int last = input.ConsumeIntegralInRange<int>(0, 7);
    int otherLast = input.ConsumeIntegralInRange<int>(0, 7);
    const int from = input.ConsumeIntegralInRange<int>(0, 8);
    const int to = input.ConsumeIntegralInRange<int>(0, 9);
    // Mostly the counts the commands start from; now and then a caller's
    // stale numbers.
    const bool fromCounts = input.ConsumeIntegralInRange<int>(0, 3) != 0;
    const std::string bytes = input.ConsumeBool() ? MakeIconKeyFile(input, 3) : input.ConsumeRemainingBytesAsString();

    const SettingsLines before = SplitLines(bytes);
    if (fromCounts) {
        last = CountIconCommands(before, shelf);
        otherLast = CountIconCommands(before, otherShelf);
    }
    for (int counted : {shelf, otherShelf}) {
        const int expected = CountNumberedKeys(before, [counted](int n) {
            return "tuckrack.shelf" + std::to_string(counted) + ".icon" + std::to_string(n) + ".command:";
        });
        FUZZ_CHECK(CountIconCommands(before, counted) == expected, "shelf %d counts %d icons, not %d", counted,
                   CountIconCommands(before, counted), expected);
    }
    SettingsLines after = before;
    const bool done = across ? MoveIconLinesToShelf(after, shelf, from, last, otherShelf, to, otherLast)
                             : MoveIconLines(after, shelf, from, to, last);
    const bool valid = from >= 1 && from <= last && to >= 1 &&
                       (across ? otherShelf != shelf && to <= otherLast + 1 : to <= last && to != from);
    FUZZ_CHECK(done == valid, "move %d of %d to %d said %d", from, last, to, done);
    if (!done) {
        FUZZ_CHECK(after == before, "a refused move changed the lines");
        return 0;
    }
    for (size_t n = 0; n + 1 < after.size(); ++n)
        FUZZ_CHECK(!after[n].empty() && after[n].back() == '\n', "line %zu lost its line end", n);
    const Shown shown = across ? Shown{shelf, last, otherShelf, otherLast} : Shown{shelf, last, 0, 0};
    const Shown shownAfter = across ? Shown{shelf, last - 1, otherShelf, otherLast + 1} : shown;
    FUZZ_CHECK(OthersKept(StraysMovedUp(before, shown), shown, after, shownAfter),
               "a line that is no key of a shown icon changed or moved");
    if (fromCounts) {
        FUZZ_CHECK(CountIconCommands(after, shelf) == (across ? last - 1 : last), "shelf %d shows %d icons, not %d",
                   shelf, CountIconCommands(after, shelf), across ? last - 1 : last);
        if (across)
            FUZZ_CHECK(CountIconCommands(after, otherShelf) == otherLast + 1, "shelf %d shows %d icons, not %d",
                       otherShelf, CountIconCommands(after, otherShelf), otherLast + 1);
    }

    std::vector<IconTexts> source = ReadIconTexts(before, shelf, last + kBeyond);
    const IconTexts moved = source[from - 1];
    source.erase(source.begin() + (from - 1));
    if (!across) {
        source.insert(source.begin() + (to - 1), moved);
        CheckTexts(ReadIconTexts(after, shelf, last + kBeyond), source, shelf);
        return 0;
    }
    // The source's last number is left free, so what lay past it stays past it.
    source.insert(source.begin() + (last - 1), IconTexts(kIconKeyCount));
    CheckTexts(ReadIconTexts(after, shelf, last + kBeyond), source, shelf);
    std::vector<IconTexts> other = ReadIconTexts(before, otherShelf, otherLast + kBeyond);
    other.insert(other.begin() + (to - 1), moved);
    CheckTexts(ReadIconTexts(after, otherShelf, otherLast + 1 + kBeyond), other, otherShelf);
    return 0;
}
