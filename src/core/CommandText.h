// The words of the plugin's broadcast commands, read and written. Plain
// text functions: the texts come from anywhere on the host's broadcast, so
// nothing here trusts their length or form. Every command the plugin sends
// itself (menus, keys, drags) is written here, by the words the command
// table reads.
#pragma once

#include <cstddef>
#include <initializer_list>

namespace command_word {
constexpr char kAbout[] = "About";
constexpr char kToggleTransparency[] = "ToggleTransparency";
constexpr char kToggleAlwaysOnTop[] = "ToggleAlwaysOnTop";
constexpr char kTogglePlugins[] = "TogglePlugins";
constexpr char kToggleGlueToEdge[] = "ToggleGlueToEdge";
constexpr char kToggleMaxWidth[] = "ToggleMaxWidth";
constexpr char kToggleAllowTip[] = "ToggleAllowTip";
constexpr char kToggleBorder[] = "ToggleBorder";
constexpr char kToggleDouble[] = "ToggleDouble";
constexpr char kRedraw[] = "Redraw";
constexpr char kSize16[] = "Size16";
constexpr char kSize32[] = "Size32";
constexpr char kSize48[] = "Size48";
constexpr char kSize64[] = "Size64";
constexpr char kEditSettings[] = "EditSettings";
constexpr char kFocus[] = "Focus";
constexpr char kNewShelf[] = "NewShelf";
constexpr char kRemoveShelf[] = "RemoveShelf";
constexpr char kIconExecute[] = "IconExecute";
constexpr char kIconDelete[] = "IconDelete";
constexpr char kIconMove[] = "IconMove";
constexpr char kIconMoveToShelf[] = "IconMoveToShelf";
constexpr char kIconEdit[] = "IconEdit";
constexpr char kUndo[] = "Undo";
// The host's own words, which every plugin hears.
constexpr char kShowPlugins[] = "@BBShowPlugins";
constexpr char kHidePlugins[] = "@BBHidePlugins";
}  // namespace command_word

// The text of one of the plugin's commands: "@", the plugin's name and the
// word, then the shelf and the numbers, one blank before each. At most size
// bytes with the end; a text that would not fit is left empty and gives false.
bool FormatCommand(char* text, size_t size, const char* pluginName, const char* word, int shelf,
                   std::initializer_list<int> numbers = {});

template <size_t N>
bool FormatCommand(char (&text)[N], const char* pluginName, const char* word, int shelf,
                   std::initializer_list<int> numbers = {}) {
    return FormatCommand(text, N, pluginName, word, shelf, numbers);
}

// The whole number at the start of text in the manner of atoi (blanks, a
// sign, digits; no digits give 0), held to the range of an int instead of
// overflowing.
int LeadingNumber(const char* text);

// True when text holds exactly one whole number (blanks around it allowed)
// that fits an int; it goes to number.
bool WholeNumber(const char* text, int& number);

// True when text holds exactly count whole numbers, each fitting an int,
// with blanks between and around them; they go to numbers.
bool WholeNumbers(const char* text, int* numbers, int count);

// When word is "@" and the plugin's name (any letter case) followed by a
// command word, the command word; otherwise null.
const char* CommandWordOf(const char* word, const char* pluginName);

// How a broadcast names a command. The second word of every command is the
// shelf number: that shelf's tab obeys, or every tab when it is 0 or absent.
enum class Addressing {
    HostWord,     // the host's own word, such as "@BBShowPlugins", in any letter case
    PluginWord,   // "@", the plugin's name and the word, in any letter case
    OneShelfWord, // as PluginWord, but only the shelf named obeys: 0 names none
    OnceWord,     // as PluginWord, for what must happen once however many tabs
                  // hear it: see CarriesOutOnce
    IconWord,     // "@", the name in any case and the word exactly; then one
                  // whole number, the icon's position, or the command names no icon
    IconNumbersWord, // as IconWord, but only the shelf named, by a whole number, obeys,
                     // and a fixed count of whole numbers follows
};

// For a OnceWord command, with the broadcast's second word and the text
// after it: whether the tab of ownShelf carries it out. The shelf named
// does, or shelf 1 when the number is 0 or absent; a second word that is no
// whole number, or anything after it, names no shelf.
bool CarriesOutOnce(const char* number, const char* rest, int ownShelf);

// Whether a broadcast's first word names the command word under its addressing.
bool NamesCommand(const char* firstWord, const char* pluginName, const char* commandWord, Addressing addressing);

// The first row of a command table whose word and addressing the first word
// names, or null. A row is anything with a word and an addressing.
template <typename Row, size_t N>
const Row* FindCommand(const Row (&rows)[N], const char* firstWord, const char* pluginName) {
    for (const Row& row : rows)
        if (NamesCommand(firstWord, pluginName, row.word, row.addressing)) return &row;
    return nullptr;
}
