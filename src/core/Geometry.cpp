/*
 * Scales logical lengths to a window's pixels, each on its own.
 */
#include "core/Geometry.h"

int32_t ScaleToDpi(int32_t length, int32_t dpi) {
    const int64_t product = static_cast<int64_t>(length) * dpi;
    const int64_t half = kLogicalDpi / 2;
    // Division truncates, so negatives are flipped first: -3 at 120 DPI gives -(408 / 96) = -4.
    return static_cast<int32_t>(product >= 0 ? (product + half) / kLogicalDpi : -((-product + half) / kLogicalDpi));
}

ShelfLengths ScaledLengths(int32_t iconSize, int32_t dpi) {
    return {ScaleToDpi(kTabThickness, dpi), ScaleToDpi(kSpacing, dpi), ScaleToDpi(iconSize, dpi)};
}
