/*
 * Keeps a tab's system-wide hot key in step with its settings text. The key is registered on the
 * tab's window with the shelf number as its id, the number WM_HOTKEY brings back. The tab holds
 * the text last read and whether the system has its key; applying, renumbering and releasing all
 * go by these.
 */
#include "tab/ShelfHotKey.h"

#include "core/PluginState.h"
#include "settings/SettingsKeys.h"
#include "tab/HotKeyText.h"
#include "tab/ShelfTab.h"

namespace {

static_assert(kHotKeyAlt == MOD_ALT && kHotKeyControl == MOD_CONTROL && kHotKeyShift == MOD_SHIFT &&
                  kHotKeyWin == MOD_WIN,
              "the parser's modifier bits are the system's");

// Without it, a key held down would open and close the shelf over and over.
constexpr UINT kNoRepeat = 0x4000;

void Warn(const PluginState& plugin, int shelf, const char* hotKey, const char* format) {
    char text[kLineSize];
    FormatText(text, format, shelf, hotKey);
    MessageBoxA(plugin.hostWindow, text, plugin.name ? plugin.name : info::kName, MB_ICONWARNING | MB_SETFOREGROUND);
}

bool Register(HWND window, int shelf, const HotKey& key) {
    if (RegisterHotKey(window, shelf, key.modifiers | kNoRepeat, key.virtualKey)) return true;
    // Systems before Windows 7 know no repeat flag.
    if (GetLastError() == ERROR_HOTKEY_ALREADY_REGISTERED) return false;
    // Reached after any failure but a key already held; a second failure counts as the answer.
    return RegisterHotKey(window, shelf, key.modifiers, key.virtualKey) != FALSE;
}

}  // namespace

void ApplyShelfHotKey(ShelfTab& tab) {
    char text[kLineSize];
    CopyText(text, ReadString(tab.plugin->settingsPath, KeyText(kShelfHotKeyKey, tab.shelfNumber), ""));
    if (tab.hotKeyRead && strcmp(text, tab.hotKeyText) == 0) return;
    ReleaseShelfHotKey(tab);
    // Stored before the text is judged, so one that fails is not tried again until it changes.
    tab.hotKeyRead = true;
    CopyText(tab.hotKeyText, text);
    // An empty text means no hot key: the old one is already released, and no box is shown.
    if (!text[0] || !tab.window) return;
    HotKey parsed;
    if (!ParseHotKey(text, parsed)) {
        Warn(*tab.plugin, tab.shelfNumber, tab.hotKeyText,
             "Shelf %d: \"%s\" is not a hot key. A hot key is, for example, Ctrl+Alt+1.");
        return;
    }
    if (!Register(tab.window, tab.shelfNumber, parsed)) {
        Warn(*tab.plugin, tab.shelfNumber, tab.hotKeyText,
             "Shelf %d: the hot key \"%s\" is held by another program.");
        return;
    }
    tab.hotKeyRegistered = true;
}

void RenumberShelfHotKey(ShelfTab& tab, int number) {
    const bool held = tab.hotKeyRegistered;
    // Must come before the number changes, because the key is unregistered by the number it was
    // registered under.
    ReleaseShelfHotKey(tab);
    tab.shelfNumber = number;
    HotKey parsed;
    // Only a key that was held is registered again; if that fails, the flag stays false and the
    // shelf has no hot key.
    if (held && tab.window && ParseHotKey(tab.hotKeyText, parsed) && Register(tab.window, number, parsed))
        tab.hotKeyRegistered = true;
}

void ReleaseShelfHotKey(ShelfTab& tab) {
    // Needs the window still alive, so ShelfTab::Destroy calls this before DestroyWindow. A second
    // call does nothing.
    if (tab.hotKeyRegistered && tab.window) UnregisterHotKey(tab.window, tab.shelfNumber);
    tab.hotKeyRegistered = false;
}
