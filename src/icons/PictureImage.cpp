#include "icons/PictureImage.h"

#include <cstdint>
#include <cstring>
#include <vector>

namespace {

// Whether a masked image has a pixel that inverts what is under it.
bool Inverts(const Raster& raster) {
    if (raster.alpha) return false;
    for (size_t n = 0; n < raster.colour.size(); ++n)
        if (raster.mask[n] && (raster.colour[n] & 0xFFFFFF)) return true;
    return false;
}

// The raster laid out as an icon image is in a file (its header, the colour
// rows bottom up, then the mask's, each row a whole number of 32-bit words)
// and made into an icon by the system in one call.
HICON MakeIcon(const Raster& raster) {
    const int side = raster.size;
    const size_t pixels = static_cast<size_t>(side) * side;
    const size_t maskStride = static_cast<size_t>(side + 31) / 32 * 4;
    std::vector<BYTE> image(sizeof(BITMAPINFOHEADER) + pixels * 4 + maskStride * side, 0);
    BITMAPINFOHEADER header = {};
    header.biSize = sizeof(header);
    header.biWidth = side;
    header.biHeight = 2 * side;
    header.biPlanes = 1;
    header.biBitCount = 32;
    header.biCompression = BI_RGB;
    memcpy(image.data(), &header, sizeof(header));
    BYTE* colour = image.data() + sizeof(header);
    BYTE* mask = colour + pixels * 4;
    for (int y = 0; y < side; ++y) {
        const size_t from = static_cast<size_t>(side - 1 - y) * side;
        BYTE* row = colour + static_cast<size_t>(y) * side * 4;
        BYTE* maskRow = mask + static_cast<size_t>(y) * maskStride;
        for (int x = 0; x < side; ++x) {
            const std::uint32_t pixel = raster.alpha ? raster.colour[from + x] : raster.colour[from + x] & 0xFFFFFF;
            memcpy(row + x * 4, &pixel, 4);
            if (raster.mask[from + x]) maskRow[x / 8] |= 0x80 >> (x % 8);
        }
    }
    return CreateIconFromResourceEx(image.data(), static_cast<DWORD>(image.size()), TRUE, kIconFormatVersion, side,
                                    side, LR_DEFAULTCOLOR);
}

// One pixel premultiplied by its alpha, rounded to the nearest as the
// system does when it draws an alpha icon, so that both show the same pixels.
std::uint32_t Premultiplied(std::uint32_t pixel) {
    const std::uint32_t alpha = pixel >> 24;
    if (alpha == 255) return pixel;
    if (alpha == 0) return 0;
    const std::uint32_t r = (((pixel >> 16) & 0xFF) * alpha + 127) / 255,
                        g = (((pixel >> 8) & 0xFF) * alpha + 127) / 255, b = ((pixel & 0xFF) * alpha + 127) / 255;
    return alpha << 24 | r << 16 | g << 8 | b;
}

}  // namespace

BITMAPINFO TopDown32(int width, int height) {
    BITMAPINFO info = {};
    info.bmiHeader.biSize = sizeof(info.bmiHeader);
    info.bmiHeader.biWidth = width;
    info.bmiHeader.biHeight = -height;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    return info;
}

PictureImage::PictureImage(PictureImage&& other) noexcept
    : icon_(other.icon_), bitmap_(other.bitmap_), side_(other.side_) {
    other.icon_ = nullptr;
    other.bitmap_ = nullptr;
}

PictureImage& PictureImage::operator=(PictureImage&& other) noexcept {
    if (this != &other) {
        Reset();
        icon_ = other.icon_;
        bitmap_ = other.bitmap_;
        side_ = other.side_;
        other.icon_ = nullptr;
        other.bitmap_ = nullptr;
    }
    return *this;
}

void PictureImage::Reset() {
    if (icon_) DestroyIcon(icon_);
    if (bitmap_) DeleteObject(bitmap_);
    icon_ = nullptr;
    bitmap_ = nullptr;
    side_ = 0;
}

PictureImage PictureImage::Of(const Raster& raster) {
    PictureImage picture;
    const int side = raster.size;
    const size_t pixels = static_cast<size_t>(side) * side;
    if (side <= 0 || raster.colour.size() != pixels || raster.mask.size() != pixels) return picture;
    if (Inverts(raster)) {
        picture.icon_ = MakeIcon(raster);
        return picture;
    }
    const BITMAPINFO info = TopDown32(side, side);
    void* bits = nullptr;
    HBITMAP bitmap = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    if (!bitmap || !bits) {
        if (bitmap) DeleteObject(bitmap);
        return picture;
    }
    auto* out = static_cast<std::uint32_t*>(bits);
    if (raster.alpha) {
        for (size_t n = 0; n < pixels; ++n) out[n] = Premultiplied(raster.colour[n]);
    } else {
        // The mask as alpha: opaque or clear, nothing in between.
        for (size_t n = 0; n < pixels; ++n) out[n] = raster.mask[n] ? 0 : raster.colour[n] | 0xFF000000u;
    }
    picture.bitmap_ = bitmap;
    picture.side_ = side;
    return picture;
}

PictureCanvas::~PictureCanvas() {
    if (old_) SelectObject(memory_, old_);
    if (memory_) DeleteDC(memory_);
}

void PictureCanvas::Draw(const PictureImage& picture, int x, int y) {
    if (picture.Icon()) {
        DrawIconEx(dc_, x, y, picture.Icon(), 0, 0, 0, nullptr, DI_NORMAL);
        return;
    }
    if (!picture.Bitmap()) return;
    if (!memory_) memory_ = CreateCompatibleDC(dc_);
    if (!memory_) return;
    // A bitmap that cannot be selected would leave the last picture's in
    // place, and the cell would show that one.
    HGDIOBJ previous = SelectObject(memory_, picture.Bitmap());
    if (!previous) return;
    if (!old_) old_ = previous;
    const BLENDFUNCTION blend = {AC_SRC_OVER, 0, 255, AC_SRC_ALPHA};
    const int side = picture.Side();
    GdiAlphaBlend(dc_, x, y, side, side, memory_, 0, 0, side, side, blend);
}
