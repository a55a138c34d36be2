#include "tab/ShelfHotKey.h"

#include <map>
#include <string>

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

constexpr char kNotAKey[] = "Shelf %d: \"%s\" is not a hot key. A hot key is, for example, Ctrl+Alt+1.";
constexpr char kHeldByProgram[] = "Shelf %d: the hot key \"%s\" is held by another program.";
constexpr char kHeldByShelf[] = "Shelf %d: the hot key \"%s\" is already used by shelf %d.";

// A box to show once every shelf has its key: its message loop may run
// another change of the shelves, which then finds them settled.
struct Fault {
    const char* format;
    int shelf;
    std::string text;
    int holder;  // the shelf that holds the key, for kHeldByShelf
};

void Warn(const PluginState& plugin, const Fault& fault) {
    char text[kLineSize];
    FormatText(text, fault.format, fault.shelf, fault.text.c_str(), fault.holder);
    MessageBoxA(plugin.hostWindow, text, plugin.name ? plugin.name : info::kName, MB_ICONWARNING | MB_SETFOREGROUND);
}

bool Register(HWND window, int shelf, const HotKey& key) {
    if (RegisterHotKey(window, shelf, key.modifiers | kNoRepeat, key.virtualKey)) return true;
    // Systems before Windows 7 know no repeat flag.
    if (GetLastError() == ERROR_HOTKEY_ALREADY_REGISTERED) return false;
    // Reached after any failure but a key already held; a second failure counts as the answer.
    return RegisterHotKey(window, shelf, key.modifiers, key.virtualKey) != FALSE;
}

// One number for a key, however its text spells it.
unsigned long KeyCode(const HotKey& key) { return (static_cast<unsigned long>(key.modifiers) << 16) | key.virtualKey; }

}  // namespace

// What the hot keys do with the tabs' fields: the tab holds this as a friend.
struct ShelfHotKeys {
    // A shelf's hotKey key as the file holds it now.
    struct Wish {
        ShelfTab* tab;
        std::string text;
        bool fresh;       // not the text the shelf last read
        bool heldBefore;  // the shelf held its key until now
        bool named;       // the text names a key
        HotKey key;
    };
    // The first shelf that names each key, which is the one to hold it.
    using FirstShelves = std::map<unsigned long, ShelfTab*>;

    static Wish WishOf(ShelfTab& tab) {
        char text[kLineSize];
        CopyText(text, ReadString(tab.plugin->settingsPath, KeyText(kShelfHotKeyKey, tab.shelfNumber), ""));
        Wish wish = {&tab, text, !tab.hotKeyRead || strcmp(text, tab.hotKeyText) != 0, tab.hotKeyRegistered, false, {}};
        wish.named = ParseHotKey(text, wish.key);
        return wish;
    }

    static ShelfTab* FirstNaming(const FirstShelves& first, const Wish& wish) {
        return wish.named ? first.at(KeyCode(wish.key)) : nullptr;
    }

    // The shelf takes the key it names; the box's text when it cannot.
    static const char* Take(const Wish& wish, ShelfTab* first, int& holder) {
        ShelfTab& tab = *wish.tab;
        if (wish.text.empty() || tab.hotKeyRegistered) return nullptr;
        if (!wish.named) return kNotAKey;
        if (first != &tab && first->hotKeyRegistered) {
            holder = first->shelfNumber;
            return kHeldByShelf;
        }
        if (!Register(tab.window, tab.shelfNumber, wish.key)) return kHeldByProgram;
        tab.hotKeyRegistered = true;
        return nullptr;
    }

    static void Apply(const std::vector<std::unique_ptr<ShelfTab>>& tabs) {
        std::vector<Wish> wishes;
        for (const auto& tab : tabs)
            if (tab && tab->window) wishes.push_back(WishOf(*tab));
        FirstShelves first;
        for (const Wish& wish : wishes)
            if (wish.named) first.emplace(KeyCode(wish.key), wish.tab);
        for (const Wish& wish : wishes)
            if (wish.fresh || FirstNaming(first, wish) != wish.tab) Release(*wish.tab);
        std::vector<Fault> faults;
        for (const Wish& wish : wishes) {
            ShelfTab& tab = *wish.tab;
            tab.hotKeyRead = true;
            CopyText(tab.hotKeyText, wish.text.c_str());
            int holder = 0;
            const char* fault = Take(wish, FirstNaming(first, wish), holder);
            // An unchanged text that failed before has had its box.
            if (fault && (wish.fresh || wish.heldBefore)) faults.push_back({fault, tab.shelfNumber, wish.text, holder});
        }
        for (const Fault& fault : faults) Warn(*wishes.front().tab->plugin, fault);
    }

    static void Release(ShelfTab& tab) {
        if (tab.hotKeyRegistered && tab.window) UnregisterHotKey(tab.window, tab.shelfNumber);
        tab.hotKeyRegistered = false;
    }

    static void Renumber(ShelfTab& tab, int number) {
        const bool held = tab.hotKeyRegistered;
        Release(tab);
        tab.shelfNumber = number;
        HotKey parsed;
        if (held && tab.window && ParseHotKey(tab.hotKeyText, parsed) && Register(tab.window, number, parsed))
            tab.hotKeyRegistered = true;
    }
};

void ApplyShelfHotKeys(const std::vector<std::unique_ptr<ShelfTab>>& tabs) { ShelfHotKeys::Apply(tabs); }
void ShelfTab::ReleaseHotKey() { ShelfHotKeys::Release(*this); }
void ShelfTab::RenumberHotKey(int number) { ShelfHotKeys::Renumber(*this, number); }
