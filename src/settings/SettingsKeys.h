// The keys of the settings file, named once for every reader and writer.
// Patterns take the shelf number, counted from 1.
#pragma once

#include <string>

#include "core/Text.h"

constexpr char kSettingsFileName[] = "Tuckrack.rc";

constexpr char kAlphaKey[] = "tuckrack.alpha:";
constexpr char kToggleKey[] = "tuckrack.toggle:";
constexpr char kBorderKey[] = "tuckrack.border:";
constexpr char kDoubleClickKey[] = "tuckrack.dblClick:";

constexpr char kShelfXKey[] = "tuckrack.shelf%d.x:";
constexpr char kShelfYKey[] = "tuckrack.shelf%d.y:";
constexpr char kShelfIconSizeKey[] = "tuckrack.shelf%d.iconSize:";
constexpr char kShelfTransparentKey[] = "tuckrack.shelf%d.transparent:";
constexpr char kShelfAlwaysOnTopKey[] = "tuckrack.shelf%d.alwaysOnTop:";
constexpr char kShelfGlueWindowKey[] = "tuckrack.shelf%d.glueWindow:";
constexpr char kShelfTooltipKey[] = "tuckrack.shelf%d.tooltip:";
constexpr char kShelfMaxWidthKey[] = "tuckrack.shelf%d.maxWidth:";
constexpr char kShelfHotKeyKey[] = "tuckrack.shelf%d.hotKey:";

// Every key of a shelf begins with the prefix and the shelf's number, and
// an icon's key goes on with the icon part, the icon's number, a dot, one of
// the icon key names and a colon: "tuckrack.shelf2.icon3.command:". Numbers
// count from 1 and are written without a leading zero. IconKeyText
// (SettingsLines.h) builds such a key and ParseIconKey reads one.
constexpr char kShelfPrefix[] = "tuckrack.shelf";
constexpr char kIconPart[] = ".icon";

// The keys of an icon, in the order they are read, moved and removed.
enum class IconKeyName { Command, Params, Image, Rollover, Tooltip };
constexpr int kIconKeyCount = 5;
constexpr const char* kIconKeyNames[kIconKeyCount] = {"command", "params", "image", "rollover", "tooltip"};

// The beginning every key of the shelf's icons has: "tuckrack.shelf<shelf>.icon".
inline std::string ShelfIconsPrefix(int shelf) { return kShelfPrefix + std::to_string(shelf) + kIconPart; }

constexpr int kDefaultAlpha = 160;
constexpr int kDefaultIconSize = 32;

// A key with its numbers filled in: KeyText(kShelfXKey, shelf).
class KeyText {
public:
    KeyText(const char* pattern, int shelf) { FormatText(text_, pattern, shelf); }
    operator const char*() const { return text_; }

private:
    char text_[kLineSize];
};
