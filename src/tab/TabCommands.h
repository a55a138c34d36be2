// The tab's right-click menu and the host messages every tab obeys. The
// menu changes nothing itself: each item carries a broadcast command, which
// the host sends back to every tab.
#pragma once

#include "settings/SettingsFile.h"

class ShelfTab;

void ShowTabMenu(ShelfTab& tab);
void HandleBroadcast(ShelfTab& tab, const char* text);
void HandleReconfigure(ShelfTab& tab);
// Shelf `removed` is gone from the file: a tab behind it takes the next
// lower number, with its hot key, open panel and name. during is the
// broadcast that removed it, which the tab then no longer obeys.
void FollowRemovedShelf(ShelfTab& tab, int removed, const char* during);

// What changed in the settings file besides the shelf's own keys.
struct SettingsChange {
    bool alphaChanged = false;
    bool bordersChanged = false;
    bool iconsChanged = false;  // the lines of this shelf's icons
};

// Brings a running shelf to the settings the file now holds, as the toggles
// and size commands do but without writing: only what differs is touched,
// and an open panel stays open with its icons loaded anew when they changed.
void ApplyShelfSettings(ShelfTab& tab, const ShelfSettings& wanted, const SettingsChange& change);
