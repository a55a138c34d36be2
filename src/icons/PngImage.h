// The PNG images that large icons carry, decoded here rather than by the
// system: Wine's own decoder takes several times as long for a 256-pixel
// image, and a shelf of such icons at 64 pixels waits for all of them.
#pragma once

#include <cstddef>
#include <cstdint>

#include "icons/IconImages.h"

// Whether the bytes start with the PNG signature.
bool IsPng(const std::uint8_t* bytes, size_t length);
// An 8-bit grey or RGB PNG, either with alpha or without, non-interlaced and
// square, as an alpha raster; false
// for anything else, which the system then decodes.
bool DecodePng(const std::uint8_t* bytes, size_t length, Raster& raster);
