#include "icons/PngImage.h"

#include <cstring>
#include <vector>

#include <zlib.h>

namespace {

const std::uint8_t kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
constexpr std::uint32_t kLargestSide = 1024;
constexpr int kGrey = 0;
constexpr int kRgb = 2;
constexpr int kGreyAlpha = 4;
constexpr int kRgba = 6;

// Bytes per pixel of the colour types read here; 0 for the others.
size_t PixelBytes(int colourType) {
    switch (colourType) {
        case kGrey: return 1;
        case kGreyAlpha: return 2;
        case kRgb: return 3;
        case kRgba: return 4;
        default: return 0;
    }
}

std::uint32_t Read32(const std::uint8_t* p) {
    return static_cast<std::uint32_t>(p[0]) << 24 | p[1] << 16 | p[2] << 8 | p[3];
}

int Paeth(int a, int b, int c) {
    const int p = a + b - c;
    const int pa = p > a ? p - a : a - p, pb = p > b ? p - b : b - p, pc = p > c ? p - c : c - p;
    if (pa <= pb && pa <= pc) return a;
    return pb <= pc ? b : c;
}

// Undoes each row's filter in place, one loop per filter; false for an
// unknown filter.
bool Unfilter(std::vector<std::uint8_t>& data, size_t rows, size_t stride, size_t pixel) {
    std::vector<std::uint8_t> zero(stride, 0);
    for (size_t y = 0; y < rows; ++y) {
        std::uint8_t* line = &data[y * (stride + 1) + 1];
        const std::uint8_t* above = y ? &data[(y - 1) * (stride + 1) + 1] : zero.data();
        switch (line[-1]) {
            case 0:
                break;
            case 1:
                for (size_t x = pixel; x < stride; ++x) line[x] = static_cast<std::uint8_t>(line[x] + line[x - pixel]);
                break;
            case 2:
                for (size_t x = 0; x < stride; ++x) line[x] = static_cast<std::uint8_t>(line[x] + above[x]);
                break;
            case 3:
                for (size_t x = 0; x < pixel; ++x) line[x] = static_cast<std::uint8_t>(line[x] + above[x] / 2);
                for (size_t x = pixel; x < stride; ++x)
                    line[x] = static_cast<std::uint8_t>(line[x] + (line[x - pixel] + above[x]) / 2);
                break;
            case 4:
                for (size_t x = 0; x < pixel; ++x) line[x] = static_cast<std::uint8_t>(line[x] + above[x]);
                for (size_t x = pixel; x < stride; ++x)
                    line[x] = static_cast<std::uint8_t>(line[x] + Paeth(line[x - pixel], above[x], above[x - pixel]));
                break;
            default:
                return false;
        }
    }
    return true;
}

}  // namespace

bool IsPng(const std::uint8_t* bytes, size_t length) {
    return length >= sizeof(kSignature) && memcmp(bytes, kSignature, sizeof(kSignature)) == 0;
}

bool DecodePng(const std::uint8_t* bytes, size_t length, Raster& raster) {
    if (!IsPng(bytes, length)) return false;
    std::uint32_t width = 0, height = 0;
    int colourType = -1;
    std::vector<std::uint8_t> packed;
    bool header = false;
    for (size_t at = sizeof(kSignature); at + 12 <= length;) {
        const std::uint32_t size = Read32(bytes + at);
        const std::uint8_t* type = bytes + at + 4;
        const std::uint8_t* body = bytes + at + 8;
        if (size > length - at - 12) return false;
        if (memcmp(type, "IHDR", 4) == 0) {
            if (size < 13) return false;
            width = Read32(body);
            height = Read32(body + 4);
            const int depth = body[8], compression = body[10], filter = body[11], interlace = body[12];
            colourType = body[9];
            if (depth != 8 || compression != 0 || filter != 0 || interlace != 0) return false;
            if (PixelBytes(colourType) == 0) return false;
            if (width == 0 || width != height || width > kLargestSide) return false;
            header = true;
        } else if (memcmp(type, "IDAT", 4) == 0) {
            packed.insert(packed.end(), body, body + size);
        } else if (memcmp(type, "IEND", 4) == 0) {
            break;
        }
        at += 12 + size;
    }
    if (!header || packed.empty()) return false;
    const size_t pixel = PixelBytes(colourType);
    const bool grey = pixel < 3, alphaByte = pixel == 2 || pixel == 4;
    const size_t stride = width * pixel;
    std::vector<std::uint8_t> data((stride + 1) * height);
    uLongf unpacked = static_cast<uLongf>(data.size());
    if (uncompress(data.data(), &unpacked, packed.data(), static_cast<uLong>(packed.size())) != Z_OK ||
        unpacked != data.size())
        return false;
    if (!Unfilter(data, height, stride, pixel)) return false;
    raster.size = static_cast<int>(width);
    raster.alpha = true;
    raster.colour.resize(static_cast<size_t>(width) * height);
    raster.mask.assign(static_cast<size_t>(width) * height, 0);
    for (std::uint32_t y = 0; y < height; ++y) {
        const std::uint8_t* line = &data[y * (stride + 1) + 1];
        for (std::uint32_t x = 0; x < width; ++x) {
            const std::uint8_t* p = line + x * pixel;
            const std::uint32_t alpha = alphaByte ? p[pixel - 1] : 0xFF;
            const std::uint32_t r = p[0], g = grey ? p[0] : p[1], b = grey ? p[0] : p[2];
            raster.colour[y * width + x] = alpha << 24 | r << 16 | g << 8 | b;
            raster.mask[y * width + x] = alpha == 0;
        }
    }
    return true;
}
