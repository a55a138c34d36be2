/*
 * Fills a list's picture slots from the supply, chooses what each cell paints and paces the
 * repaints as pictures come in. Fetch starts a fresh round and remembers the supply, which Renew
 * and For then use. Arrived stores a picture in the list first and then lets Repaint decide, from
 * the number still awaited, whether to paint now or leave it to the timer.
 */
#include "panel/PanelPictures.h"

namespace {

constexpr int kNoImageIconId = 103;
constexpr int kBroadcastIconId = 104;
constexpr DWORD kRepaintInterval = 50;  // ms

// Reads the first character, so command must not be null; an empty one is no broadcast.
bool IsBroadcastCommand(const char* command) { return command[0] == '@'; }

std::string Source(const IconEntry& entry) {
    // The prefix makes a switch between broadcast and other commands show even when the image
    // stays the same: "a.ico" gives "@a.ico" or "-a.ico".
    return std::string(IsBroadcastCommand(entry.command) ? "@" : "-") + entry.image;
}

}  // namespace

// A broadcast command shows the module's own icon whatever its image names,
// so nothing is taken for it.
void PanelPictures::Fetch(PanelList& list, PictureClient& client, HWND window, IconSupply* supply, int size) {
    // Comes before supply_ is replaced, so the earlier requests are withdrawn from the supply that
    // took them.
    Forget(list, client, window);
    if (!supply) return;
    supply_ = supply;
    // The module's stand-ins at this size too, so that a paint never loads one.
    supply_->ModuleIcon(kNoImageIconId, size);
    supply_->ModuleIcon(kBroadcastIconId, size);
    StampMemo stamps;
    for (int cell = 0; cell < list.Count(); ++cell) {
        std::string key;
        Picture picture = FetchOne(*list.At(cell), client, size, stamps, key);
        list.SetPicture(cell, std::move(picture), std::move(key));
    }
}

Picture PanelPictures::FetchOne(const IconEntry& entry, PictureClient& client, int size, StampMemo& stamps,
                                std::string& key) {
    key.clear();
    // With a null picture and an empty key the slot does not count as awaited.
    if (IsBroadcastCommand(entry.command)) return nullptr;
    // supply_ is used unchecked: Fetch must have set it before Renew comes here.
    return supply_->Fetch(client, entry.image, size, stamps, key);
}

void PanelPictures::Renew(PanelList& list, PictureClient& client, int size, const std::vector<bool>& changed) {
    StampMemo stamps;
    for (int cell = 0; cell < list.Count() && cell < static_cast<int>(changed.size()); ++cell) {
        const bool kept = list.Slot(cell).picture != nullptr;
        // An unchanged entry without a picture is still waiting or takes none, so its slot is left
        // alone.
        if (!changed[cell] && !kept) continue;
        std::string key;
        Picture picture = FetchOne(*list.At(cell), client, size, stamps, key);
        if (!changed[cell] && picture == list.Slot(cell).picture) continue;
        list.SetPicture(cell, std::move(picture), std::move(key));
    }
}

void PanelPictures::Forget(PanelList& list, PictureClient& client, HWND window) {
    if (supply_) supply_->Forget(client);
    if (repaintTimer_ && window) KillTimer(window, kRepaintTimer);
    // Cleared even without a window to kill the timer on; a flag left set would keep Repaint from
    // starting a new one.
    repaintTimer_ = false;
    list.ClearPictures();
}

// Null for a picture still on its way: its cell shows the panel until it comes.
const PictureImage* PanelPictures::For(const PanelList& list, int cell, int size) const {
    const IconEntry* entry = list.At(cell);
    if (!supply_ || !entry) return nullptr;
    // Decided before the slot is read: a broadcast's slot is null and would pass for a picture on
    // its way.
    if (IsBroadcastCommand(entry->command)) return supply_->ModuleIcon(kBroadcastIconId, size);
    const Picture& picture = list.Slot(cell).picture;
    if (!picture) return nullptr;
    if (!picture->Empty()) return picture.get();
    return supply_->ModuleIcon(kNoImageIconId, size);
}

void PanelPictures::Arrived(PanelList& list, HWND window, const std::string& key, const Picture& picture) {
    list.PictureArrived(key, picture);
    Repaint(window, list.Awaited() > 0);
}

void PanelPictures::Repaint(HWND window, bool awaited) {
    if (!window) return;
    const DWORD now = GetTickCount();
    // Unsigned subtraction stays right when the tick count wraps to 0.
    const DWORD since = now - lastRepaint_;
    if (!awaited || since >= kRepaintInterval) {
        if (repaintTimer_) KillTimer(window, kRepaintTimer);
        repaintTimer_ = false;
        lastRepaint_ = now;
        InvalidateRect(window, nullptr, FALSE);
    } else if (!repaintTimer_) {
        // Waits out the rest of the interval: 20 ms after the last repaint the timer gets 30.
        // Arrivals until then share it, and if SetTimer fails the next arrival tries again.
        repaintTimer_ = SetTimer(window, kRepaintTimer, kRepaintInterval - since, nullptr) != 0;
    }
}

void PanelPictures::RepaintTimerFired(HWND window) {
    // A window timer repeats until killed, and this one is meant to fire once.
    if (repaintTimer_) KillTimer(window, kRepaintTimer);
    repaintTimer_ = false;
    lastRepaint_ = GetTickCount();
    InvalidateRect(window, nullptr, FALSE);
}

std::vector<std::string> PanelPictures::Sources(const PanelList& list) {
    std::vector<std::string> sources;
    sources.reserve(static_cast<size_t>(list.Count()));
    for (int cell = 0; cell < list.Count(); ++cell) sources.push_back(Source(*list.At(cell)));
    return sources;
}

std::vector<std::string> PanelPictures::Sources(const IconList& icons) {
    std::vector<std::string> sources;
    for (const IconEntry* entry = icons.head; entry; entry = entry->next) sources.push_back(Source(*entry));
    return sources;
}
