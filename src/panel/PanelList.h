// What a panel shows, apart from its window: one entry per icon of the
// shelf in the settings file (its texts, its number there, its picture
// slot), and the cells that show them. A cell and an icon's number in the
// file are told apart here and mapped only here, so that a view that
// leaves icons out or orders them otherwise changes nothing else; today
// every icon has a cell, in the file's order. Plain C++, no windows.h.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "icons/Picture.h"
#include "settings/IconList.h"
#include "settings/SettingsLines.h"

// A cell or an icon that is not in the list.
constexpr int kNotListed = -1;

// The picture an entry shows: null while it is on its way (key names what
// is awaited) and for an icon that takes none (key empty).
struct PictureSlot {
    Picture picture;
    std::string key;
    bool Awaited() const { return !picture && !key.empty(); }
};

class PanelList {
public:
    PanelList() = default;
    PanelList(const PanelList&) = delete;
    PanelList& operator=(const PanelList&) = delete;

    // The entries become those of loaded, which is left empty, each with an
    // empty picture slot; with keepPictures and as many entries as before,
    // each keeps the slot of the entry it replaces (the same icons, read
    // again). The answer is the number of entries.
    int Take(IconList& loaded, bool keepPictures = false);
    void Clear();

    // The cells shown, first to last.
    int Count() const { return static_cast<int>(cells_.size()); }
    // The entry a cell shows, or null.
    const IconEntry* At(int cell) const;
    // The icon's position in the file (from 0) of the entry a cell shows.
    int FileIndex(int cell) const;
    // The cell that shows the icon at a position in the file.
    int CellOf(int fileIndex) const;

    // The file lost the icon at fileIndex: the icons behind it move up.
    void RemoveIcon(int fileIndex);
    // The file now holds the icon at from at to; its picture goes with it.
    void MoveIcon(int from, int to);
    // Makes the entries hold the icons of texts, as a load of them would,
    // keeping every entry, and its picture, that already holds its texts;
    // changed[n] tells an entry n that is new or now holds other texts (its
    // slot is kept for the caller to renew). The answer is the number of
    // entries, or -1 when memory ran out (the list is then partly updated).
    int Update(const std::vector<IconTexts>& texts, std::vector<bool>& changed);

    const PictureSlot& Slot(int cell) const;
    void SetPicture(int cell, Picture picture, std::string key);
    // Every slot emptied.
    void ClearPictures();
    // An awaited picture came: each slot waiting for key takes it.
    void PictureArrived(const std::string& key, const Picture& picture);
    // Slots whose pictures are still on their way.
    int Awaited() const { return awaited_; }

private:
    struct Entry {
        std::unique_ptr<IconEntry> texts;
        PictureSlot slot;
    };
    void Emptied(const PictureSlot& slot);
    void Filled(const PictureSlot& slot);
    // Every entry a cell, in the order of the file.
    void ShowAll();
    bool Listed(int cell) const { return cell >= 0 && cell < Count(); }

    // In the order of the file: entry n is the icon at position n there.
    std::vector<Entry> entries_;
    // The entry each cell shows, and the cell of each entry.
    std::vector<int> cells_;
    std::vector<int> cellOf_;
    int awaited_ = 0;
};
