// Screens and tabs drawn from fuzz input, in the ranges Windows gives: 16-bit
// coordinates, work areas that hold a tab either way round, and the DPIs a
// monitor reports.
#pragma once

#include <fuzzer/FuzzedDataProvider.h>

#include "tab/TabGeometry.h"

inline WorkArea FuzzWorkArea(FuzzedDataProvider& input, int32_t least) {
    const int32_t left = input.ConsumeIntegralInRange<int32_t>(-16384, 16384);
    const int32_t top = input.ConsumeIntegralInRange<int32_t>(-16384, 16384);
    const int32_t width = input.ConsumeIntegralInRange<int32_t>(least, 16383);
    const int32_t height = input.ConsumeIntegralInRange<int32_t>(least, 16383);
    return {left, top, left + width, top + height};
}

inline ShelfLengths FuzzLengths(FuzzedDataProvider& input) {
    static const int32_t sizes[] = {16, 32, 48, 64};
    const int32_t iconSize = input.PickValueInArray(sizes);
    const int32_t dpi = input.ConsumeIntegralInRange<int32_t>(48, 480);
    return ScaledLengths(iconSize, dpi);
}

// A tab somewhere on or off the screen, either way round.
inline TabPosition FuzzTab(FuzzedDataProvider& input, const ShelfLengths& lengths) {
    TabPosition tab;
    tab.x = input.ConsumeIntegralInRange<int32_t>(-32768, 32767);
    tab.y = input.ConsumeIntegralInRange<int32_t>(-32768, 32767);
    const bool upright = input.ConsumeBool();
    tab.cx = upright ? lengths.thickness : lengths.Length();
    tab.cy = upright ? lengths.Length() : lengths.thickness;
    return tab;
}

inline bool Inside(const TabPosition& tab, const WorkArea& area) {
    return tab.x >= area.left && tab.y >= area.top && tab.x + tab.cx <= area.right && tab.y + tab.cy <= area.bottom;
}

inline bool TabShaped(const TabPosition& tab, const ShelfLengths& lengths) {
    return (tab.cx == lengths.thickness && tab.cy == lengths.Length()) ||
           (tab.cx == lengths.Length() && tab.cy == lengths.thickness);
}

inline bool OnAnEdge(const TabPosition& tab, const WorkArea& area) {
    return tab.x == area.left || tab.y == area.top || tab.x + tab.cx == area.right || tab.y + tab.cy == area.bottom;
}
