/*
 * Runs an edit of the settings file directly or through the journal, and fills documents from the
 * plugin's state.
 */
#include "settings/SettingsDocument.h"

#include "core/PluginState.h"
#include "settings/ChangeJournal.h"
#include "settings/SettingsWatch.h"

EditResult SettingsDocument::Change(const char* label, const LinesEdit& edit, unsigned long* error) const {
    OwnSettingsWrites own(watch);
    // With a shelf given, a missing x key alone makes this a change, even when edit returns false.
    const LinesEdit change = shelf > 0 ? KeepingShelfPlace(shelf, x, y, edit) : edit;
    if (!journal) return EditSettingsFile(path, change, error);
    return label ? journal->Edit(path, label, change, error) : journal->Correct(path, change, error);
}

SettingsDocument DocumentOf(const PluginState& plugin) {
    SettingsDocument document;
    // Borrowed, not copied: the document must not outlive the plugin's path.
    document.path = plugin.settingsPath;
    document.journal = plugin.journal;
    document.watch = plugin.settingsWatch;
    return document;
}

SettingsDocument DocumentOf(const PluginState& plugin, int shelf, int x, int y) {
    SettingsDocument document = DocumentOf(plugin);
    document.shelf = shelf;
    document.x = x;
    document.y = y;
    return document;
}
