/*
 * Checks how the keyboard moves the focus among a panel's icons, by steps and by typed names.
 * TypeAhead collects keys by their times into a text, and FindTyped turns such a text and the
 * current position into the next one; kNoFocus stands for no position.
 */
#include <gtest/gtest.h>

#include "panel/KeyboardFocus.h"

namespace {

// A position past the end is brought back into range: Previous from 9 of 3 gives 2. With no focus,
// Next starts at 0.
TEST(KeyboardFocus, StepsStopAtTheEnds) {
    const struct {
        int current, count;
        FocusStep step;
        int expected;
    } cases[] = {
        {0, 5, FocusStep::Next, 1},     {4, 5, FocusStep::Next, 4},     {2, 5, FocusStep::Previous, 1},
        {0, 5, FocusStep::Previous, 0}, {3, 5, FocusStep::First, 0},    {1, 5, FocusStep::Last, 4},
        {0, 1, FocusStep::Next, 0},     {0, 0, FocusStep::Next, kNoFocus}, {kNoFocus, 3, FocusStep::Next, 0},
        {9, 3, FocusStep::Previous, 2},
    };
    for (const auto& c : cases)
        EXPECT_EQ(StepFocus(c.current, c.count, c.step), c.expected)
            << "from " << c.current << " of " << c.count << " step " << static_cast<int>(c.step);
}

// One letter, even repeated, searches from after the current name and wraps, so "nn" from 0 finds
// 4. Longer text starts at the current name, so typing on does not leave a name that still
// matches. Case is ignored.
TEST(KeyboardFocus, TypedTextFindsTheNextNameThatStartsWithIt) {
    const char* names[] = {"Notepad", "Registry Editor", "regedit copy", "Wine configuration", "notes", "Recycle"};
    const int count = 6;
    const struct {
        int current;
        const char* typed;
        int expected;
    } cases[] = {
        {0, "r", 1},     {1, "r", 2},     {2, "r", 5},     {5, "r", 1},         {0, "re", 1},
        {1, "reg", 1},   {1, "regE", 2},  {1, "rec", 5},   {0, "no", 0},        {0, "not", 0},
        {0, "notes", 4},  {0, "nn", 4},    {4, "nnn", 0},   {0, "w", 3},         {0, "x", kNoFocus},
        {kNoFocus, "n", 0}, {3, "WINE", 3}, {0, "", kNoFocus},
    };
    for (const auto& c : cases)
        EXPECT_EQ(FindTyped(names, count, c.current, c.typed), c.expected)
            << "'" << c.typed << "' from " << c.current;
    EXPECT_EQ(FindTyped(names, 0, 0, "n"), kNoFocus);
}

TEST(KeyboardFocus, TextTypedWithinASecondJoins) {
    TypeAhead typed;
    typed.Type('r', 1000);
    typed.Type('e', 1500);
    // The pause counts from the previous key, not the first: exactly 1000 ms still joins, 1001
    // below does not.
    typed.Type('g', 2500);
    EXPECT_STREQ(typed.Text(), "reg");
    typed.Type('n', 3501);
    EXPECT_STREQ(typed.Text(), "n") << "a pause of more than a second starts anew";
    typed.Type('o', 3600);
    EXPECT_STREQ(typed.Text(), "no");
    // The millisecond clock wraps.
    typed.Reset();
    typed.Type('a', 0xFFFFFF00u);
    // Unsigned subtraction gives 0x110, or 272 ms, across the wrap.
    typed.Type('b', 0x00000010u);
    EXPECT_STREQ(typed.Text(), "ab");
    typed.Reset();
    for (int n = 0; n < 200; ++n) typed.Type('z', 5000);
    // Further keys are dropped at the limit, and the text stays terminated.
    EXPECT_EQ(strlen(typed.Text()), TypeAhead::kMaxLength);
}

}  // namespace
