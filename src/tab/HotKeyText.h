// Reading a shelf's hot key text, such as "Ctrl+Alt+1". Plain text: the
// text comes from the settings file, so nothing here trusts its length or form.
#pragma once

// The modifier bits, as RegisterHotKey takes them.
constexpr unsigned kHotKeyAlt = 0x1;
constexpr unsigned kHotKeyControl = 0x2;
constexpr unsigned kHotKeyShift = 0x4;
constexpr unsigned kHotKeyWin = 0x8;

struct HotKey {
    unsigned modifiers = 0;
    unsigned virtualKey = 0;  // the system's virtual-key code
};

// Modifiers out of Ctrl, Alt, Shift and Win joined by "+", then one key: a
// letter, a digit, F1 to F24, Space, Home, End, Insert, PageUp or PageDown.
// Any letter case; blanks around the parts are allowed. At least one of
// Ctrl, Alt and Win is required, and no modifier may come twice. False, with
// key untouched, for any other text.
bool ParseHotKey(const char* text, HotKey& key);
