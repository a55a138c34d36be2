// A picture as the panels draw it, at its own size. Most are a bitmap of
// premultiplied 32-bit pixels, blended onto the panel: making one costs a
// copy of its pixels, where making an icon costs Wine more than a quarter
// of a millisecond, and a shelf of 64-pixel icons waits for a hundred of
// them. An image that inverts the screen under it, which only an icon's
// mask can do, and the pictures the system alone can read stay icons.
#pragma once

#include <windows.h>

#include "icons/IconImages.h"

// The icon format CreateIconFromResourceEx is given an image in.
constexpr DWORD kIconFormatVersion = 0x00030000;

// The header of a 32-bit bitmap whose rows run top down.
BITMAPINFO TopDown32(int width, int height);

class PictureImage {
public:
    PictureImage() = default;
    explicit PictureImage(HICON icon) : icon_(icon) {}
    ~PictureImage() { Reset(); }
    PictureImage(PictureImage&& other) noexcept;
    PictureImage& operator=(PictureImage&& other) noexcept;
    PictureImage(const PictureImage&) = delete;
    PictureImage& operator=(const PictureImage&) = delete;

    // The raster as a picture; empty when the system had no room for it.
    static PictureImage Of(const Raster& raster);

    bool Empty() const { return !icon_ && !bitmap_; }
    HICON Icon() const { return icon_; }
    HBITMAP Bitmap() const { return bitmap_; }
    int Side() const { return side_; }
    void Reset();

private:
    HICON icon_ = nullptr;
    HBITMAP bitmap_ = nullptr;
    int side_ = 0;
};

// Draws pictures into one device context, each at its own size, through
// one memory context for all of them. Used for one paint, on one thread.
class PictureCanvas {
public:
    explicit PictureCanvas(HDC dc) : dc_(dc) {}
    ~PictureCanvas();
    PictureCanvas(const PictureCanvas&) = delete;
    PictureCanvas& operator=(const PictureCanvas&) = delete;

    void Draw(const PictureImage& picture, int x, int y);

private:
    HDC dc_;
    HDC memory_ = nullptr;
    HGDIOBJ old_ = nullptr;
};
