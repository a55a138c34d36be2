// The system's high-contrast mode: while it is on, tabs and panels paint in
// the system's colours instead of the style's textures, and are opaque.
#pragma once

#include <windows.h>

struct PluginState;

// Whether the system asks for high contrast now; read afresh at every call.
bool HighContrastOn();
// Whether a window message tells of a change of colours or of high contrast.
bool IsContrastChange(UINT message, WPARAM wParam);
// The alpha a tab or panel shows: the plugin's when it is transparent and
// high contrast is off, else opaque.
BYTE ShownAlpha(const PluginState& plugin, bool transparent);
// The background in COLOR_WINDOW and a frame of frameWidth in COLOR_WINDOWTEXT.
void PaintHighContrast(HDC dc, const RECT& rect, int frameWidth);
