// Notices the settings file changing behind the plugin (another editor saved
// it) and hands the new content to a reload, once the file has settled.
//
// It checks the file's size and last-write time on a timer, twice a second,
// from a message-only window of its own on the host's thread. A timer rather
// than a change notification on the folder: a notification needs a thread of
// its own to wait on it, fires for every file in the folder, is unreliable on
// network shares, and a timer is needed anyway to let a save settle; one
// attribute query every half second costs next to nothing. The reload runs on
// the thread that owns every tab and panel, so it can touch their windows.
//
// A file that holds no shelf (emptied, or cut before shelf 1's x, as an
// editor that saves in place leaves it for a while) is never one a start
// would keep: it is held. The shelves stay as the known content made them,
// nothing is written for the reload, and the next file with a shelf that
// settles is applied against that content.
#pragma once

#include <windows.h>

#include <functional>
#include <string>

#include "core/FileStamp.h"


constexpr char kWatchClassName[] = "Tuckrack-Watch";
// Between two checks. A change shows once two checks agree on it, so within
// two intervals: about a second.
constexpr UINT kWatchIntervalMs = 500;

class SettingsWatch {
public:
    // Called with the content the plugin last knew and the settled new
    // content; answers whether it applied it. One it did not (the file
    // could not be read as given) is tried again at the next checks.
    using Reload = std::function<bool(const std::string& before, const std::string& after)>;

    // path is the plugin's settings path; it is read at every check, so the
    // watch follows the plugin to another file.
    SettingsWatch(const char* path, Reload reload);
    ~SettingsWatch();
    SettingsWatch(const SettingsWatch&) = delete;
    SettingsWatch& operator=(const SettingsWatch&) = delete;

    // Takes the file as it is now as known and starts the checks. False when
    // no window or timer could be had: the plugin then runs without watching.
    bool Start(HINSTANCE instance);
    // Ends the checks and the window; nothing of the watch runs afterwards.
    void Stop();
    bool Running() const { return window_ != nullptr; }

    // Brackets the plugin's own writes. When the file was as known before
    // them, what it holds after them becomes known, so they cause no reload;
    // a change from elsewhere that came first is still reloaded. On a file
    // that is held (see below), or one found holding no shelf, what they
    // leave is held too.
    void BeginOwnWrites();
    void EndOwnWrites();
    // After a write that the shelves must show as a reload would (an undo
    // puts back an older file): applies the file as it is now at once, own
    // writes or not, without waiting for it to settle. It needs no timer, so
    // it works too when Start could not have one. A held file is not applied.
    void ReloadNow();
    // The file as the plugin last wrote or applied it, which is what the
    // shelves show; null while it knows none of the file at the path.
    const std::string* KnownContent() const { return knownPath_ == path_ ? &knownContent_ : nullptr; }

    LRESULT WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

private:
    void Check();
    void Remember(const FileStamp& stamp, std::string content);
    void Hold(const FileStamp& stamp);
    bool IsHeld(const FileStamp& stamp) const;
    // Whether the file, not as known, is none to apply: missing, unreadable
    // or without a shelf. One read without a shelf is held from now on.
    bool HoldsNoShelf(const FileStamp& stamp);
    // Applies the content the file has at stamp, unless it holds no shelf:
    // then it is held.
    void Apply(const FileStamp& stamp, std::string content);

    const char* path_;
    Reload reload_;
    HWND window_ = nullptr;
    HINSTANCE instance_ = nullptr;
    // The file as the plugin last wrote or applied it.
    std::string knownPath_;
    FileStamp known_;
    std::string knownContent_;
    // A change seen once, waiting for the next check to agree.
    bool pending_ = false;
    FileStamp pendingStamp_;
    // The file on disk while it is held; the known stamp and content stay
    // those the shelves show.
    bool holding_ = false;
    FileStamp heldStamp_;
    // The plugin wrote to the held file: the shelves may show what the known
    // content does not, so the next file is applied even when it is that.
    bool heldOwnWrites_ = false;
    // Own writes may nest (a command that broadcasts another).
    int ownWrites_ = 0;
    bool ownWritesFromKnown_ = false;
    bool ownWritesOnHeld_ = false;
    FileStamp ownWritesStart_;
    // A reload can show a message box, whose loop runs the timer again.
    bool checking_ = false;
};

// The plugin's own writes, from here to the end of the scope. A null watch
// (the plugin is not watching) makes it do nothing.
class OwnSettingsWrites {
public:
    explicit OwnSettingsWrites(SettingsWatch* watch) : watch_(watch) {
        if (watch_) watch_->BeginOwnWrites();
    }
    ~OwnSettingsWrites() {
        if (watch_) watch_->EndOwnWrites();
    }
    OwnSettingsWrites(const OwnSettingsWrites&) = delete;
    OwnSettingsWrites& operator=(const OwnSettingsWrites&) = delete;

private:
    SettingsWatch* watch_;
};
