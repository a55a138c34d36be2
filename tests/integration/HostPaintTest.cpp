// The stand-in host's ParseItem and MakeGradient, checked pixel by pixel in a
// memory DC so that what the plugin paints through them can be trusted.
#include <gtest/gtest.h>

#include <windows.h>

#include <algorithm>
#include <climits>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "../../host/HostPaint.h"
#include "../../src/core/HostApi.h"
#include "icons/PictureImage.h"

namespace {

// The top byte is zero because Raw masks it off; with anything else there, no pixel would ever
// compare equal to this.
constexpr uint32_t kUntouched = 0x00123456;  // no texture here paints this

// A memory DC with a top-down 32-bit DIB section selected, readable as pixels.
class Canvas {
public:
    // Each step can fail and leave its handle null, so a test checks Ready() before it paints or
    // reads. The pixel memory belongs to the bitmap and goes with it.
    Canvas(int width, int height) : width_(width), height_(height) {
        dc_ = CreateCompatibleDC(nullptr);
        BITMAPINFO info = TopDown32(width, height);
        void* bits = nullptr;
        bitmap_ = CreateDIBSection(dc_, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
        bits_ = static_cast<uint32_t*>(bits);
        // The DC's first bitmap is kept because a bitmap cannot be deleted properly while it is
        // selected into a DC.
        if (dc_ && bitmap_) old_ = SelectObject(dc_, bitmap_);
        // Every pixel starts with the marker, so a test can tell what the painting left alone.
        if (bits_) std::fill(bits_, bits_ + width * height, kUntouched);
    }
    // The order matters: the old bitmap goes back in first, then ours is free to be deleted, then
    // the DC.
    ~Canvas() {
        if (old_) SelectObject(dc_, old_);
        if (bitmap_) DeleteObject(bitmap_);
        if (dc_) DeleteDC(dc_);
    }
    // A copy would delete the same bitmap and DC a second time.
    Canvas(const Canvas&) = delete;
    Canvas& operator=(const Canvas&) = delete;

    bool Ready() const { return dc_ && bitmap_ && bits_ && old_; }
    HDC Dc() const { return dc_; }
    int Width() const { return width_; }
    int Height() const { return height_; }

    // GDI may hold drawing calls back in a batch, so the memory is current only after GdiFlush.
    // The top byte is masked off, as GDI gives it no reliable value. The coordinates are not
    // checked and must lie inside the canvas.
    uint32_t Raw(int x, int y) const {
        GdiFlush();
        return bits_[y * width_ + x] & 0x00FFFFFF;
    }
    // The pixel keeps red in bits 16 to 23, a COLORREF in the low byte: a raw 0x00123456 comes
    // back as RGB(0x12, 0x34, 0x56).
    COLORREF At(int x, int y) const {
        const uint32_t p = Raw(x, y);
        return RGB((p >> 16) & 0xFF, (p >> 8) & 0xFF, p & 0xFF);
    }

private:
    int width_, height_;
    HDC dc_ = nullptr;
    HBITMAP bitmap_ = nullptr;
    HGDIOBJ old_ = nullptr;
    uint32_t* bits_ = nullptr;
};

// The sum of the channels, 0 to 765, is enough to tell lighter from darker; a grey of 128 gives
// 384.
int Brightness(COLORREF c) { return GetRValue(c) + GetGValue(c) + GetBValue(c); }

// The tolerance holds for each channel by itself, so RGB(250, 20, 5) is near RGB(248, 22, 5) but
// not near RGB(247, 20, 5). The default of 2 leaves room for rounding in a gradient.
bool Near(COLORREF a, COLORREF b, int tolerance = 2) {
    return std::abs(GetRValue(a) - GetRValue(b)) <= tolerance &&
           std::abs(GetGValue(a) - GetGValue(b)) <= tolerance &&
           std::abs(GetBValue(a) - GetBValue(b)) <= tolerance;
}

// Flat, no border: just the fill.
void Fill(const Canvas& canvas, RECT rect, int type, COLORREF from, COLORREF to, bool interlaced = false) {
    // Bevel and border widths of 0 leave nothing but the gradient, so the style, position and
    // border colour passed here have no effect.
    MakeGradient(canvas.Dc(), rect, type, from, to, interlaced, bbhost::BevelFlat,
                 bbhost::BevelPosition1, 0, RGB(0, 0, 0), 0);
}

TextureItem Parse(const char* text) {
    TextureItem item;
    // Every byte starts as 0xCC, so a field that ParseItem fails to set shows up instead of
    // passing as a lucky zero.
    std::memset(&item, 0xCC, sizeof item);
    ParseItem(text, &item);
    return item;
}

TEST(HostParseItem, ReadsTextureWords) {
    using namespace bbhost;
    struct Case {
        const char* text;
        int bevelStyle, bevelPosition, gradientType;
        bool interlaced, parentRelative;
    };
    // The rows pin down the rules: words match whole and in any case, in any order, and unknown
    // ones are skipped. A direction counts only together with Gradient, and Gradient alone runs
    // vertically. Of two bevel styles the later one wins, as "flat" and then "sunken" show.
    const Case cases[] = {
        {"", BevelRaised, BevelPosition1, GradientSolid, false, false},
        {"   ", BevelRaised, BevelPosition1, GradientSolid, false, false},
        {"Flat Solid", BevelFlat, BevelPosition1, GradientSolid, false, false},
        {"Raised Gradient Vertical Bevel1", BevelRaised, BevelPosition1, GradientVertical, false, false},
        {"sunken gradient horizontal bevel2", BevelSunken, BevelPosition2, GradientHorizontal, false, false},
        {"GRADIENT DIAGONAL", BevelRaised, BevelPosition1, GradientDiagonal, false, false},
        {"gRaDiEnT CrossDiagonal InterLaced", BevelRaised, BevelPosition1, GradientCrossDiagonal, true, false},
        {"Gradient", BevelRaised, BevelPosition1, GradientVertical, false, false},
        {"Bevel2 Interlaced Horizontal Sunken Gradient", BevelSunken, BevelPosition2, GradientHorizontal, true, false},
        {"Horizontal Raised", BevelRaised, BevelPosition1, GradientSolid, false, false},
        {"flat wobbly Gradient sparkle vertical", BevelFlat, BevelPosition1, GradientVertical, false, false},
        {"Diagonally Gradients Bevel3 Flatter", BevelRaised, BevelPosition1, GradientSolid, false, false},
        {"\tflat\r\n sunken  ", BevelSunken, BevelPosition1, GradientSolid, false, false},
        {"ParentRelative", BevelRaised, BevelPosition1, GradientSolid, false, true},
        {"parentrelative flat gradient diagonal", BevelFlat, BevelPosition1, GradientDiagonal, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string("texture \"") + c.text + "\"");
        const TextureItem item = Parse(c.text);
        EXPECT_EQ(item.bevelStyle, c.bevelStyle);
        EXPECT_EQ(item.bevelPosition, c.bevelPosition);
        EXPECT_EQ(item.gradientType, c.gradientType);
        EXPECT_EQ(item.interlaced, c.interlaced);
        EXPECT_EQ(item.parentRelative, c.parentRelative);
        // The reserved fields must be cleared too, not left at the 0xCC bytes that Parse put
        // there.
        EXPECT_EQ(item.reserved[0], 0);
        EXPECT_EQ(item.reserved[1], 0);
    }
}

TEST(HostParseItem, NullsAndHugeTextsAreSafe) {
    const TextureItem defaults = Parse(nullptr);
    EXPECT_EQ(defaults.bevelStyle, bbhost::BevelRaised);
    EXPECT_EQ(defaults.bevelPosition, bbhost::BevelPosition1);
    EXPECT_EQ(defaults.gradientType, bbhost::GradientSolid);
    EXPECT_FALSE(defaults.interlaced);
    EXPECT_FALSE(defaults.parentRelative);

    // With no item to fill, the call just has to return.
    ParseItem("Flat Gradient", nullptr);

    std::string huge;
    while (huge.size() < 100 * 1024) huge += "flat nonsenseword Horizontal ";
    // Sunken and Gradient come last, behind more than 100 KB of words and one word of 51200
    // letters. A parser that stopped early would report a flat bevel and a solid fill, since
    // Horizontal means nothing until Gradient is read.
    huge += std::string(50 * 1024, 'x') + " Sunken Gradient";
    const TextureItem item = Parse(huge.c_str());
    EXPECT_EQ(item.bevelStyle, bbhost::BevelSunken);
    EXPECT_EQ(item.gradientType, bbhost::GradientHorizontal);
}

TEST(HostMakeGradient, SolidFillsWithTheFromColour) {
    Canvas canvas(24, 12);
    ASSERT_TRUE(canvas.Ready());
    const COLORREF colour = RGB(10, 120, 230);  // unequal channels catch swapped byte order
    // White as the second colour would show at once if a solid fill mixed it in.
    Fill(canvas, RECT{0, 0, 24, 12}, bbhost::GradientSolid, colour, RGB(255, 255, 255));
    for (int y = 0; y < 12; ++y) {
        for (int x = 0; x < 24; ++x) ASSERT_EQ(canvas.At(x, y), colour) << x << "," << y;
    }
}

TEST(HostMakeGradient, GradientsRunFromColourToColour) {
    // Red falls by 245 and blue rises by 235, so the two ends are far apart and a reversed
    // gradient is caught.
    const COLORREF from = RGB(250, 20, 5), to = RGB(5, 60, 240);
    const int w = 64, h = 32;
    struct Case {
        int type;
        POINT fromAt, toAt;
    };
    // Each case names the pixel where the gradient starts and the one where it ends. The last
    // column is w - 1 because the right and bottom edges of a RECT are exclusive. The cross
    // diagonal runs from the bottom left to the top right.
    const Case cases[] = {
        {bbhost::GradientHorizontal, {0, h / 2}, {w - 1, h / 2}},
        {bbhost::GradientVertical, {w / 2, 0}, {w / 2, h - 1}},
        {bbhost::GradientDiagonal, {0, 0}, {w - 1, h - 1}},
        {bbhost::GradientCrossDiagonal, {0, h - 1}, {w - 1, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("gradient type " + std::to_string(c.type));
        Canvas canvas(w, h);
        ASSERT_TRUE(canvas.Ready());
        Fill(canvas, RECT{0, 0, w, h}, c.type, from, to);
        EXPECT_TRUE(Near(canvas.At(c.fromAt.x, c.fromAt.y), from));
        EXPECT_TRUE(Near(canvas.At(c.toAt.x, c.toAt.y), to));
        // Half way the red channel should be about 127, some 123 away from either end, so a
        // picture made of just the two end colours fails here.
        const COLORREF mid = canvas.At(w / 2, h / 2);
        EXPECT_FALSE(Near(mid, from, 40));
        EXPECT_FALSE(Near(mid, to, 40));
    }
}

TEST(HostMakeGradient, BorderCoversExactlyItsWidthOnEveryEdge) {
    const COLORREF fill = RGB(240, 240, 240), border = RGB(200, 10, 50);
    const RECT rect{5, 4, 35, 24};  // offset inside the canvas: placement counts too
    for (int borderWidth : {0, 1, 2}) {
        SCOPED_TRACE("border width " + std::to_string(borderWidth));
        Canvas canvas(40, 28);
        ASSERT_TRUE(canvas.Ready());
        MakeGradient(canvas.Dc(), rect, bbhost::GradientSolid, fill, fill, false, bbhost::BevelFlat,
                     bbhost::BevelPosition1, 0, border, borderWidth);
        const int midX = (rect.left + rect.right) / 2, midY = (rect.top + rect.bottom) / 2;
        // The loop runs one step past the border to test where it stops: with a width of 2, depths
        // 0 and 1 must be border and depth 2 fill; with a width of 0, depth 0 is already fill.
        for (int d = 0; d <= borderWidth; ++d) {
            const COLORREF expected = d < borderWidth ? border : fill;
            EXPECT_EQ(canvas.At(midX, rect.top + d), expected) << "top, depth " << d;
            // The bottom edge is exclusive, so with bottom at 24 the outermost row is 23.
            EXPECT_EQ(canvas.At(midX, rect.bottom - 1 - d), expected) << "bottom, depth " << d;
            EXPECT_EQ(canvas.At(rect.left + d, midY), expected) << "left, depth " << d;
            EXPECT_EQ(canvas.At(rect.right - 1 - d, midY), expected) << "right, depth " << d;
        }
        if (borderWidth > 0) {
            EXPECT_EQ(canvas.At(rect.left, rect.top), border);
            EXPECT_EQ(canvas.At(rect.right - 1, rect.bottom - 1), border);
        }
        // The pixels next to the rect on all four sides must still hold the marker, so nothing
        // spills over its edges.
        EXPECT_EQ(canvas.Raw(rect.left - 1, midY), kUntouched);
        EXPECT_EQ(canvas.Raw(rect.right, midY), kUntouched);
        EXPECT_EQ(canvas.Raw(midX, rect.top - 1), kUntouched);
        EXPECT_EQ(canvas.Raw(midX, rect.bottom), kUntouched);
    }
}

TEST(HostMakeGradient, BevelsLightAndShadeTheRightEdges) {
    const COLORREF grey = RGB(128, 128, 128);
    const int w = 30, h = 16, midX = w / 2;
    // A bevel one pixel wide and no border, so that at position 1 the light and the shade fall on
    // the outermost rows and columns.
    auto paint = [&](Canvas& canvas, int style, int position) {
        MakeGradient(canvas.Dc(), RECT{0, 0, w, h}, bbhost::GradientSolid, grey, grey, false, style,
                     position, 1, RGB(0, 0, 0), 0);
    };

    Canvas raised(w, h);
    ASSERT_TRUE(raised.Ready());
    paint(raised, bbhost::BevelRaised, bbhost::BevelPosition1);
    EXPECT_GT(Brightness(raised.At(midX, 0)), Brightness(grey));
    EXPECT_LT(Brightness(raised.At(midX, h - 1)), Brightness(grey));
    EXPECT_GT(Brightness(raised.At(0, h / 2)), Brightness(raised.At(w - 1, h / 2)));
    EXPECT_EQ(raised.At(midX, h / 2), grey);

    Canvas sunken(w, h);
    ASSERT_TRUE(sunken.Ready());
    paint(sunken, bbhost::BevelSunken, bbhost::BevelPosition1);
    // A sunken bevel is lit the other way round: the top is darker than the bottom.
    EXPECT_LT(Brightness(sunken.At(midX, 0)), Brightness(sunken.At(midX, h - 1)));

    Canvas inset(w, h);
    ASSERT_TRUE(inset.Ready());
    paint(inset, bbhost::BevelRaised, bbhost::BevelPosition2);
    // Position 2 sets the bevel one pixel further in, so row 0 keeps the fill and row 1 is lit.
    EXPECT_EQ(inset.At(midX, 0), grey);
    EXPECT_GT(Brightness(inset.At(midX, 1)), Brightness(grey));

    Canvas flat(w, h);
    ASSERT_TRUE(flat.Ready());
    paint(flat, bbhost::BevelFlat, bbhost::BevelPosition1);
    // A flat style paints no bevel, although a width of 1 is passed.
    EXPECT_EQ(flat.At(midX, 0), grey);
    EXPECT_EQ(flat.At(midX, h - 1), grey);
}

TEST(HostMakeGradient, InterlacingDarkensOddRows) {
    Canvas canvas(10, 6);
    ASSERT_TRUE(canvas.Ready());
    const COLORREF colour = RGB(200, 180, 160);
    Fill(canvas, RECT{0, 0, 10, 6}, bbhost::GradientSolid, colour, colour, true);
    EXPECT_EQ(canvas.At(4, 0), colour);
    EXPECT_EQ(canvas.At(4, 2), colour);
    // Rows count from 0, so rows 1 and 3 are darkened, and by the same amount as the fill is
    // solid.
    EXPECT_LT(Brightness(canvas.At(4, 1)), Brightness(colour));
    EXPECT_EQ(canvas.At(4, 1), canvas.At(4, 3));
}

TEST(HostMakeGradient, DegenerateArgumentsAreHarmless) {
    Canvas canvas(20, 20);
    ASSERT_TRUE(canvas.Ready());
    const COLORREF red = RGB(255, 0, 0), blue = RGB(0, 0, 255);
    // One rect has no width, the other has its edges swapped; both must paint nothing. Pixel (10,
    // 10) would change if the swapped edges were put in order.
    Fill(canvas, RECT{5, 5, 5, 15}, bbhost::GradientSolid, red, red);
    Fill(canvas, RECT{15, 15, 5, 5}, bbhost::GradientSolid, red, red);
    EXPECT_EQ(canvas.Raw(5, 5), kUntouched);
    EXPECT_EQ(canvas.Raw(10, 10), kUntouched);
    MakeGradient(nullptr, RECT{0, 0, 10, 10}, bbhost::GradientSolid, red, red, false, 0, 1, 0, 0, 0);

    // Widths beyond the rect fill it with border; negative ones count as none.
    MakeGradient(canvas.Dc(), RECT{0, 0, 20, 20}, bbhost::GradientVertical, red, red, true,
                 bbhost::BevelRaised, bbhost::BevelPosition2, INT_MAX, blue, INT_MAX);
    // Blue at the centre shows that the border was cut to the rect and met in the middle. Added to
    // a coordinate as it stands, INT_MAX would overflow.
    EXPECT_EQ(canvas.At(10, 10), blue);
    MakeGradient(canvas.Dc(), RECT{0, 0, 20, 20}, bbhost::GradientSolid, red, red, false,
                 bbhost::BevelRaised, bbhost::BevelPosition1, -5, blue, -3);
    // Red in the corner shows that a border of -3 drew no edge and a bevel of -5 no light.
    EXPECT_EQ(canvas.At(0, 0), red);
    EXPECT_EQ(canvas.At(10, 10), red);

    // Far larger than the bitmap: only the visible part is painted, its border out of sight.
    MakeGradient(canvas.Dc(), RECT{-1000000, -1000000, 1000000, 1000000}, bbhost::GradientSolid,
                 blue, blue, false, bbhost::BevelFlat, bbhost::BevelPosition1, 0, red, 2);
    // The red border lies about a million pixels away, so the visible corners must be pure fill.
    EXPECT_EQ(canvas.At(0, 0), blue);
    EXPECT_EQ(canvas.At(19, 19), blue);
}

}  // namespace
