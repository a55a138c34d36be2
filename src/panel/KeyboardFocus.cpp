/*
 * Moves a focus position by a step or by typed text. TypeAhead gathers characters into a
 * terminated string, and FindTyped looks for a name that begins with such a string. The two
 * functions keep no state, so the caller holds the current position.
 */
#include "panel/KeyboardFocus.h"

#include <cctype>
#include <cstring>

namespace {

bool StartsWith(const char* name, const char* prefix, size_t length) {
    if (!name) return false;
    for (size_t n = 0; n < length; ++n) {
        if (!name[n]) return false;
        if (tolower(static_cast<unsigned char>(name[n])) != tolower(static_cast<unsigned char>(prefix[n])))
            return false;
    }
    return true;
}

bool OneCharacterRepeated(const char* text, size_t length) {
    for (size_t n = 1; n < length; ++n)
        if (tolower(static_cast<unsigned char>(text[n])) != tolower(static_cast<unsigned char>(text[0])))
            return false;
    return true;
}

}  // namespace

int StepFocus(int current, int count, FocusStep step) {
    if (count <= 0) return kNoFocus;
    int next = current;
    switch (step) {
        case FocusStep::Previous: next = current - 1; break;
        case FocusStep::Next: next = current + 1; break;
        case FocusStep::First: next = 0; break;
        case FocusStep::Last: next = count - 1; break;
    }
    // From kNoFocus, Next gives 0 and Previous gives -2, which becomes 0 here too.
    if (next < 0) return 0;
    if (next >= count) return count - 1;
    return next;
}

void TypeAhead::Type(char character, unsigned time) {
    // Unsigned subtraction survives the clock's wrap: from 0xFFFFFFF0 to 0x10 is 32 ms.
    if (length_ > 0 && time - last_ > kJoinMilliseconds) length_ = 0;
    last_ = time;
    // A full buffer drops the character, but its time still counts for the next pause.
    if (length_ < kMaxLength) text_[length_++] = character;
    text_[length_] = '\0';
}

void TypeAhead::Reset() {
    length_ = 0;
    text_[0] = '\0';
}

int FindTyped(const char* const* names, int count, int current, const char* typed) {
    if (!names || !typed || count <= 0) return kNoFocus;
    size_t length = strlen(typed);
    if (length == 0) return kNoFocus;
    bool movesOn = OneCharacterRepeated(typed, length);
    if (movesOn) length = 1;
    // When moving on, current itself is tried last: from 1 of 3 the order is 2, 0, 1.
    int start = current < 0 || current >= count ? 0 : (movesOn ? current + 1 : current);
    for (int step = 0; step < count; ++step) {
        int position = (start + step) % count;
        if (StartsWith(names[position], typed, length)) return position;
    }
    return kNoFocus;
}
