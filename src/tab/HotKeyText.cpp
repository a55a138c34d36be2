/*
 * Turns a text such as "Ctrl+Alt+1" into modifier bits and a virtual-key code. ParseHotKey walks
 * the text from plus to plus, and TakePart trims and lower-cases each piece into a small buffer. A
 * piece with a plus after it must pass ModifierOf, the last one KeyOf. The first piece that does
 * not fit ends the parse, and the caller's HotKey is written only once the whole text has passed.
 */
#include "tab/HotKeyText.h"

#include <cctype>
#include <cstring>

namespace {

// Virtual-key codes of the keys a hot key may end in.
constexpr unsigned kKeySpace = 0x20;
constexpr unsigned kKeyPageUp = 0x21;
constexpr unsigned kKeyPageDown = 0x22;
constexpr unsigned kKeyEnd = 0x23;
constexpr unsigned kKeyHome = 0x24;
constexpr unsigned kKeyInsert = 0x2D;
constexpr unsigned kKeyF1 = 0x70;
constexpr int kHighestFunctionKey = 24;

// A part is never longer than the longest word it could be.
constexpr size_t kPartSize = 16;

struct NamedKey {
    const char* name;
    unsigned code;
};

constexpr NamedKey kModifiers[] = {
    {"ctrl", kHotKeyControl}, {"alt", kHotKeyAlt}, {"shift", kHotKeyShift}, {"win", kHotKeyWin}};
constexpr NamedKey kNamedKeys[] = {{"space", kKeySpace},   {"home", kKeyHome},         {"end", kKeyEnd},
                                   {"insert", kKeyInsert}, {"pageup", kKeyPageUp}, {"pagedown", kKeyPageDown}};

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

// Only part is lower-cased here, so word must be in lower case already, as the names in both
// tables are. Both must end together: "page" does not match "pageup".
bool SameWord(const char* part, const char* word) {
    for (; *part && *word; ++part, ++word)
        if (tolower(static_cast<unsigned char>(*part)) != *word) return false;
    return *part == '\0' && *word == '\0';
}

// The part between begin and end without its blanks, lower-cased; false when
// it is empty or longer than any word.
bool TakePart(const char* begin, const char* end, char (&part)[kPartSize]) {
    while (begin < end && IsBlank(*begin)) ++begin;
    while (end > begin && IsBlank(end[-1])) --end;
    size_t length = static_cast<size_t>(end - begin);
    // One place is kept for the closing null, so a part holds at most 15 characters.
    if (length == 0 || length >= kPartSize) return false;
    for (size_t n = 0; n < length; ++n) part[n] = static_cast<char>(tolower(static_cast<unsigned char>(begin[n])));
    part[length] = '\0';
    return true;
}

bool ModifierOf(const char* part, unsigned& bit) {
    for (const NamedKey& modifier : kModifiers)
        if (SameWord(part, modifier.name)) {
            bit = modifier.code;
            return true;
        }
    return false;
}

bool FunctionKeyOf(const char* part, unsigned& code) {
    if (part[0] != 'f' || !isdigit(static_cast<unsigned char>(part[1]))) return false;
    // No leading zero: "f0" and "f01" are no keys.
    if (part[1] == '0') return false;
    int number = 0;
    for (const char* digit = part + 1; *digit; ++digit) {
        if (!isdigit(static_cast<unsigned char>(*digit))) return false;
        number = number * 10 + (*digit - '0');
        // Checked after each digit, so a long run of digits stops before number can overflow.
        if (number > kHighestFunctionKey) return false;
    }
    // The function keys' codes are consecutive: "f5" gives 0x70 + 4 = 0x74.
    code = kKeyF1 + static_cast<unsigned>(number - 1);
    return true;
}

// Expects a part from TakePart, which is never empty, so part[1] can be read. A lone "f" is the
// letter F; "f1" goes on to FunctionKeyOf.
bool KeyOf(const char* part, unsigned& code) {
    if (part[1] == '\0' && isalnum(static_cast<unsigned char>(part[0]))) {
        // Letters and digits are their own upper-case characters.
        code = static_cast<unsigned>(toupper(static_cast<unsigned char>(part[0])));
        return true;
    }
    for (const NamedKey& named : kNamedKeys)
        if (SameWord(part, named.name)) {
            code = named.code;
            return true;
        }
    return FunctionKeyOf(part, code);
}

}  // namespace

bool ParseHotKey(const char* text, HotKey& key) {
    if (!text) return false;
    unsigned modifiers = 0;
    const char* begin = text;
    for (;;) {
        const char* plus = strchr(begin, '+');
        const char* end = plus ? plus : begin + strlen(begin);
        char part[kPartSize];
        if (!TakePart(begin, end, part)) return false;
        if (!plus) {
            unsigned code = 0;
            if (!KeyOf(part, code)) return false;
            // Shift alone is not enough: "Shift+A" arrives with 0x4 and is refused, as is a bare
            // "F5" with 0.
            if (!(modifiers & (kHotKeyControl | kHotKeyAlt | kHotKeyWin))) return false;
            key.modifiers = modifiers;
            key.virtualKey = code;
            return true;
        }
        unsigned bit = 0;
        // A bit already set means a repeated modifier, as in "Ctrl+Ctrl+A".
        if (!ModifierOf(part, bit) || (modifiers & bit)) return false;
        modifiers |= bit;
        // After a closing plus, as in "Ctrl+", this is the end of the text, and TakePart refuses
        // the empty part.
        begin = plus + 1;
    }
}
