/*
 * Builds .ico files in memory, byte by byte, so that the tests know the colour of each pixel they
 * load. The pattern and solid builders pass a colour function to IconFile, which encodes one image
 * per size as a bitmap or a PNG, and Directory puts the header and the entries in front of the
 * encoded images. DepthIconFile packs its own rows, since its pixels may be smaller than a byte,
 * but shares the image header and Directory. Nothing is kept between calls: the same arguments
 * give the same bytes.
 */
#include "IconFiles.h"

#include <cstdio>
#include <functional>

#include <zlib.h>

namespace {

// Two colours as 0xRRGGBB: a fills the left half or the even squares, where x + y is even, and b
// the rest.
struct Pair {
    int size;
    std::uint32_t a, b;
};
const Pair kPatterns[] = {
    {16, 0xCC2020, 0xF0E040}, {32, 0x20A040, 0x70F0F0}, {48, 0x2040D0, 0xE050E0},
    {64, 0xF0F0F0, 0x606060}, {256, 0xF08020, 0x6020A0},
};

// Low byte first, as the icon and bitmap headers need; bits above the sixteenth are dropped.
void Put16(std::vector<std::uint8_t>& out, unsigned v) {
    out.push_back(static_cast<std::uint8_t>(v & 0xFF));
    out.push_back(static_cast<std::uint8_t>((v >> 8) & 0xFF));
}

void Put32(std::vector<std::uint8_t>& out, std::uint32_t v) {
    Put16(out, v & 0xFFFF);
    Put16(out, v >> 16);
}

// BITMAPINFOHEADER of doubled height, the colour rows bottom-up with alpha
// 255, then an all-clear mask.
// The BITMAPINFOHEADER of an icon image: twice the image's height, for the
// colour rows and then the mask's.
void PutImageHeader(std::vector<std::uint8_t>& out, int size, int bits) {
    // Rows of both parts are padded to whole 32-bit words: 48 pixels at 1 bit take (48 + 31) / 32
    // * 4 = 8 bytes, not 6.
    const size_t stride = (static_cast<size_t>(size) * bits + 31) / 32 * 4, maskStride = (size + 31) / 32 * 4;
    Put32(out, 40);
    Put32(out, static_cast<std::uint32_t>(size));
    Put32(out, static_cast<std::uint32_t>(2 * size));
    Put16(out, 1);
    Put16(out, static_cast<unsigned>(bits));
    Put32(out, 0);
    Put32(out, static_cast<std::uint32_t>((stride + maskStride) * size));
    // The resolution and colour counts. Zero colours used means the full palette for the depth, so
    // DepthIconFile has to write all 1 << bits entries.
    for (int n = 0; n < 4; ++n) Put32(out, 0);
}

// Put32 stores each pixel as blue, green, red, alpha: 0xCC2020 becomes 20 20 CC FF. Four-byte
// pixels need no row padding; the mask rows do.
std::vector<std::uint8_t> Image(int size, const std::function<std::uint32_t(int, int)>& pixel) {
    std::vector<std::uint8_t> out;
    const int maskStride = (size + 31) / 32 * 4;
    PutImageHeader(out, size, 32);
    for (int y = size - 1; y >= 0; --y)
        for (int x = 0; x < size; ++x) Put32(out, 0xFF000000u | pixel(x, y));
    out.insert(out.end(), static_cast<size_t>(maskStride) * size, 0);
    return out;
}

// PNG numbers have their high byte first, unlike those of Put32.
void PutBig32(std::vector<std::uint8_t>& out, std::uint32_t v) {
    for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<std::uint8_t>(v >> shift));
}

// The length counts the body alone, but the checksum covers the type too, hence the joined copy.
// The type must have four characters.
void Chunk(std::vector<std::uint8_t>& out, const char* type, const std::vector<std::uint8_t>& body) {
    PutBig32(out, static_cast<std::uint32_t>(body.size()));
    std::vector<std::uint8_t> typed(type, type + 4);
    typed.insert(typed.end(), body.begin(), body.end());
    out.insert(out.end(), typed.begin(), typed.end());
    PutBig32(out, static_cast<std::uint32_t>(crc32(0, typed.data(), static_cast<uInt>(typed.size()))));
}

