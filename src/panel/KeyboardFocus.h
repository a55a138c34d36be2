// Where the keyboard focus of a panel goes: steps along the icons and the
// search by typed text that list views have. Plain functions of positions.
#pragma once

#include <cstddef>

// No icon has the focus.
constexpr int kNoFocus = -1;

enum class FocusStep { Previous, Next, First, Last };

// The position a step leads to from current among count icons; a step past
// either end stays at the end. kNoFocus when there are no icons.
int StepFocus(int current, int count, FocusStep step);

// Text typed within kJoinMilliseconds of the previous character joins it;
// after a longer pause it starts anew.
class TypeAhead {
public:
    static constexpr unsigned kJoinMilliseconds = 1000;
    static constexpr size_t kMaxLength = 63;

    // time is a millisecond clock that may wrap.
    void Type(char character, unsigned time);
    void Reset();
    const char* Text() const { return text_; }

private:
    char text_[kMaxLength + 1] = {};
    size_t length_ = 0;
    unsigned last_ = 0;
};

// The position of the icon that typed selects, among count names, from
// current: the first, after current and wrapping round, whose name starts
// with typed, without regard to letter case. A single character, or one
// character typed again and again, moves on from current; a longer text may
// stay on current while it still matches. kNoFocus when nothing matches.
int FindTyped(const char* const* names, int count, int current, const char* typed);
