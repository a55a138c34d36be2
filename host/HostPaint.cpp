// Texture parsing and painting as the stand-in host lends them to plugins;
// the words themselves are read in HostParsing.
// Painting computes the pixels in memory and hands them to the DC in one call
// per tile, so the result is exact to the pixel and cheap even for wide bars.
#include "HostPaint.h"
#include "HostParsing.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <algorithm>
#include <new>
#include <vector>

#include "../src/core/HostApi.h"

namespace {

struct Rgb {
    unsigned r, g, b;
};

Rgb FromColorRef(COLORREF c) { return {GetRValue(c), GetGValue(c), GetBValue(c)}; }

// DIB pixels are 0x00RRGGBB, the reverse of COLORREF's byte order.
uint32_t Pack(unsigned r, unsigned g, unsigned b) { return (r << 16) | (g << 8) | b; }
uint32_t Pack(const Rgb& c) { return Pack(c.r, c.g, c.b); }

constexpr uint32_t kOne = 65536;  // fixed-point 1.0 for gradient positions

// Exact at both ends: t == 0 gives a, t == kOne gives b.
uint32_t Blend(const Rgb& a, const Rgb& b, uint32_t t) {
    auto mix = [t](unsigned x, unsigned y) { return (x * (kOne - t) + y * t + kOne / 2) >> 16; };
    return Pack(mix(a.r, b.r), mix(a.g, b.g), mix(a.b, b.b));
}

// Position of `pos` along `extent` pixels, first pixel 0, last pixel kOne.
uint32_t Fraction(int64_t pos, int64_t extent) {
    if (extent <= 1) return 0;
    return static_cast<uint32_t>((pos * kOne + (extent - 1) / 2) / (extent - 1));
}

uint32_t Darken(uint32_t px, unsigned num, unsigned den) {
    auto f = [num, den](unsigned c) { return c * num / den; };
    return Pack(f((px >> 16) & 0xFF), f((px >> 8) & 0xFF), f(px & 0xFF));
}

uint32_t Lighten(uint32_t px, unsigned num, unsigned den) {
    auto f = [num, den](unsigned c) { return c + (255 - c) * num / den; };
    return Pack(f((px >> 16) & 0xFF), f((px >> 8) & 0xFF), f(px & 0xFF));
}

// Coordinates relative to the painted rect's top-left corner; half-open.
struct Box {
    int64_t x0, y0, x1, y1;
    bool Empty() const { return x0 >= x1 || y0 >= y1; }
    Box Inset(int64_t d) const { return {x0 + d, y0 + d, x1 - d, y1 - d}; }
};

// The part of the rect computed and sent to the DC at once. Tiling keeps the
// memory bounded however large a rect or clip box a caller hands us.
struct Tile {
    int64_t x0, y0, width, rows;
    std::vector<uint32_t> pixels;
    uint32_t& At(int64_t x, int64_t y) {
        return pixels[static_cast<std::size_t>((y - y0) * width + (x - x0))];
    }
};

template <class Fn>
void ForSpan(Tile& tile, int64_t y, int64_t xa, int64_t xb, Fn&& fn) {
    xa = std::max(xa, tile.x0);
    xb = std::min(xb, tile.x0 + tile.width);
    for (int64_t x = xa; x < xb; ++x) fn(x, y, tile.At(x, y));
}

// Visits the band `thickness` pixels wide just inside `box`, as far as it falls in the tile.
template <class Fn>
void ForRing(Tile& tile, const Box& box, int64_t thickness, Fn&& fn) {
    if (box.Empty() || thickness <= 0) return;
    thickness = std::min(thickness, std::max(box.x1 - box.x0, box.y1 - box.y0));
    const int64_t ya = std::max(box.y0, tile.y0);
    const int64_t yb = std::min(box.y1, tile.y0 + tile.rows);
    for (int64_t y = ya; y < yb; ++y) {
        if (y < box.y0 + thickness || y >= box.y1 - thickness ||
            box.x0 + thickness >= box.x1 - thickness) {
            ForSpan(tile, y, box.x0, box.x1, fn);
        } else {
            ForSpan(tile, y, box.x0, box.x0 + thickness, fn);
            ForSpan(tile, y, box.x1 - thickness, box.x1, fn);
        }
    }
}

struct Painting {
    int64_t width, height;
    int gradientType;
    Rgb from, to;
    bool interlaced;
    int bevelStyle;
    Box bevelFrame;
    int64_t bevelWidth;
    uint32_t border;
    Box full;
    int64_t borderWidth;
};

void FillGradient(Tile& tile, const Painting& p) {
    std::vector<uint32_t> tx(static_cast<std::size_t>(tile.width));
    for (int64_t i = 0; i < tile.width; ++i) tx[i] = Fraction(tile.x0 + i, p.width);

    std::vector<uint32_t> row;
    if (p.gradientType == bbhost::GradientHorizontal) {
        row.resize(tx.size());
        for (std::size_t i = 0; i < tx.size(); ++i) row[i] = Blend(p.from, p.to, tx[i]);
    }
    const uint32_t solid = Pack(p.from);

    for (int64_t r = 0; r < tile.rows; ++r) {
        uint32_t* out = tile.pixels.data() + r * tile.width;
        const uint32_t ty = Fraction(tile.y0 + r, p.height);
        switch (p.gradientType) {
            case bbhost::GradientHorizontal:
                std::copy(row.begin(), row.end(), out);
                break;
            case bbhost::GradientVertical:
                std::fill(out, out + tile.width, Blend(p.from, p.to, ty));
                break;
            case bbhost::GradientDiagonal:
                for (int64_t i = 0; i < tile.width; ++i) {
                    out[i] = Blend(p.from, p.to, (tx[i] + ty) / 2);
                }
                break;
            case bbhost::GradientCrossDiagonal:
                for (int64_t i = 0; i < tile.width; ++i) {
                    out[i] = Blend(p.from, p.to, (tx[i] + (kOne - ty)) / 2);
                }
                break;
            default:
                std::fill(out, out + tile.width, solid);
                break;
        }
        if (p.interlaced && ((tile.y0 + r) & 1)) {
            for (int64_t i = 0; i < tile.width; ++i) out[i] = Darken(out[i], 7, 8);
        }
    }
}

void PaintTile(Tile& tile, const Painting& p) {
    FillGradient(tile, p);

    if (p.bevelStyle == bbhost::BevelRaised || p.bevelStyle == bbhost::BevelSunken) {
        const Box& f = p.bevelFrame;
        const bool raised = p.bevelStyle == bbhost::BevelRaised;
        // Corners are split on the diagonal, so light and dark meet in a mitre.
        ForRing(tile, f, p.bevelWidth, [&](int64_t x, int64_t y, uint32_t& px) {
            const int64_t topLeft = std::min(y - f.y0, x - f.x0);
            const int64_t bottomRight = std::min(f.y1 - 1 - y, f.x1 - 1 - x);
            const bool light = (topLeft < bottomRight) == raised;
            px = light ? Lighten(px, 1, 2) : Darken(px, 5, 8);
        });
    }

    // Last, so the edge shows the border colour exactly.
    ForRing(tile, p.full, p.borderWidth, [&](int64_t, int64_t, uint32_t& px) { px = p.border; });
}

}  // namespace

