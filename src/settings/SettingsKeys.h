// The keys of the settings file. Patterns take the shelf number first and,
// for icon keys, the icon number second; both count from 1.
#pragma once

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

// Every key of a shelf's icons begins with this.
constexpr char kShelfIconsPrefix[] = "tuckrack.shelf%d.icon";
constexpr char kIconCommandKey[] = "tuckrack.shelf%d.icon%d.command:";
constexpr char kIconParamsKey[] = "tuckrack.shelf%d.icon%d.params:";
constexpr char kIconImageKey[] = "tuckrack.shelf%d.icon%d.image:";
constexpr char kIconRolloverKey[] = "tuckrack.shelf%d.icon%d.rollover:";
constexpr char kIconTooltipKey[] = "tuckrack.shelf%d.icon%d.tooltip:";

constexpr int kDefaultAlpha = 160;
constexpr int kDefaultIconSize = 32;

// A key with its numbers filled in, for the host's read and write
// functions: KeyText(kShelfXKey, shelf), KeyText(kIconCommandKey, shelf, icon).
class KeyText {
public:
    KeyText(const char* pattern, int shelf) { FormatText(text_, pattern, shelf); }
    KeyText(const char* pattern, int shelf, int icon) { FormatText(text_, pattern, shelf, icon); }
    operator const char*() const { return text_; }

private:
    char text_[kLineSize];
};
