/*
 * Asks the system for its high-contrast state and derives from it the alpha of a window; the
 * painting here uses system colours alone and leaves the choice of when to use it to its caller.
 */
#include "style/HighContrast.h"

#include "core/PluginState.h"

bool HighContrastOn() {
    HIGHCONTRASTA contrast = {};
    contrast.cbSize = sizeof(contrast);
    // A failed query counts as high contrast being off.
    if (!SystemParametersInfoA(SPI_GETHIGHCONTRAST, sizeof(contrast), &contrast, 0)) return false;
    return (contrast.dwFlags & HCF_HIGHCONTRASTON) != 0;
}

bool IsContrastChange(UINT message, WPARAM wParam) {
    return message == WM_SYSCOLORCHANGE || message == WM_THEMECHANGED ||
           (message == WM_SETTINGCHANGE && wParam == SPI_SETHIGHCONTRAST);
}

BYTE ShownAlpha(const PluginState& plugin, bool transparent) {
    return transparent && !HighContrastOn() ? static_cast<BYTE>(plugin.alpha) : 255;
}

void PaintHighContrast(HDC dc, const RECT& rect, int frameWidth) {
    FillRect(dc, &rect, GetSysColorBrush(COLOR_WINDOW));
    // A style may set its border to 0; one pixel still marks the edge.
    if (frameWidth < 1) frameWidth = 1;
    HBRUSH frame = GetSysColorBrush(COLOR_WINDOWTEXT);
    // Right and bottom are exclusive: with right 100 and frameWidth 2, the right side covers
    // columns 98 and 99.
    const RECT sides[] = {
        {rect.left, rect.top, rect.right, rect.top + frameWidth},
        {rect.left, rect.bottom - frameWidth, rect.right, rect.bottom},
        {rect.left, rect.top, rect.left + frameWidth, rect.bottom},
        {rect.right - frameWidth, rect.top, rect.right, rect.bottom},
    };
    for (const RECT& side : sides) FillRect(dc, &side, frame);
}
