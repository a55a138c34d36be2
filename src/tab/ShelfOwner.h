// What a tab asks of whoever holds all the shelves. The tab declares it and
// the holder, a layer above, implements it, so the tab needs no word of how
// the shelves are kept.
#pragma once

class ShelfOwner {
public:
    // How many shelves stand now.
    virtual int ShelfCount() const = 0;
    // The file no longer holds the shelf: its tab goes, and the tabs behind
    // it take the next lower numbers, with their hot keys, open panels and
    // names. The tab's record outlives the call, which may run inside it.
    virtual void ShelfRemoved(int shelf) = 0;

protected:
    ~ShelfOwner() = default;
};