// An opaque RGBA PNG, each row with the Sub filter, so that decoding it must
// undo a filter.
std::vector<std::uint8_t> PngImage(int size, const std::function<std::uint32_t(int, int)>& pixel) {
    std::vector<std::uint8_t> raw;
    for (int y = 0; y < size; ++y) {
        raw.push_back(1);
        // Starts afresh on each row, because Sub takes the pixel left of the first one as zero.
        std::uint8_t previous[4] = {0, 0, 0, 0};
        for (int x = 0; x < size; ++x) {
            const std::uint32_t c = pixel(x, y);
            const std::uint8_t rgba[4] = {static_cast<std::uint8_t>(c >> 16), static_cast<std::uint8_t>(c >> 8),
                                          static_cast<std::uint8_t>(c), 0xFF};
            for (int n = 0; n < 4; ++n) {
                // The difference wraps modulo 256: red going from 0xF0 to 0x60 is stored as 0x70,
                // and adding it back wraps to 0x60.
                raw.push_back(static_cast<std::uint8_t>(rgba[n] - previous[n]));
                previous[n] = rgba[n];
            }
        }
    }
    // Holds the upper bound going in and the real length after compress, which the resize then
    // trims to.
    uLongf packedSize = compressBound(static_cast<uLong>(raw.size()));
    std::vector<std::uint8_t> packed(packedSize);
    compress(packed.data(), &packedSize, raw.data(), static_cast<uLong>(raw.size()));
    packed.resize(packedSize);
    std::vector<std::uint8_t> out = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    std::vector<std::uint8_t> header;
    PutBig32(header, static_cast<std::uint32_t>(size));
    PutBig32(header, static_cast<std::uint32_t>(size));
    // Eight bits per channel, colour type 6 (RGBA), the standard compression and filter methods,
    // no interlacing.
    header.insert(header.end(), {8, 6, 0, 0, 0});
    Chunk(out, "IHDR", header);
    Chunk(out, "IDAT", packed);
    Chunk(out, "IEND", {});
    return out;
}

// An .ico file of the images, of these sizes, bits per pixel and palette colours.
std::vector<std::uint8_t> Directory(const std::vector<int>& sizes, const std::vector<std::vector<std::uint8_t>>& images,
                                    int bits, int colours) {
    std::vector<std::uint8_t> out;
    Put16(out, 0);
    Put16(out, 1);
    Put16(out, static_cast<unsigned>(sizes.size()));
    // Image data starts after the 6-byte header and 16 bytes per entry, so with two images the
    // first lies at 38. Offsets add up in list order, and the images must be appended in that same
    // order.
    std::uint32_t offset = 6 + 16 * static_cast<std::uint32_t>(sizes.size());
    for (size_t n = 0; n < sizes.size(); ++n) {
        // A byte cannot hold 256, so the format writes it as 0.
        out.push_back(static_cast<std::uint8_t>(sizes[n] >= 256 ? 0 : sizes[n]));
        out.push_back(static_cast<std::uint8_t>(sizes[n] >= 256 ? 0 : sizes[n]));
        out.push_back(static_cast<std::uint8_t>(colours < 256 ? colours : 0));
        out.push_back(0);
        Put16(out, 1);
        Put16(out, static_cast<unsigned>(bits));
        Put32(out, static_cast<std::uint32_t>(images[n].size()));
        Put32(out, offset);
        offset += static_cast<std::uint32_t>(images[n].size());
    }
    for (const auto& image : images) out.insert(out.end(), image.begin(), image.end());
    return out;
}

std::vector<std::uint8_t> IconFile(const std::vector<int>& sizes,
                                   const std::function<std::uint32_t(int, int, int)>& pixel, bool largeAsPng = false) {
    std::vector<std::vector<std::uint8_t>> images;
    for (int size : sizes) {
        // Fixes the size, so that the encoders need only pass x and y.
        const auto at = [&](int x, int y) { return pixel(size, x, y); };
        images.push_back(largeAsPng && size >= 256 ? PngImage(size, at) : Image(size, at));
    }
    return Directory(sizes, images, 32, 0);
}

}  // namespace

std::uint32_t PatternPixel(int imageSize, int x, int y) {
    for (const Pair& p : kPatterns)
        if (p.size == imageSize) {
            if (imageSize == 256) return x < 128 ? p.a : p.b;
            return (x + y) % 2 ? p.b : p.a;
        }
    return 0x000000;
}

// Samples the outermost columns of the 256-pixel pattern: at size 32, x up to 15 gives the left
// colour and from 16 the right.
std::uint32_t ScaledHalvesPixel(int size, int x, int /*y*/) { return PatternPixel(256, x < size / 2 ? 0 : 255, 0); }

