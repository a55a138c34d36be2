// What an icon's picture is made from, without any window: the file and
// index an image text names, the choice among the images a file holds, and
// resampling one image to the size it is drawn at.
#pragma once

#include <cstdint>
#include <vector>

#include "core/Text.h"

// Numbers as icon files and bitmaps store them: least significant byte first.
inline unsigned Little16(const std::uint8_t* p) { return p[0] | p[1] << 8; }
inline std::uint32_t Little32(const std::uint8_t* p) {
    return p[0] | p[1] << 8 | p[2] << 16 | static_cast<std::uint32_t>(p[3]) << 24;
}

// "file,index": the file before the first comma, the index after it read the
// way atoi reads (blanks, a sign, digits; anything after them ignored), or the
// whole text with index 0. A file that does not fit is left empty.
struct ImageText {
    char file[kPathSize] = {};
    int index = 0;
};
ImageText SplitImageText(const char* text);

// One image of an icon as its directory lists it; 0 stands for 256.
struct ImageEntry {
    int width = 0;
    int height = 0;
    int bitCount = 0;
};

// The image to draw at size pixels: one of exactly that size (the deepest
// colour among them); else the nearest larger, to be scaled down; else the
// largest smaller, to be scaled up. -1 when there is none.
int ChooseImage(const ImageEntry* images, int count, int size);
// The side an entry stands for, reading 0 as 256.
int EntrySide(int stored);

// A square image as 0xAARRGGBB words, top row first. An image with alpha
// uses the alpha byte and ignores the mask; one without has no alpha and is
// drawn through its mask: set = the screen shows through, with the colour
// then inverting it where the colour is not black.
struct Raster {
    int size = 0;
    bool alpha = false;
    std::vector<std::uint32_t> colour;
    std::vector<std::uint8_t> mask;
};

// One pixel of an alpha image shrunk by a whole factor: the sums, over the
// area source pixels it covers, of their alpha and of each colour channel
// weighted by that alpha, averaged with rounding. Transparent pixels thus
// lend no colour; the result is unpremultiplied, as alpha images are kept.
inline std::uint32_t AreaAverage(std::uint32_t a, std::uint32_t r, std::uint32_t g, std::uint32_t b,
                                 std::uint32_t area) {
    if (!a) return 0;
    const std::uint32_t alpha = (a + area / 2) / area, half = a / 2;
    return alpha << 24 | (r + half) / a << 16 | (g + half) / a << 8 | (b + half) / a;
}

// The raster at another size. Each target pixel averages the source area it
// covers, weighted by how much of each source pixel lies inside it, so a
// picture scaled down keeps its fine lines as shades instead of dropping
// them; colours are averaged premultiplied, so transparent pixels lend no
// colour to an edge. A masked image keeps its mask by coverage: a target
// pixel is opaque when most of its area was, inverting when most was.
Raster Resample(const Raster& source, int size);

// An icon image that is no PNG, as a file or a module holds it: a
// BITMAPINFOHEADER (or a larger header) giving twice the image's height, the
// palette, the colour rows bottom up and then the mask's, every row a whole
// number of 32-bit words. Square uncompressed images of 1, 4, 8, 16 (5-5-5),
// 24 or 32 bits per pixel, up to 256 pixels a side, are read here; false for
// anything else, which the system then decodes. A 32-bit image with any
// alpha byte that is not 0 is an alpha image, as the system takes it; any
// other keeps its mask.
bool DecodeIconBitmap(const std::uint8_t* bytes, size_t length, Raster& raster);
