// The shelves' system-wide hot keys, each named by its shelf's hotKey key.
#pragma once

#include <memory>
#include <vector>

class ShelfTab;

// Gives every shelf the hot key its hotKey key names, as a start would, the
// shelves in order: first every key that changes, or that an earlier shelf
// now names, goes back to the system; then the new ones are taken in shelf
// order. So a key handed from one shelf to another reaches it, and a key
// freed by another shelf is taken up. A key that two shelves name stays
// with the first. A text that names no key, a key another shelf holds or
// one another program holds gets one box naming the shelf, when the text is
// new or the shelf loses its key; an unchanged text is only tried again.
void ApplyShelfHotKeys(const std::vector<std::unique_ptr<ShelfTab>>& tabs);
