// The host style's values for one element kind, and painting with them.
#pragma once

#include <windows.h>

#include <functional>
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

// Paints rect with the style's texture, bevel and, when drawBorders, its border.
void PaintTexture(HDC dc, const RECT& rect, const StyleRecord& style, bool drawBorders);

// Answers WM_PAINT without flicker: the background, then drawContents (the
// panel's icons), go into a bitmap of width x height that reaches the window
// in one copy.
void PaintWindow(HWND window, int width, int height, const StyleRecord& style, bool drawBorders,
                 const std::function<void(HDC)>& drawContents = {});