BBAPI void __cdecl ParseItem(const char* texture, TextureItem* item) {
    if (!item) return;
    const bbhost::TextureWords words = bbhost::ParseTextureWords(texture);
    item->bevelStyle = words.bevelStyle;
    item->bevelPosition = words.bevelPosition;
    item->gradientType = words.gradientType;
    item->parentRelative = words.parentRelative;
    item->interlaced = words.interlaced;
    item->reserved[0] = 0;
    item->reserved[1] = 0;
}

BBAPI void __cdecl MakeGradient(HDC dc, RECT rect, int gradientType, COLORREF from, COLORREF to,
                                bool interlaced, int bevelStyle, int bevelPosition, int bevelWidth,
                                COLORREF borderColor, int borderWidth) {
    const int64_t width = static_cast<int64_t>(rect.right) - rect.left;
    const int64_t height = static_cast<int64_t>(rect.bottom) - rect.top;
    if (!dc || width <= 0 || height <= 0) return;

    // Only what the DC can show is computed; the rest would be thrown away.
    RECT clip;
    const int region = GetClipBox(dc, &clip);
    if (region == ERROR || region == NULLREGION) return;
    const Box visible{std::max<int64_t>(clip.left, rect.left) - rect.left,
                      std::max<int64_t>(clip.top, rect.top) - rect.top,
                      std::min<int64_t>(clip.right, rect.right) - rect.left,
                      std::min<int64_t>(clip.bottom, rect.bottom) - rect.top};
    if (visible.Empty()) return;

    Painting p{};
    p.width = width;
    p.height = height;
    p.gradientType = gradientType;
    p.from = FromColorRef(from);
    p.to = FromColorRef(to);
    p.interlaced = interlaced;
    p.bevelStyle = bevelStyle;
    p.bevelWidth = std::max(bevelWidth, 0);
    p.border = Pack(FromColorRef(borderColor));
    p.full = {0, 0, width, height};
    p.borderWidth = std::max(borderWidth, 0);
    p.bevelFrame = p.full.Inset(p.borderWidth);
    if (bevelPosition == bbhost::BevelPosition2) p.bevelFrame = p.bevelFrame.Inset(p.bevelWidth);

    constexpr int64_t kTileWidth = 4096;
    constexpr int64_t kTilePixels = int64_t{1} << 20;
    const int64_t tileWidth = std::min(visible.x1 - visible.x0, kTileWidth);
    const int64_t tileRows = std::max<int64_t>(1, kTilePixels / tileWidth);

    try {
        Tile tile{};
        for (int64_t y = visible.y0; y < visible.y1; y += tileRows) {
            for (int64_t x = visible.x0; x < visible.x1; x += tileWidth) {
                tile.x0 = x;
                tile.y0 = y;
                tile.width = std::min(tileWidth, visible.x1 - x);
                tile.rows = std::min(tileRows, visible.y1 - y);
                tile.pixels.assign(static_cast<std::size_t>(tile.width * tile.rows), 0);
                PaintTile(tile, p);

                BITMAPINFO info{};
                info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
                info.bmiHeader.biWidth = static_cast<LONG>(tile.width);
                info.bmiHeader.biHeight = -static_cast<LONG>(tile.rows);  // top-down
                info.bmiHeader.biPlanes = 1;
                info.bmiHeader.biBitCount = 32;
                info.bmiHeader.biCompression = BI_RGB;
                SetDIBitsToDevice(dc, static_cast<int>(rect.left + x), static_cast<int>(rect.top + y),
                                  static_cast<DWORD>(tile.width), static_cast<DWORD>(tile.rows), 0, 0,
                                  0, static_cast<UINT>(tile.rows), tile.pixels.data(), &info,
                                  DIB_RGB_COLORS);
            }
        }
    } catch (const std::bad_alloc&) {
        // Out of memory: leave the rect as it was rather than take the host down.
    }
}
