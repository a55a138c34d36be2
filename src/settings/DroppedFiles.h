// Files dropped on a shelf, its open panel or its tab: each becomes a new
// icon at the end of the shelf, with the same checks and the same shortcut
// resolution wherever it was dropped.
#pragma once

#include <windows.h>

#include <shellapi.h>

struct PluginState;

// Adds the dropped files to the end of the shelf's icons, in drop order, and
// finishes the drop. tabX and tabY are where the shelf's tab stands, written
// too when the file lost the shelf's position. The whole drop is one
// rewrite and one change for Undo. True when the drop was taken, so the shelf's icons may
// have changed; false when the file could take none and nothing was written.
bool AddDroppedFiles(PluginState& plugin, int shelf, int tabX, int tabY, HDROP drop);
