/*
 * Checks that hot key text becomes a set of modifier bits and one virtual key code, or is refused
 * as a whole. One table lists accepted spellings with their results, the other lists refused ones
 * and confirms that the modifiers stay as they were.
 */
#include <gtest/gtest.h>

#include "tab/HotKeyText.h"

namespace {

constexpr unsigned C = kHotKeyControl, A = kHotKeyAlt, S = kHotKeyShift, W = kHotKeyWin;

// Case, blanks around the plus signs and the order of modifiers do not matter. Letters are
// reported in upper case, and function keys count up from F1 at 0x70, so F24 is 0x70 + 23 = 0x87.
TEST(HotKeyText, ReadsModifiersAndOneKey) {
    const struct {
        const char* text;
        unsigned modifiers, key;
    } cases[] = {
        {"Ctrl+Alt+1", C | A, '1'},      {"ctrl+alt+2", C | A, '2'},     {"CTRL+SHIFT+Q", C | S, 'Q'},
        {"Win+z", W, 'Z'},               {"Alt+F1", A, 0x70},            {"Alt+f24", A, 0x87},
        {"Ctrl+F12", C, 0x7B},           {"Alt+Space", A, 0x20},         {"Ctrl+Home", C, 0x24},
        {"Ctrl+End", C, 0x23},           {"Ctrl+Insert", C, 0x2D},       {"Ctrl+PageUp", C, 0x21},
        {"ctrl+pagedown", C, 0x22},      {" Ctrl + Alt + 0 ", C | A, '0'}, {"Shift+Win+Ctrl+Alt+9", C | A | S | W, '9'},
    };
    for (const auto& c : cases) {
        HotKey key;
        // ASSERT ends the test here, since the fields mean nothing after a failed parse.
        ASSERT_TRUE(ParseHotKey(c.text, key)) << c.text;
        EXPECT_EQ(key.modifiers, c.modifiers) << c.text;
        EXPECT_EQ(key.virtualKey, c.key) << c.text;
    }
}

// Exactly one key must come last, after at least one modifier, and Shift alone is not enough.
// Repeated modifiers, empty parts and function numbers outside 1 to 24 or with a leading zero are
// refused.
TEST(HotKeyText, RefusesWhatIsNoHotKey) {
    const char* cases[] = {
        "",           "1",          "Shift+1",     "Ctrl",        "Ctrl+",       "+1",         "Ctrl++1",
        "Ctrl+Alt",   "Ctrl+12",    "Ctrl+F0",     "Ctrl+F25",    "Ctrl+F01",    "Ctrl+F1x",   "Ctrl+Ctrl+1",
        "Ctrl+1+Alt", "Control+1",  "Ctrl+Esc",    "Ctrl+!",      "Ctrl+Page Up", "Ctrl+Alt+1+", "Ctrl+\xE9",
        "Ctrl+F999999999999", "Ctrl+ThisWordIsFarTooLongForAnyKey",
    };
    for (const char* text : cases) {
        HotKey key;
        key.modifiers = 77;
        EXPECT_FALSE(ParseHotKey(text, key)) << text;
        EXPECT_EQ(key.modifiers, 77u) << "left untouched: " << text;
    }
    HotKey key;
    EXPECT_FALSE(ParseHotKey(nullptr, key));
}

}  // namespace
