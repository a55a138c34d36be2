#include "settings/SettingsWatch.h"

#include <cstring>
#include <new>
#include <utility>

#include "core/WindowClass.h"
#include "settings/SettingsEdit.h"
#include "settings/SettingsText.h"

namespace {

constexpr UINT_PTR kCheckTimer = 1;

// The whole file, read without keeping others from writing, renaming or
// deleting it meanwhile (the plugin's one reader): an editor saving it must
// never fail because of us. A missing file is none to read here.
bool ReadWholeFile(const char* path, std::string& content) {
    bool missing = false;
    return ReadSettingsBytes(path, content, missing) && !missing;
}

}  // namespace

SettingsWatch::SettingsWatch(const char* path, Reload reload) : path_(path), reload_(std::move(reload)) {}

SettingsWatch::~SettingsWatch() { Stop(); }

bool SettingsWatch::Start(HINSTANCE instance) {
    instance_ = instance;
    if (RegisterRecordClass<SettingsWatch>(instance, kWatchClassName) != 0) return false;

    std::string content;
    FileStamp stamp = StampOfPath(path_);
    if (stamp.found) ReadWholeFile(path_, content);
    Remember(stamp, std::move(content));

    window_ = CreateMessageWindow(instance, kWatchClassName, this);
    if (window_ && SetTimer(window_, kCheckTimer, kWatchIntervalMs, nullptr)) return true;
    Stop();
    return false;
}

void SettingsWatch::Stop() {
    if (window_) {
        KillTimer(window_, kCheckTimer);
        DestroyWindow(window_);
        window_ = nullptr;
    }
    if (instance_) UnregisterRecordClass(instance_, kWatchClassName);
    instance_ = nullptr;
    pending_ = false;
}

void SettingsWatch::Remember(const FileStamp& stamp, std::string content) {
    knownPath_ = path_;
    known_ = stamp;
    knownContent_ = std::move(content);
    pending_ = false;
    holding_ = false;
    heldOwnWrites_ = false;
}

void SettingsWatch::Hold(const FileStamp& stamp) {
    holding_ = true;
    heldStamp_ = stamp;
    pending_ = false;
}

bool SettingsWatch::IsHeld(const FileStamp& stamp) const {
    return holding_ && knownPath_ == path_ && stamp == heldStamp_;
}

bool SettingsWatch::HoldsNoShelf(const FileStamp& stamp) {
    if (!stamp.found) return true;
    std::string content;
    if (!ReadWholeFile(path_, content)) return true;
    if (StampOfPath(path_) != stamp || CountShelvesIn(content) > 0) return false;
    Hold(stamp);
    return true;
}

void SettingsWatch::BeginOwnWrites() {
    if (ownWrites_++ > 0) return;
    ownWritesStart_ = StampOfPath(path_);
    const bool samePath = knownPath_ == path_;
    ownWritesFromKnown_ = samePath && ownWritesStart_ == known_;
    ownWritesOnHeld_ =
        !ownWritesFromKnown_ && samePath && (IsHeld(ownWritesStart_) || HoldsNoShelf(ownWritesStart_));
}

void SettingsWatch::EndOwnWrites() {
    if (ownWrites_ == 0 || --ownWrites_ > 0) return;
    FileStamp stamp = StampOfPath(path_);
    if (ownWritesOnHeld_) {
        ownWritesOnHeld_ = false;
        // What the plugin wrote into a file under way (a toggle, the position
        // a change writes with it) is no file to apply either: it is held
        // until a file with a shelf comes from elsewhere, and that is
        // applied even when it is the known one, which the shelves may no
        // longer show.
        if (stamp != ownWritesStart_) {
            heldOwnWrites_ = true;
            Hold(stamp);
        }
        return;
    }
    if (!ownWritesFromKnown_) return;
    if (knownPath_ == path_ && stamp == known_) return;
    std::string content;
    if (stamp.found && (!ReadWholeFile(path_, content) || StampOfPath(path_) != stamp)) return;
    Remember(stamp, std::move(content));
}

// A change is applied once two checks in a row see the same size and time,
// so a file that an editor is still writing, or has removed for a moment to
// put the new one in its place, changes nothing until it is whole again.
void SettingsWatch::Check() {
    if (checking_ || ownWrites_ > 0) return;
    FileStamp stamp = StampOfPath(path_);
    if (knownPath_ == path_ && stamp == known_) {
        pending_ = false;
        holding_ = false;
        return;
    }
    // A missing file is a save in progress or a mistake: the shelves stay.
    if (!stamp.found || IsHeld(stamp)) {
        pending_ = false;
        return;
    }
    if (!pending_ || stamp != pendingStamp_) {
        pending_ = true;
        pendingStamp_ = stamp;
        return;
    }
    pending_ = false;
    std::string content;
    // Unreadable, or changed again while being read: the next checks see it
    // settle.
    if (!ReadWholeFile(path_, content) || StampOfPath(path_) != stamp) return;
    Apply(stamp, std::move(content));
}

void SettingsWatch::ReloadNow() {
    if (checking_) return;
    // A write into a held file: EndOwnWrites holds what the writes leave.
    if (ownWritesOnHeld_) return;
    FileStamp stamp = StampOfPath(path_);
    if (!stamp.found) return;
    if (holding_ && knownPath_ == path_) {
        if (stamp != heldStamp_) heldOwnWrites_ = true;
        Hold(stamp);
        return;
    }
    std::string content;
    if (!ReadWholeFile(path_, content)) return;
    Apply(stamp, std::move(content));
}

void SettingsWatch::Apply(const FileStamp& stamp, std::string content) {
    if (CountShelvesIn(content) == 0) {
        Hold(stamp);
        return;
    }
    if (knownPath_ == path_ && content == knownContent_ && !heldOwnWrites_) {
        Remember(stamp, std::move(content));
        return;
    }
    // Known before the reload, so that what it writes (a tab glued to its
    // edge) is the plugin's own; put back when it did not apply the file.
    std::string beforePath = knownPath_, before = std::move(knownContent_);
    const FileStamp beforeStamp = known_;
    const bool ownWritesBefore = heldOwnWrites_;
    Remember(stamp, std::move(content));
    checking_ = true;
    bool applied = false;
    try {
        OwnSettingsWrites own(this);
        applied = reload_(before, knownContent_);
    } catch (...) {
        checking_ = false;
        throw;
    }
    checking_ = false;
    if (applied) return;
    knownPath_ = std::move(beforePath);
    known_ = beforeStamp;
    knownContent_ = std::move(before);
    heldOwnWrites_ = ownWritesBefore;
}

LRESULT SettingsWatch::WindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case WM_TIMER:
            if (wParam != kCheckTimer) break;
            // Without memory for the file's content the shelves stay as they
            // are; a later check tries again.
            try {
                Check();
            } catch (const std::bad_alloc&) {
                checking_ = false;
                ownWrites_ = 0;
            }
            return 0;
    }
    return DefWindowProcA(hwnd, message, wParam, lParam);
}
