/*
 * Owns a panel's entries and keeps two things in step with them: the maps between cells and file
 * positions, and the count of slots still waiting for a picture. Changes to the entries end in
 * ShowAll, because Count and the cell lookups read the maps, not the entries. Changes to a slot
 * are bracketed by Emptied before and Filled after, or the count is reset when all slots are
 * emptied at once.
 */
#include "panel/PanelList.h"

#include <new>
#include <utility>

namespace {

// Slot answers by reference, so an unlisted cell needs an empty slot that outlives the call.
const PictureSlot kNoSlot;

}  // namespace

int PanelList::Take(IconList& loaded, bool keepPictures) {
    std::vector<Entry> taken;
    for (IconEntry* entry = loaded.head; entry;) {
        // Read before the link is cut: from then on the taken entry alone owns the node.
        IconEntry* next = entry->next;
        entry->next = nullptr;
        taken.push_back({std::unique_ptr<IconEntry>(entry), PictureSlot()});
        entry = next;
    }
    loaded.head = nullptr;
    // Slots that move over keep their waiting state, so awaited_ still holds; otherwise the new
    // slots are all empty and it restarts at 0.
    if (keepPictures && taken.size() == entries_.size()) {
        for (size_t n = 0; n < taken.size(); ++n) taken[n].slot = std::move(entries_[n].slot);
    } else {
        awaited_ = 0;
    }
    entries_ = std::move(taken);
    ShowAll();
    return Count();
}

void PanelList::Clear() {
    entries_.clear();
    awaited_ = 0;
    ShowAll();
}

const IconEntry* PanelList::At(int cell) const {
    return Listed(cell) ? entries_[static_cast<size_t>(cells_[static_cast<size_t>(cell)])].texts.get() : nullptr;
}

int PanelList::FileIndex(int cell) const { return Listed(cell) ? cells_[static_cast<size_t>(cell)] : kNotListed; }

int PanelList::CellOf(int fileIndex) const {
    if (fileIndex < 0 || fileIndex >= static_cast<int>(cellOf_.size())) return kNotListed;
    return cellOf_[static_cast<size_t>(fileIndex)];
}

void PanelList::RemoveIcon(int fileIndex) {
    if (fileIndex < 0 || fileIndex >= static_cast<int>(entries_.size())) return;
    // Before the erase, while the slot can still tell whether it was waiting.
    Emptied(entries_[static_cast<size_t>(fileIndex)].slot);
    entries_.erase(entries_.begin() + fileIndex);
    ShowAll();
}

void PanelList::MoveIcon(int from, int to) {
    const int count = static_cast<int>(entries_.size());
    if (from < 0 || to < 0 || from >= count || to >= count) return;
    Entry moved = std::move(entries_[static_cast<size_t>(from)]);
    entries_.erase(entries_.begin() + from);
    // to is the final position, counted after the erase: moving 1 to 3 in A B C D leaves A C D,
    // and inserting at 3 gives A C D B.
    entries_.insert(entries_.begin() + to, std::move(moved));
    ShowAll();
}

// Compares by position, not by searching: when A B C becomes A C, entry 1 takes C's texts and is
// marked changed, and the old entry 2 is dropped.
int PanelList::Update(const std::vector<IconTexts>& texts, std::vector<bool>& changed) {
    changed.assign(texts.size(), false);
    size_t count = 0;
    for (const IconTexts& icon : texts) {
        const IconEntry wanted(icon[0].c_str(), icon[1].c_str(), icon[2].c_str(), icon[3].c_str(), icon[4].c_str());
        if (count >= entries_.size()) {
            auto* entry = new (std::nothrow) IconEntry(wanted.command, wanted.params, wanted.image, wanted.rollover,
                                                       wanted.tooltip);
            if (!entry) {
                // The entries added so far stay, so they need their cells before the early return.
                ShowAll();
                return -1;
            }
            entries_.push_back({std::unique_ptr<IconEntry>(entry), PictureSlot()});
            changed[count] = true;
        } else if (!entries_[count].texts->SameTexts(wanted)) {
            entries_[count].texts->TakeTexts(wanted);
            changed[count] = true;
        }
        ++count;
    }
    for (size_t n = count; n < entries_.size(); ++n) Emptied(entries_[n].slot);
    entries_.resize(count);
    ShowAll();
    return static_cast<int>(count);
}

const PictureSlot& PanelList::Slot(int cell) const {
    return Listed(cell) ? entries_[static_cast<size_t>(cells_[static_cast<size_t>(cell)])].slot : kNoSlot;
}

void PanelList::SetPicture(int cell, Picture picture, std::string key) {
    if (!Listed(cell)) return;
    PictureSlot& slot = entries_[static_cast<size_t>(cells_[static_cast<size_t>(cell)])].slot;
    // Takes the old state out of the count before it is overwritten; a slot that goes from one
    // awaited key to another thus counts once.
    Emptied(slot);
    slot.picture = std::move(picture);
    slot.key = std::move(key);
    Filled(slot);
}

void PanelList::ClearPictures() {
    for (Entry& entry : entries_) entry.slot = PictureSlot();
    awaited_ = 0;
}

void PanelList::PictureArrived(const std::string& key, const Picture& picture) {
    for (Entry& entry : entries_)
        if (entry.slot.Awaited() && entry.slot.key == key) {
            // Must precede the assignment, since a slot with a picture no longer reads as awaited.
            Emptied(entry.slot);
            entry.slot.picture = picture;
            Filled(entry.slot);
        }
}

// A slot that stops waiting leaves the count, one that starts joins it.
void PanelList::Emptied(const PictureSlot& slot) {
    if (slot.Awaited()) --awaited_;
}

void PanelList::Filled(const PictureSlot& slot) {
    if (slot.Awaited()) ++awaited_;
}

void PanelList::ShowAll() {
    // Count reads the size of cells_, so a change in the number of entries shows only after this.
    cells_.resize(entries_.size());
    cellOf_.resize(entries_.size());
    for (size_t n = 0; n < entries_.size(); ++n) {
        cells_[n] = static_cast<int>(n);
        cellOf_[n] = static_cast<int>(n);
    }
}
