// An icon's delete over any settings file: the lines split and join back to
// the same bytes, the icons behind the deleted one move one number down with
// exactly the texts the host read of them, and every other line stays.
#include <fuzzer/FuzzedDataProvider.h>

#include <string>
#include <vector>

#include "FuzzCheck.h"
#include "FuzzIconFile.h"
#include "settings/SettingsLines.h"

namespace {

// The lines the delete has no business with.
std::vector<std::string> Untouched(const SettingsLines& lines, int shelf, int deleted, int last) {
    std::vector<std::string> kept;
    for (const std::string& line : lines) {
        IconKeyAt key;
        if (ParseIconKey(line, key) && key.shelf == shelf && key.icon >= deleted && key.icon <= last) continue;
        kept.push_back(line);
    }
    return kept;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzedDataProvider input(data, size);
    const int shelf = input.ConsumeIntegralInRange<int>(1, 2);
    const int last = input.ConsumeIntegralInRange<int>(0, 7);
    const int deleted = input.ConsumeIntegralInRange<int>(0, 8);
    const std::string bytes = input.ConsumeBool() ? MakeIconKeyFile(input, 2) : input.ConsumeRemainingBytesAsString();

    const SettingsLines before = SplitLines(bytes);
    FUZZ_CHECK(JoinLines(before) == bytes, "the lines join back to other bytes");
    for (size_t n = 0; n + 1 < before.size(); ++n)
        FUZZ_CHECK(!before[n].empty() && before[n].back() == '\n', "line %zu does not end in a line end", n);

    SettingsLines after = before;
    const bool done = DeleteIconLines(after, shelf, deleted, last);
    FUZZ_CHECK(done == (deleted >= 1 && deleted <= last), "delete %d of %d said %d", deleted, last, done);
    if (!done) {
        FUZZ_CHECK(after == before, "a refused delete changed the lines");
        return 0;
    }
    // What the host reads of icons 1 to last, before and after.
    std::vector<IconTexts> expected = ReadIconTexts(before, shelf, last);
    expected.erase(expected.begin() + (deleted - 1));
    expected.push_back(IconTexts(kIconKeyCount));
    const std::vector<IconTexts> read = ReadIconTexts(after, shelf, last);
    for (int icon = 0; icon < last; ++icon)
        for (int key = 0; key < kIconKeyCount; ++key)
            FUZZ_CHECK(read[icon][key] == expected[icon][key], "icon %d's %s reads \"%s\", not \"%s\" (delete %d of %d)",
                       icon + 1, kIconKeyNames[key], read[icon][key].c_str(), expected[icon][key].c_str(), deleted, last);
    FUZZ_CHECK(Untouched(after, shelf, deleted, last) == Untouched(before, shelf, deleted, last),
               "a line the delete had no business with changed or moved");
    return 0;
}
