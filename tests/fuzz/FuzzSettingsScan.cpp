// The count scan and the line edits over any bytes a settings file may
// hold, against a plain reading of the same lines.
#include <fuzzer/FuzzedDataProvider.h>

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "FuzzCheck.h"
#include "settings/SettingsKeys.h"
#include "settings/SettingsLines.h"
#include "settings/SettingsText.h"

namespace {

// The file cut after each newline and wherever a piece reaches maxLength.
std::vector<std::string> Pieces(const std::string& text, size_t maxLength) {
    std::vector<std::string> pieces;
    std::string piece;
    for (char c : text) {
        piece.push_back(c);
        if (c == '\n' || piece.size() == maxLength) {
            pieces.push_back(piece);
            piece.clear();
        }
    }
    if (!piece.empty()) pieces.push_back(piece);
    return pieces;
}

bool BeginsWith(const std::string& text, const std::string& prefix) { return text.compare(0, prefix.size(), prefix) == 0; }

// One scratch file per process, written afresh for each input.
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzedDataProvider input(data, size);
    const std::string keyStart = input.ConsumeRandomLengthString(12);
    const std::string keyEnd = input.ConsumeRandomLengthString(12);
    const std::string dropPrefix = input.ConsumeRandomLengthString(12);
    const std::string text = input.ConsumeRemainingBytesAsString();

    // Keys keyStart + n + keyEnd, as the plugin counts shelves and icons.
    const auto keyOf = [&](int n) { return n > 100000 ? std::string() : keyStart + std::to_string(n) + keyEnd; };
    const std::vector<std::string> countPieces = Pieces(text, std::string::npos);
    int expected = 0;
    for (;;) {
        const std::string key = keyOf(expected + 1);
        if (key.empty()) break;
        bool found = false;
        for (const std::string& piece : countPieces) found = found || BeginsWith(piece, key);
        if (!found) break;
        ++expected;
    }
    const int count = CountNumberedKeys(SplitLines(text), keyOf);
    FUZZ_CHECK(count == expected, "CountNumberedKeys gave %d, the pieces hold %d", count, expected);

    // The lines keep every byte, and a removal keeps every other line whole.
    SettingsLines lines = SplitLines(text);
    FUZZ_CHECK(lines == Pieces(text, std::string::npos), "SplitLines cut the file elsewhere than after LF");
    FUZZ_CHECK(JoinLines(lines) == text, "the lines do not give back the file");
    std::string kept;
    for (const std::string& line : lines)
        if (dropPrefix.empty() || !BeginsWith(line, dropPrefix)) kept += line;
    RemoveLines(lines, [&](const std::string& line) { return !dropPrefix.empty() && BeginsWith(line, dropPrefix); });
    FUZZ_CHECK(JoinLines(lines) == kept, "RemoveLines kept %zu bytes, %zu expected", JoinLines(lines).size(), kept.size());

    // A delete of icon 1 of shelf 1 leaves every line that is no icon key of
    // shelf 1 as it was, in its order.
    SettingsLines edited = SplitLines(text);
    DeleteIconLines(edited, 1, 1, 1 + static_cast<int>(expected % 5));
    std::string others, othersAfter;
    IconKeyAt key;
    for (const std::string& line : SplitLines(text))
        if (!ParseIconKey(line, key) || key.shelf != 1) others += line;
    for (const std::string& line : edited)
        if (!ParseIconKey(line, key) || key.shelf != 1) othersAfter += line;
    FUZZ_CHECK(others == othersAfter, "a delete changed a line that is no icon key of its shelf");

    // The lines of a shelf's icons, picked out of the bytes: whole lines, in
    // file order, that begin with the prefix in any letter case. The prefix
    // is a key, so it holds no line end.
    const std::string linePrefix = keyStart.substr(0, keyStart.find('\n'));
    std::string picked;
    for (const std::string& line : Pieces(text, std::string::npos)) {
        bool starts = line.size() >= linePrefix.size();
        for (size_t n = 0; starts && n < linePrefix.size(); ++n)
            starts = tolower(static_cast<unsigned char>(line[n])) == tolower(static_cast<unsigned char>(linePrefix[n]));
        if (starts) picked += line;
    }
    FUZZ_CHECK(LinesStartingWith(text, linePrefix) == picked, "LinesStartingWith picked other lines");
    const int shelf = static_cast<int>(expected) - 1;
    FUZZ_CHECK(IconLinesOfShelf(text, shelf) == LinesStartingWith(text, ShelfIconsPrefix(shelf).c_str()), "the icon lines of shelf %d", shelf);
    return 0;
}