std::vector<std::uint8_t> PatternIconFile(const std::vector<int>& sizes) {
    return IconFile(sizes, [](int size, int x, int y) { return PatternPixel(size, x, y); });
}

std::vector<std::uint8_t> PatternIconFileWithPng(const std::vector<int>& sizes) {
    return IconFile(sizes, [](int size, int x, int y) { return PatternPixel(size, x, y); }, true);
}

std::vector<std::uint8_t> SolidIconFile(const std::vector<int>& sizes, std::uint32_t colour) {
    return IconFile(sizes, [colour](int, int, int) { return colour; });
}

bool WriteBytes(const std::string& path, const std::vector<std::uint8_t>& bytes) {
    FILE* file = fopen(path.c_str(), "wb");
    if (!file) return false;
    bool written = fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
    // The close comes first in the condition so that it happens even after a short write; it can
    // itself fail when buffered bytes are flushed.
    return fclose(file) == 0 && written;
}

std::vector<std::uint8_t> DepthIconFile(int size, int bits, bool inverting) {
    // Slanted scatter: row 0 masks columns 0, 7, 14, and row 1 masks 5, 12.
    const auto masked = [](int x, int y) { return (x + 2 * y) % 7 == 0; };
    const int colours = bits <= 8 ? 1 << bits : 0;
    // Called only up to 8 bits, as colours is 0 above that and would be a zero divisor. A masked
    // pixel takes entry 0, which the palette keeps black: black under a set mask bit leaves the
    // background, any other colour inverts it.
    const auto index = [&](int x, int y) {
        return masked(x, y) && !inverting ? 0u : static_cast<std::uint32_t>((x * 3 + y * 5) % colours);
    };
    const auto value = [&](int x, int y) -> std::uint32_t {
        if (bits <= 8) return index(x, y);
        if (masked(x, y) && !inverting) return 0;
        // Five bits per channel with red on top, each wrapping at 32: x = 5 gives red 35 & 31 = 3.
        if (bits == 16) return ((x * 7) & 31) << 10 | ((y * 3) & 31) << 5 | ((x + y) & 31);
        const std::uint32_t rgb = (x * 8 & 0xFF) << 16 | (y * 8 & 0xFF) << 8 | ((x + y) * 4 & 0xFF);
        if (bits == 24) return rgb;
        // 32 bits: alpha rising from left to right, clear at the left edge.
        return static_cast<std::uint32_t>(x * 255 / (size - 1)) << 24 | rgb;
    };
    std::vector<std::uint8_t> image;
    const size_t stride = (static_cast<size_t>(size) * bits + 31) / 32 * 4, maskStride = (size + 31) / 32 * 4;
    PutImageHeader(image, size, bits);
    // The palette goes between header and rows, each entry blue, green, red and a zero byte; entry
    // 1 is 0x3F4D5B.
    for (int n = 0; n < colours; ++n) Put32(image, n == 0 ? 0 : (n * 0x2F1D0Bu + 0x103050u) & 0xFFFFFF);
    for (int y = size - 1; y >= 0; --y) {
        std::vector<std::uint8_t> row(stride, 0);
        for (int x = 0; x < size; ++x) {
            const std::uint32_t v = value(x, y);
            // Pixels below a byte fill it from the high bits down and are ORed into a zeroed row:
            // at 4 bits, x = 0 shifts by 4 and x = 1 by 0.
            if (bits <= 8)
                row[static_cast<size_t>(x) * bits / 8] |= static_cast<std::uint8_t>(v << (8 - bits - x * bits % 8));
            else
                for (int n = 0; n < bits / 8; ++n) row[static_cast<size_t>(x) * bits / 8 + n] = static_cast<std::uint8_t>(v >> (8 * n));
        }
        image.insert(image.end(), row.begin(), row.end());
    }
    for (int y = size - 1; y >= 0; --y) {
        std::vector<std::uint8_t> row(maskStride, 0);
        // Mask bits also run from the high end: x = 10 sets 0x20 in byte 1. The 32-bit image masks
        // its whole left column, where alpha is 0, so mask and alpha agree there.
        for (int x = 0; x < size; ++x)
            if (masked(x, y) || (bits == 32 && x == 0)) row[x / 8] |= static_cast<std::uint8_t>(0x80 >> (x % 8));
        image.insert(image.end(), row.begin(), row.end());
    }
    return Directory({size}, {image}, bits, colours);
}
