#include "core/CommandText.h"

#include <cctype>
#include <climits>
#include <cstdio>
#include <cstring>

namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' || c == '\f'; }

bool OnlyBlanks(const char* text) {
    if (!text) return true;
    while (IsBlank(*text)) ++text;
    return *text == '\0';
}

bool EqualIgnoringCase(const char* a, const char* b) {
    for (; *a && *b; ++a, ++b)
        if (tolower(static_cast<unsigned char>(*a)) != tolower(static_cast<unsigned char>(*b))) return false;
    return *a == *b;
}

// Reads [sign] digits at text; false when there are no digits. A number
// past the range of an int is held to its end, and fits says so.
bool ReadNumber(const char*& text, int& number, bool& fits) {
    bool negative = false;
    if (*text == '+' || *text == '-') negative = *text++ == '-';
    if (!isdigit(static_cast<unsigned char>(*text))) return false;
    // Digits past the range of an int are still read, but the value stops
    // growing: a digit more than that is too large whatever it is, and must
    // not come out as a number in range (2147483648 followed by digits read
    // as -2147483648 once its sign was applied).
    long long value = 0;
    bool tooLarge = false;
    for (; isdigit(static_cast<unsigned char>(*text)); ++text) {
        if (value <= INT_MAX)
            value = value * 10 + (*text - '0');
        else
            tooLarge = true;
    }
    if (negative) value = -value;
    fits = !tooLarge && value >= INT_MIN && value <= INT_MAX;
    number = value > INT_MAX ? INT_MAX : value < INT_MIN ? INT_MIN : static_cast<int>(value);
    return true;
}

}  // namespace

int LeadingNumber(const char* text) {
    if (!text) return 0;
    while (IsBlank(*text)) ++text;
    int number = 0;
    bool fits = true;
    return ReadNumber(text, number, fits) ? number : 0;
}

bool WholeNumber(const char* text, int& number) {
    if (!text) return false;
    while (IsBlank(*text)) ++text;
    int value = 0;
    bool fits = true;
    // A number that had to be held to the range of an int was not one.
    if (!ReadNumber(text, value, fits) || !fits) return false;
    while (IsBlank(*text)) ++text;
    if (*text) return false;
    number = value;
    return true;
}

bool WholeNumbers(const char* text, int* numbers, int count) {
    if (!text || !numbers || count < 0) return false;
    const char* const start = text;
    for (int n = 0; n < count; ++n) {
        while (IsBlank(*text)) ++text;
        int value = 0;
        bool fits = true;
        if (!ReadNumber(text, value, fits) || !fits) return false;
        // Numbers stand apart: "1-2" is no two numbers.
        if (*text && !IsBlank(*text)) return false;
    }
    while (IsBlank(*text)) ++text;
    if (*text) return false;
    // Read again now that all are known good, so a refusal leaves numbers alone.
    const char* again = start;
    for (int n = 0; n < count; ++n) {
        while (IsBlank(*again)) ++again;
        bool fits = true;
        ReadNumber(again, numbers[n], fits);
    }
    return true;
}

bool CarriesOutOnce(const char* number, const char* rest, int ownShelf) {
    if (!OnlyBlanks(rest)) return false;
    int shelf = 0;
    if (!OnlyBlanks(number) && !WholeNumber(number, shelf)) return false;
    return shelf == 0 ? ownShelf == 1 : shelf == ownShelf;
}

const char* CommandWordOf(const char* word, const char* pluginName) {
    if (!word || !pluginName || word[0] != '@') return nullptr;
    size_t length = strlen(pluginName);
    for (size_t n = 0; n < length; ++n)
        if (tolower(static_cast<unsigned char>(word[1 + n])) != tolower(static_cast<unsigned char>(pluginName[n])))
            return nullptr;
    return word + 1 + length;
}

bool NamesCommand(const char* firstWord, const char* pluginName, const char* commandWord, Addressing addressing) {
    if (!firstWord || !commandWord || !*commandWord) return false;
    if (addressing == Addressing::HostWord) return EqualIgnoringCase(firstWord, commandWord);
    const char* word = CommandWordOf(firstWord, pluginName);
    if (!word) return false;
    const bool exact = addressing == Addressing::IconWord || addressing == Addressing::IconNumbersWord;
    return exact ? strcmp(word, commandWord) == 0 : EqualIgnoringCase(word, commandWord);
}

bool FormatCommand(char* text, size_t size, const char* pluginName, const char* word, int shelf,
                   std::initializer_list<int> numbers) {
    if (!text || size == 0) return false;
    text[0] = '\0';
    if (!pluginName || !word) return false;
    int used = snprintf(text, size, "@%s%s %d", pluginName, word, shelf);
    for (int number : numbers) {
        if (used < 0 || static_cast<size_t>(used) >= size) break;
        const int more = snprintf(text + used, size - used, " %d", number);
        used = more < 0 ? -1 : used + more;
    }
    if (used >= 0 && static_cast<size_t>(used) < size) return true;
    text[0] = '\0';
    return false;
}
