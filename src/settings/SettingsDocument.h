// The one way the plugin changes its own settings file. Every change (a
// delete, a drop, a move, an edit, a new or removed shelf, a toggle, a size,
// a moved tab) is an edit of the file's lines, applied here: one atomic
// rewrite of the file as it is now (EditSettingsFile), inside the watch's
// own-writes bracket so that the watch knows the file it leaves and reloads
// nothing for it, and remembered by the journal under the change's name.
#pragma once

#include "settings/SettingsEdit.h"
#include "settings/SettingsLines.h"

class ChangeJournal;
class SettingsWatch;
struct PluginState;

struct SettingsDocument {
    const char* path = nullptr;
    // Either may be missing: a change then is not remembered, or not
    // bracketed (the plugin is not watching).
    ChangeJournal* journal = nullptr;
    SettingsWatch* watch = nullptr;
    // The shelf a change is made from, when there is one (from 1), and where
    // its tab stands: when the file lost that shelf's position, the change
    // writes it too, in the same rewrite (KeepingShelfPlace).
    int shelf = 0;
    int x = 0;
    int y = 0;

    // Applies the edit in one rewrite, remembered under label. A null label
    // is the plugin's own correction of the file to what the shelves show
    // (ChangeJournal::Correct): no change of the user's, so no entry of its
    // own.
    EditResult Change(const char* label, const LinesEdit& edit, unsigned long* error = nullptr) const;
};

// The plugin's file with its journal and its watch.
SettingsDocument DocumentOf(const PluginState& plugin);
// The same for a change made from a shelf whose tab stands at x, y.
SettingsDocument DocumentOf(const PluginState& plugin, int shelf, int x, int y);
