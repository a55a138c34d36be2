#include "IconFiles.h"

#include <cstdio>
#include <functional>

namespace {

struct Pair {
    int size;
    std::uint32_t a, b;
};
const Pair kPatterns[] = {
    {16, 0xCC2020, 0xF0E040}, {32, 0x20A040, 0x70F0F0}, {48, 0x2040D0, 0xE050E0},
    {64, 0xF0F0F0, 0x606060}, {256, 0xF08020, 0x6020A0},
};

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
std::vector<std::uint8_t> Image(int size, const std::function<std::uint32_t(int, int)>& pixel) {
    std::vector<std::uint8_t> out;
    const int maskStride = (size + 31) / 32 * 4;
    Put32(out, 40);
    Put32(out, static_cast<std::uint32_t>(size));
    Put32(out, static_cast<std::uint32_t>(2 * size));
    Put16(out, 1);
    Put16(out, 32);
    Put32(out, 0);
    Put32(out, static_cast<std::uint32_t>(size * size * 4 + maskStride * size));
    for (int n = 0; n < 4; ++n) Put32(out, 0);
    for (int y = size - 1; y >= 0; --y)
        for (int x = 0; x < size; ++x) Put32(out, 0xFF000000u | pixel(x, y));
    out.insert(out.end(), static_cast<size_t>(maskStride) * size, 0);
    return out;
}

std::vector<std::uint8_t> IconFile(const std::vector<int>& sizes,
                                   const std::function<std::uint32_t(int, int, int)>& pixel) {
    std::vector<std::vector<std::uint8_t>> images;
    for (int size : sizes) images.push_back(Image(size, [&](int x, int y) { return pixel(size, x, y); }));
    std::vector<std::uint8_t> out;
    Put16(out, 0);
    Put16(out, 1);
    Put16(out, static_cast<unsigned>(sizes.size()));
    std::uint32_t offset = 6 + 16 * static_cast<std::uint32_t>(sizes.size());
    for (size_t n = 0; n < sizes.size(); ++n) {
        out.push_back(static_cast<std::uint8_t>(sizes[n] >= 256 ? 0 : sizes[n]));
        out.push_back(static_cast<std::uint8_t>(sizes[n] >= 256 ? 0 : sizes[n]));
        out.push_back(0);
        out.push_back(0);
        Put16(out, 1);
        Put16(out, 32);
        Put32(out, static_cast<std::uint32_t>(images[n].size()));
        Put32(out, offset);
        offset += static_cast<std::uint32_t>(images[n].size());
    }
    for (const auto& image : images) out.insert(out.end(), image.begin(), image.end());
    return out;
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

std::uint32_t ScaledHalvesPixel(int size, int x, int /*y*/) { return PatternPixel(256, x < size / 2 ? 0 : 255, 0); }

std::vector<std::uint8_t> PatternIconFile(const std::vector<int>& sizes) {
    return IconFile(sizes, [](int size, int x, int y) { return PatternPixel(size, x, y); });
}

std::vector<std::uint8_t> SolidIconFile(const std::vector<int>& sizes, std::uint32_t colour) {
    return IconFile(sizes, [colour](int, int, int) { return colour; });
}

bool WriteBytes(const std::string& path, const std::vector<std::uint8_t>& bytes) {
    FILE* file = fopen(path.c_str(), "wb");
    if (!file) return false;
    bool written = fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
    return fclose(file) == 0 && written;
}
