// Reading the words of a broadcast command. Plain text functions: the
// texts come from anywhere on the host's broadcast, so nothing here trusts
// their length or form.
#pragma once

// The whole number at the start of text in the manner of atoi (blanks, a
// sign, digits; no digits give 0), held to the range of an int instead of
// overflowing.
int LeadingNumber(const char* text);

// True when text holds exactly one whole number (blanks around it allowed)
// that fits an int; it goes to number.
bool WholeNumber(const char* text, int& number);

// When word is "@" and the plugin's name (any letter case) followed by a
// command word, the command word; otherwise null.
const char* CommandWordOf(const char* word, const char* pluginName);

// The commands the tabs obey, in the order they are tried.
enum class TabCommand {
    None,
    About,
    ToggleTransparency,
    ToggleAlwaysOnTop,
    TogglePlugins,
    ToggleGlueToEdge,
    ToggleMaxWidth,
    ToggleAllowTip,
    ToggleBorder,
    ToggleDouble,
    Redraw,
    Size16,
    Size32,
    Size48,
    Size64,
    EditSettings,
    Focus,
    Icon,  // the word begins with "Icon", letter case counting
};

TabCommand LookUpCommand(const char* commandWord);
