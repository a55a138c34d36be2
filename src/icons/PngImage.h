// The PNG images that large icons carry, decoded here rather than by the
// system: Wine's own decoder takes several times as long for a 256-pixel
// image, and a shelf of such icons at 64 pixels waits for all of them.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "icons/IconImages.h"
#include "icons/Inflate.h"

// Whether the bytes start with the PNG signature.
bool IsPng(const std::uint8_t* bytes, size_t length);

// Decodes one image after another, keeping its memory from one to the next.
class PngDecoder {
public:
    // A square, non-interlaced PNG of 8-bit samples (grey, RGB, with alpha
    // or without, or palette) or of 1, 2 or 4-bit grey or palette indices,
    // with its tRNS transparency, as an alpha raster; false for anything
    // else (16-bit samples, interlacing), which the system then decodes. When its side is a whole multiple of size, it is
    // brought to size pixels as it is decoded: exactly what Resample makes of
    // the full raster, for a fraction of the work. Any other image, or a size
    // of 0, comes at its own size.
    bool Decode(const std::uint8_t* bytes, size_t length, int size, Raster& raster);

private:
    Inflater inflater_;
    std::vector<std::uint8_t> packed_, data_, zero_, expanded_;
    std::vector<std::uint32_t> sums_;
};

// One image at its own size.
bool DecodePng(const std::uint8_t* bytes, size_t length, Raster& raster);
