// A shelf's system-wide hot key, named by its hotKey key.
#pragma once

class ShelfTab;

// Reads the shelf's hotKey key and registers it on the tab's window in place
// of the one it had. A text that names no key, or a key another program
// holds, gets one message box naming the shelf and the text; a text that
// did not change does nothing, so a reload shows no box again.
void ApplyShelfHotKey(ShelfTab& tab);
// Gives the shelf's hot key back to the system.
void ReleaseShelfHotKey(ShelfTab& tab);
// The shelf takes another number: its hot key, as it was read, now answers
// under that number. No box: the text was judged when it was read.
void RenumberShelfHotKey(ShelfTab& tab, int number);
