// The host style's values for one element kind, and painting with them.
#pragma once

#include <windows.h>

#include <memory>

#include "core/HostApi.h"

struct StyleRecord {
    COLORREF borderColor = 0;
    COLORREF toolbarColor = 0;
    COLORREF elementColor = 0;
    COLORREF toolbarColorTo = 0;
    COLORREF elementColorTo = 0;
    int bevelWidth = 0;
    int borderWidth = 0;
    bool parentRelative = false;
    std::unique_ptr<TextureItem> toolbarTexture;
    std::unique_ptr<TextureItem> elementTexture;
};

// Fills the record from the host's current style file for "button" or "label".
void LoadStyle(StyleRecord& style, const char* elementName);
