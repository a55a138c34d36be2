// The tab's right-click menu and the host messages every tab obeys. The
// menu changes nothing itself: each item carries a broadcast command, which
// the host sends back to every tab.
#pragma once

class ShelfTab;

void ShowTabMenu(ShelfTab& tab);
void HandleBroadcast(ShelfTab& tab, const char* text);
void HandleReconfigure(ShelfTab& tab);
