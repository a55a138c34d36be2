// Texts from the settings file and the keyboard: hot keys, image texts and
// typed search text, each within its bounds and as documented.
#include <fuzzer/FuzzedDataProvider.h>

#include <climits>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "FuzzCheck.h"
#include "icons/IconImages.h"
#include "panel/KeyboardFocus.h"
#include "tab/HotKeyText.h"

namespace {

// An exact-size copy, so that a read past its terminator is a reported overflow.
std::unique_ptr<char[]> Exact(const std::string& text) {
    // The extra byte takes the terminator that c_str() supplies. Zero bytes inside the text are
    // copied too, so a reader of C strings sees the text up to the first of them.
    std::unique_ptr<char[]> copy(new char[text.size() + 1]);
    memcpy(copy.get(), text.c_str(), text.size() + 1);
    return copy;
}

// Accepts letters, digits, F1 to F24 from 0x70 on, 0x20 to 0x24 and 0x2D. The set has to match
// KeyName: a code allowed here without a name there would be written out as a raw character.
bool KeyAllowed(unsigned code) {
    return (code >= 'A' && code <= 'Z') || (code >= '0' && code <= '9') || (code >= 0x70 && code < 0x70 + 24) ||
           (code >= 0x20 && code <= 0x24) || code == 0x2D;
}

// The inverse of the parser's key names: 0x70 gives F1 and 0x87 gives F24 (0x17 + 1). Letters and
// digits have their own character as key code, so they fall through to the last line.
std::string KeyName(unsigned code) {
    if (code >= 0x70 && code < 0x70 + 24) return "F" + std::to_string(code - 0x70 + 1);
    switch (code) {
        case 0x20: return "Space";
        case 0x21: return "PageUp";
        case 0x22: return "PageDown";
        case 0x23: return "End";
        case 0x24: return "Home";
        case 0x2D: return "Insert";
    }
    return std::string(1, static_cast<char>(code));
}

void CheckHotKey(const std::string& text) {
    HotKey key;
    // Marks that no accepted text can give: 0xABCD has bits above the four modifier bits, and
    // 0x1234 is no allowed key. They show a refused text that wrote to the key as well as an
    // accepted one that left a field unset.
    key.modifiers = 0xABCD;
    key.virtualKey = 0x1234;
    auto copy = Exact(text);
    if (!ParseHotKey(copy.get(), key)) {
        FUZZ_CHECK(key.modifiers == 0xABCD && key.virtualKey == 0x1234, "a refused hot key text changed the key");
        return;
    }
    FUZZ_CHECK((key.modifiers & ~0xFu) == 0, "modifiers %#x", key.modifiers);
    // Shift alone does not count, so a text such as "Shift+A" has to be refused.
    FUZZ_CHECK(key.modifiers & (kHotKeyControl | kHotKeyAlt | kHotKeyWin), "\"%s\" needs Ctrl, Alt or Win", text.c_str());
    FUZZ_CHECK(KeyAllowed(key.virtualKey), "\"%s\" gave key %#x", text.c_str(), key.virtualKey);
    // Written out again the way a user writes it, it reads the same.
    std::string again;
    if (key.modifiers & kHotKeyControl) again += "Ctrl+";
    if (key.modifiers & kHotKeyAlt) again += "Alt+";
    if (key.modifiers & kHotKeyShift) again += "Shift+";
    if (key.modifiers & kHotKeyWin) again += "Win+";
    again += KeyName(key.virtualKey);
    HotKey reread;
    FUZZ_CHECK(ParseHotKey(again.c_str(), reread) && reread.modifiers == key.modifiers &&
                   reread.virtualKey == key.virtualKey,
               "\"%s\" read back from \"%s\" differs", again.c_str(), text.c_str());
}

// Works out the expected file and index from the text itself and compares them with what
// SplitImageText gave. Both sides stop at the first zero byte, so a comma behind one counts for
// neither.
void CheckImageText(const std::string& text) {
    auto copy = Exact(text);
    const ImageText image = SplitImageText(copy.get());
    const char* whole = text.c_str();
    const char* comma = strchr(whole, ',');
    const size_t length = comma ? static_cast<size_t>(comma - whole) : strlen(whole);
    // strnlen stops at the end of the array, so a name without a terminator is reported instead of
    // read past.
    FUZZ_CHECK(strnlen(image.file, sizeof(image.file)) < sizeof(image.file), "the file name is not ended");
    // A name as long as the array leaves no room for the terminator, so it counts as too long as
    // well. Such a name must come back empty, and its index is not looked at.
    if (length >= sizeof(image.file)) {
        FUZZ_CHECK(image.file[0] == '\0', "a file name of %zu characters was cut to fit", length);
        return;
    }
    FUZZ_CHECK(std::string(image.file) == std::string(whole, length), "the file is the text before the comma");
    long long index = 0;
    if (comma) {
        // Text that is no number gives 0, and a number outside int is held at the nearest limit:
        // ",99999999999" expects 2147483647.
        index = strtoll(comma + 1, nullptr, 10);
        index = index > INT_MAX ? INT_MAX : index < INT_MIN ? INT_MIN : index;
    }
    FUZZ_CHECK(image.index == index, "index %d for \"%s\", %lld expected", image.index, whole, index);
}

void CheckTyping(FuzzedDataProvider& input) {
    std::vector<std::string> names;
    const int count = input.ConsumeIntegralInRange<int>(0, 12);
    for (int n = 0; n < count; ++n) names.push_back(input.ConsumeRandomLengthString(12));
    std::vector<const char*> pointers;
    // The pointers are taken once names is full, because a growing vector moves its strings and
    // would leave them dangling.
    for (const std::string& name : names) pointers.push_back(name.c_str());
    TypeAhead typed;
    unsigned time = input.ConsumeIntegral<unsigned>();
    // The start may lie outside the icons on either side, down to -2 and up to count + 1, so both
    // searches below must cope with such a position.
    int current = input.ConsumeIntegralInRange<int>(-2, count + 1);
    for (int key = 0; key < 100 && input.remaining_bytes() > 0; ++key) {
        if (input.ConsumeIntegralInRange<int>(0, 15) == 0) typed.Reset();
        const char character = input.ConsumeIntegral<char>();
        // The clock starts anywhere in the unsigned range, so it may wrap to 0 between two keys.
        time += input.ConsumeIntegralInRange<unsigned>(0, 1500);
        typed.Type(character, time);
        FUZZ_CHECK(strlen(typed.Text()) <= TypeAhead::kMaxLength, "the typed text outgrew its buffer");
        const int found = FindTyped(pointers.data(), count, current, typed.Text());
        FUZZ_CHECK(found == kNoFocus || (found >= 0 && found < count), "FindTyped gave %d of %d", found, count);
        if (found != kNoFocus) {
            const size_t length = strlen(typed.Text());
            FUZZ_CHECK(length == 0 || strncasecmp(names[found].c_str(), typed.Text(), 1) == 0,
                       "the icon found starts with another letter");
            // The next key searches on from the icon found, while the result of StepFocus below is
            // checked but not carried over.
            current = found;
        }
        const int step = StepFocus(current, count, static_cast<FocusStep>(input.ConsumeIntegralInRange<int>(0, 3)));
        FUZZ_CHECK(count == 0 ? step == kNoFocus : step >= 0 && step < count, "a step left the icons: %d", step);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzedDataProvider input(data, size);
    CheckHotKey(input.ConsumeRandomLengthString(64));
    CheckImageText(input.ConsumeRandomLengthString(400));
    CheckTyping(input);
    return 0;
}
