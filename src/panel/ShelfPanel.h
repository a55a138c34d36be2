// An open shelf's panel.
#pragma once

#include "settings/IconEntries.h"

struct PluginState;

class ShelfPanel {
public:
    PluginState* plugin = nullptr;
    IconList icons;
    int shelfNumber = 0;
    int iconCount = 0;

    ShelfPanel() = default;
    ShelfPanel(const ShelfPanel&) = delete;
    ShelfPanel& operator=(const ShelfPanel&) = delete;
};
