// A shelf removed from any settings file, and a new shelf's position set in
// one: as the host reads the file afterwards, every shelf behind the removed
// one holds what the shelf one number higher held, the shelves before it and
// past the run hold what they held, and no key of the last number is left;
// a position reads back exactly as set. Lines of no shelf stay as they were,
// in their order, and every line but the last still ends. A shelf is found
// again by its lines: at its own number in the lines unchanged, and under
// its new number once another shelf is removed, unless another shelf holds
// the same lines.
#include <fuzzer/FuzzedDataProvider.h>

#include <string>
#include <vector>

#include "FuzzCheck.h"
#include "HostParsing.h"
#include "settings/SettingsLines.h"

namespace {

const char* const kShelfNames[] = {"x", "y", "hotKey", "iconSize", "icon1.command", "icon2.tooltip"};
// Shelves read past the last, so that keys of no shelf are watched too.
constexpr int kHighest = 7;

// Mostly keys of shelves 1 to 6 and global keys, in either letter case, with
// values that may be blank; now and then any bytes.
std::string MakeFile(FuzzedDataProvider& input) {
    std::string bytes;
    const int count = input.ConsumeIntegralInRange<int>(0, 40);
    for (int n = 0; n < count && input.remaining_bytes() > 0; ++n) {
        std::string line;
        const int kind = input.ConsumeIntegralInRange<int>(0, 7);
        if (kind == 0) {
            line = input.ConsumeRandomLengthString(24);
        } else if (kind == 1) {
            line = "tuckrack.alpha:";
        } else {
            line = "tuckrack.shelf" + std::to_string(input.ConsumeIntegralInRange<int>(1, kHighest - 1)) + "." +
                   input.PickValueInArray(kShelfNames) + ":";
            if (input.ConsumeBool())
                for (char& c : line) c = static_cast<char>(toupper(static_cast<unsigned char>(c)));
        }
        static const char* const values[] = {"", " ", " 12", " -3\t", "\t", " c:\\x.exe"};
        line += input.ConsumeBool() ? std::string(input.PickValueInArray(values)) : input.ConsumeRandomLengthString(8);
        static const char* const ends[] = {"\n", "\r\n", "\r", ""};
        line += input.PickValueInArray(ends);
        bytes += line;
    }
    return bytes;
}

std::string Key(int shelf, const char* name) { return "tuckrack.shelf" + std::to_string(shelf) + "." + name + ":"; }

// What the host reads of the key, or a mark for a missing key.
std::string Read(const bbhost::SettingsLines& text, const std::string& key) {
    std::string value;
    return bbhost::FindValue(text, key.c_str(), value) ? "=" + value : "(missing)";
}

bbhost::SettingsLines HostView(const SettingsLines& lines) { return bbhost::ParseSettingsLines(JoinLines(lines)); }

std::vector<std::string> NoShelfLines(const SettingsLines& lines) {
    std::vector<std::string> kept;
    for (const std::string& line : lines)
        if (ShelfOfLine(line) == 0) kept.push_back(line);
    return kept;
}

void CheckEnds(const SettingsLines& lines) {
    for (size_t n = 0; n + 1 < lines.size(); ++n)
        FUZZ_CHECK(!lines[n].empty() && lines[n].back() == '\n', "line %zu lost its line end", n);
}

void CheckRemove(const SettingsLines& before, int removed, int last) {
    SettingsLines after = before;
    const bool done = RemoveShelfLines(after, removed, last);
    FUZZ_CHECK(done == (removed >= 1 && removed <= last), "removing %d of %d said %d", removed, last, done);
    if (!done) {
        FUZZ_CHECK(after == before, "a refused remove changed the lines");
        return;
    }
    CheckEnds(after);
    FUZZ_CHECK(NoShelfLines(after) == NoShelfLines(before), "a line of no shelf changed or moved");
    const bbhost::SettingsLines was = HostView(before), is = HostView(after);
    for (int shelf = 1; shelf <= kHighest; ++shelf) {
        // What this number holds now: its own before the removed one and
        // past the run, the next one's in between, nothing at the last.
        const int from = shelf < removed || shelf > last ? shelf : shelf + 1;
        for (const char* name : kShelfNames) {
            const std::string now = Read(is, Key(shelf, name));
            const std::string expected = from > last && shelf <= last ? "(missing)" : Read(was, Key(from, name));
            FUZZ_CHECK(now == expected, "removing %d of %d: %s reads %s, not %s", removed, last,
                       Key(shelf, name).c_str(), now.c_str(), expected.c_str());
        }
    }
    for (const std::string& line : after)
        FUZZ_CHECK(ShelfOfLine(line) != last, "removing %d of %d left a line of shelf %d", removed, last, last);
}

void CheckPosition(const SettingsLines& before, int shelf, int x, int y) {
    SettingsLines after = before;
    SetShelfPosition(after, shelf, x, y);
    CheckEnds(after);
    FUZZ_CHECK(NoShelfLines(after).size() == NoShelfLines(before).size(), "a line of no shelf came or went");
    const bbhost::SettingsLines was = HostView(before), is = HostView(after);
    FUZZ_CHECK(Read(is, Key(shelf, "x")) == "=" + std::to_string(x), "x reads %s", Read(is, Key(shelf, "x")).c_str());
    FUZZ_CHECK(Read(is, Key(shelf, "y")) == "=" + std::to_string(y), "y reads %s", Read(is, Key(shelf, "y")).c_str());
    for (int other = 1; other <= kHighest; ++other)
        for (const char* name : kShelfNames) {
            if (other == shelf && (name == kShelfNames[0] || name == kShelfNames[1])) continue;
            FUZZ_CHECK(Read(is, Key(other, name)) == Read(was, Key(other, name)), "%s changed",
                       Key(other, name).c_str());
        }
}

void CheckFindAgain(const SettingsLines& before, int shown, int removed, int last) {
    if (shown < 1 || shown > last) return;
    const SettingsLines seen = UnnumberedShelfLines(before, shown);
    FUZZ_CHECK(FindShelfAgain(before, shown, last, seen) == shown, "shelf %d of %d not found unchanged", shown, last);
    if (removed < 1 || removed > last || removed == shown) return;
    SettingsLines after = before;
    RemoveShelfLines(after, removed, last);
    const int found = FindShelfAgain(after, shown, last - 1, seen);
    FUZZ_CHECK(found == 0 || UnnumberedShelfLines(after, found) == seen, "shelf %d found as %d, which it is not",
               shown, found);
    int alike = 0;
    for (int other = 1; other <= last; ++other)
        alike += other != removed && UnnumberedShelfLines(before, other) == seen;
    const int renumbered = shown > removed ? shown - 1 : shown;
    FUZZ_CHECK(alike > 1 || found == renumbered, "shelf %d, %d after removing %d, found as %d", shown, renumbered,
               removed, found);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzedDataProvider input(data, size);
    const int removed = input.ConsumeIntegralInRange<int>(-1, kHighest);
    const int last = input.ConsumeIntegralInRange<int>(0, kHighest - 1);
    const int shelf = input.ConsumeIntegralInRange<int>(1, kHighest - 1);
    const int x = input.ConsumeIntegral<int>();
    const int y = input.ConsumeIntegral<int>();
    const std::string bytes = input.ConsumeBool() ? MakeFile(input) : input.ConsumeRemainingBytesAsString();
    const SettingsLines before = SplitLines(bytes);
    CheckRemove(before, removed, last);
    CheckPosition(before, shelf, x, y);
    CheckFindAgain(before, shelf, removed, last);
    return 0;
}
