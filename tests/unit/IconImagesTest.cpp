// Image texts, the choice among an icon's images, and resampling.
#include "icons/IconImages.h"

#include <gtest/gtest.h>

#include <climits>
#include <string>

namespace {

// The text splits at its first comma, since "C:\a.dll,x,2" must give the file C:\a.dll and not
// C:\a.dll,x. What follows is read as a number: leading blanks are skipped, reading stops at the
// first non-digit, and no digits give 0. Numbers out of range end at INT_MAX or INT_MIN, where
// atoi itself promises nothing.
TEST(SplitImageText, ReadsTheFileAndTheIndexLikeAtoi) {
    const struct {
        const char* text;
        const char* file;
        int index;
    } cases[] = {
        {"C:\\a.exe", "C:\\a.exe", 0},
        {"C:\\a.dll,3", "C:\\a.dll", 3},
        {"C:\\a.dll,-103", "C:\\a.dll", -103},
        {"C:\\a.dll,  2x", "C:\\a.dll", 2},
        {"C:\\a.dll,x,2", "C:\\a.dll", 0},
        {"C:\\a.dll,+7", "C:\\a.dll", 7},
        {"C:\\a.dll,99999999999", "C:\\a.dll", INT_MAX},
        {"C:\\a.dll,-99999999999", "C:\\a.dll", INT_MIN},
        {",4", "", 4},
        {"", "", 0},
    };
    for (const auto& c : cases) {
        ImageText image = SplitImageText(c.text);
        EXPECT_STREQ(image.file, c.file) << c.text;
        EXPECT_EQ(image.index, c.index) << c.text;
    }
    const std::string tooLong(300, 'a');
    // Text too long for the file field gives an empty file instead of a shortened path, which
    // could name something else.
    EXPECT_STREQ(SplitImageText((tooLong + ",1").c_str()).file, "") << "a file that does not fit is no file";
    EXPECT_STREQ(SplitImageText(nullptr).file, "");
}

// The result is a position in the array, or -1 when the count is 0. Nearest larger goes before
// nearest: for 64 the 48 is only 16 away, yet the 256 is taken, because shrinking keeps more
// detail than enlarging.
TEST(ChooseImage, TakesItsOwnSizeElseTheNearestLargerElseTheLargestSmaller) {
    // Entries are width, height and bits per pixel. A side of 0 means 256, as in icon files, whose
    // one-byte sides cannot hold 256; read literally, the last entry would count as the smallest.
    const ImageEntry shell[] = {{16, 16, 32}, {32, 32, 32}, {48, 48, 32}, {0, 0, 32}};
    // The deepest image stands in the middle, so taking simply the first or the last match of a
    // size fails.
    const ImageEntry twoDepths[] = {{32, 32, 4}, {32, 32, 32}, {32, 32, 8}};
    const ImageEntry small[] = {{16, 16, 8}, {24, 24, 8}};
    const struct {
        const char* what;
        const ImageEntry* images;
        int count, size, chosen;
    } cases[] = {
        {"own 16", shell, 4, 16, 0},
        {"own 48", shell, 4, 48, 2},
        {"64 takes the 256, not the 48", shell, 4, 64, 3},
        {"40 takes the 48", shell, 4, 40, 2},
        {"256 stored as 0", shell, 4, 256, 3},
        {"past every size: the largest", shell, 4, 300, 3},
        {"the deepest of one size", twoDepths, 3, 32, 1},
        {"only smaller: the largest of them", small, 2, 48, 1},
        {"none", shell, 0, 32, -1},
    };
    for (const auto& c : cases) EXPECT_EQ(ChooseImage(c.images, c.count, c.size), c.chosen) << c.what;
}

// Pixels are 0xAARRGGBB and stored row by row from the top, so (x, y) is at y * size + x. The
// callback is a plain function pointer, so lambdas passed here cannot capture.
Raster AlphaRaster(int size, std::uint32_t (*pixel)(int x, int y)) {
    Raster raster;
    raster.size = size;
    raster.alpha = true;
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) raster.colour.push_back(pixel(x, y));
    // The mask needs one entry for each pixel even when alpha decides; 0 means not masked out.
    raster.mask.assign(static_cast<size_t>(size) * size, 0);
    return raster;
}

TEST(Resample, AveragesTheAreaEachPixelCovers) {
    // Left half red, right half blue, opaque: halves stay whole at even sizes.
    Raster halves = AlphaRaster(256, [](int x, int) { return x < 128 ? 0xFFFF0000u : 0xFF0000FFu; });
    // At an even size the colour seam falls between two target pixels, so none may blend. At 40
    // each target pixel covers 6.4 source pixels, and column 20 starts at exactly 20 * 6.4 = 128.
    for (int size : {16, 40, 48, 64}) {
        Raster scaled = Resample(halves, size);
        // The size must be right before the loops index colour with it, hence an assertion that
        // ends the test.
        ASSERT_EQ(scaled.size, size);
        EXPECT_TRUE(scaled.alpha);
        for (int y = 0; y < size; ++y)
            for (int x = 0; x < size; ++x)
                ASSERT_EQ(scaled.colour[y * size + x], x < size / 2 ? 0xFFFF0000u : 0xFF0000FFu)
                    << size << " at " << x << "," << y;
    }
    // A one-pixel checkerboard halved becomes its average, not one of its colours.
    Raster checker = AlphaRaster(32, [](int x, int y) { return (x + y) % 2 ? 0xFFFFFFFFu : 0xFF000000u; });
    Raster half = Resample(checker, 16);
    // Each target pixel covers two black and two white ones: 510 / 4 = 127.5, which rounds up to
    // 0x80. Alpha stays at 0xFF.
    for (std::uint32_t pixel : half.colour) ASSERT_EQ(pixel, 0xFF808080u);
    // Doubled, each pixel becomes a 2x2 block.
    Raster doubled = Resample(checker, 64);
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x) ASSERT_EQ(doubled.colour[y * 64 + x], checker.colour[(y / 2) * 32 + x / 2]);
}

TEST(Resample, TransparentPixelsLendNoColourToAnEdge) {
    // Red, and fully transparent "black" beside it.
    Raster edge = AlphaRaster(4, [](int x, int) { return x < 2 ? 0xFFFF0000u : 0x00000000u; });
    // Eight of the sixteen pixels are opaque, so alpha is 127.5, rounded to 0x80. Colour is
    // weighted by alpha, which leaves red at 0xFF; a plain average would halve it and draw a dark
    // fringe around icons.
    Raster scaled = Resample(edge, 1);
    EXPECT_EQ(scaled.colour[0], 0x80FF0000u) << "half covered, still pure red";
}

TEST(Resample, AMaskedImageKeepsItsMaskAndItsInversionByCoverage) {
    // Columns: opaque green, transparent, inverting white, transparent.
    Raster masked;
    masked.size = 4;
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x) {
            // Under a set mask the colour tells the two cases apart: 0 leaves the background as it
            // is, white inverts it.
            masked.colour.push_back(x == 0 ? 0x00FF00 : x == 2 ? 0xFFFFFF : 0);
            masked.mask.push_back(x != 0);
        }
    // Target column 0 covers the green and a transparent column, target column 1 the inverting and
    // a transparent one.
    Raster scaled = Resample(masked, 2);
    EXPECT_FALSE(scaled.alpha);
    EXPECT_EQ(scaled.mask[0], 0) << "half opaque, half clear: opaque";
    // Only the opaque pixels give the colour; averaging in the clear ones would give 0x007F00 or
    // 0x008000.
    EXPECT_EQ(scaled.colour[0], 0x00FF00u);
    EXPECT_EQ(scaled.mask[1], 1) << "inverting stays inverting";
    EXPECT_EQ(scaled.colour[1], 0xFFFFFFu);
    // Of 16 pixels 4 are opaque, 4 invert and 8 are clear. Half coverage is enough to show the
    // pixel, and the tie between opaque and inverting goes to opaque.
    Raster quarter = Resample(masked, 1);
    EXPECT_EQ(quarter.mask[0], 0) << "half shown, opaque wins";
}

}  // namespace

namespace {

// A square icon bitmap: header, palette, colour rows bottom up, mask rows.
// value(x, y) is the pixel as stored: a palette index, or the 16, 24 or 32
// bits of the colour.
std::vector<std::uint8_t> IconBitmap(int side, int bits, const std::vector<std::uint32_t>& palette,
                                     std::uint32_t (*value)(int, int), bool (*masked)(int, int),
                                     std::uint32_t used = 0) {
    std::vector<std::uint8_t> out;
    // Appends the low bytes of v, lowest first, as bitmap files store numbers: put(40, 4) gives 28
    // 00 00 00 in hex.
    auto put = [&out](std::uint32_t v, int bytes) {
        for (int n = 0; n < bytes; ++n) out.push_back(static_cast<std::uint8_t>(v >> (8 * n)));
    };
    // These are the fields of a 40-byte BITMAPINFOHEADER in order. The height is doubled because
    // it counts the colour rows and the mask rows together. The refusal test below patches fields
    // by their offsets here: width 4, height 8, planes 12, bits 14, compression 16.
    put(40, 4), put(side, 4), put(2 * side, 4), put(1, 2), put(bits, 2), put(0, 4), put(0, 4), put(0, 4), put(0, 4);
    // The number of palette entries in use; 0 stands for the full palette of the depth, 256
    // entries at 8 bits.
    put(used, 4), put(0, 4);
    for (std::uint32_t colour : palette) put(colour, 4);
    // Rows are padded to whole groups of 4 bytes: 3 pixels of 24 bits are 72 bits and take 12
    // bytes, and their mask row takes 4.
    const size_t stride = (static_cast<size_t>(side) * bits + 31) / 32 * 4, maskStride = (side + 31) / 32 * 4;
    for (int y = side - 1; y >= 0; --y) {
        std::vector<std::uint8_t> row(stride, 0);
        for (int x = 0; x < side; ++x) {
            const std::uint32_t v = value(x, y);
            // Up to 8 bits, pixels share a byte with the leftmost in the high bits, so they are
            // merged with |=. At 4 bits, x = 0 is shifted by 4 and x = 1 by 0.
            if (bits <= 8)
                row[x * bits / 8] |= static_cast<std::uint8_t>(v << (8 - bits - x * bits % 8));
            else
                for (int n = 0; n < bits / 8; ++n) row[x * bits / 8 + n] = static_cast<std::uint8_t>(v >> (8 * n));
        }
        out.insert(out.end(), row.begin(), row.end());
    }
    for (int y = side - 1; y >= 0; --y) {
        // One bit per pixel, leftmost highest: x = 2 sets 0x20.
        std::vector<std::uint8_t> row(maskStride, 0);
        for (int x = 0; x < side; ++x)
            if (masked(x, y)) row[x / 8] |= static_cast<std::uint8_t>(0x80 >> (x % 8));
        out.insert(out.end(), row.begin(), row.end());
    }
    return out;
}

// On a 3x3 image this gives each pixel its own value, 0 to 8, so swapped rows or columns show up,
// and the values still fit a 4-bit index.
std::uint32_t Diagonal(int x, int y) { return static_cast<std::uint32_t>(x + 3 * y); }
// The corner is off centre on purpose of orientation: a flip either way or a swap of x and y moves
// it elsewhere.
bool CornerMasked(int x, int y) { return x == 2 && y == 0; }
bool NoneMasked(int, int) { return false; }

TEST(DecodeIconBitmap, ReadsEachDepthRowsBottomUpWithItsMask) {
    const std::vector<std::uint32_t> grey16 = [] {
        std::vector<std::uint32_t> p;
        for (std::uint32_t n = 0; n < 16; ++n) p.push_back(n * 0x111111);
        return p;
    }();
    // In the 5-5-5 case each channel is stretched from 0..31 to 0..255, so 31 becomes 0xFF and 16
    // becomes 132, or 0x84. In the last case only the middle column has a nonzero fourth byte, and
    // that is enough to make the whole image count as having alpha.
    const struct {
        const char* what;
        std::vector<std::uint8_t> image;
        bool alpha;
        std::uint32_t (*expected)(int, int);
    } cases[] = {
        {"1 bit", IconBitmap(3, 1, {0x000000, 0xFFFFFF}, [](int x, int y) { return std::uint32_t((x + y) % 2); },
                             CornerMasked),
         false, [](int x, int y) { return (x + y) % 2 ? 0xFFFFFFu : 0u; }},
        {"4 bits", IconBitmap(3, 4, grey16, Diagonal, CornerMasked), false,
         [](int x, int y) { return Diagonal(x, y) * 0x111111u; }},
        {"8 bits, a short palette: an index past it is black",
         IconBitmap(3, 8, {0x102030, 0x405060, 0x708090}, Diagonal, CornerMasked, 3), false,
         [](int x, int y) { return std::uint32_t(Diagonal(x, y) == 0 ? 0x102030 : Diagonal(x, y) == 1 ? 0x405060
                                                 : Diagonal(x, y) == 2 ? 0x708090 : 0); }},
        {"16 bits, 5-5-5", IconBitmap(3, 16, {}, [](int x, int) { return std::uint32_t(x == 0 ? 0x7C00 : x == 1 ? 0x03E0 : 0x0010); },
                                      CornerMasked),
         false, [](int x, int) { return x == 0 ? 0xFF0000u : x == 1 ? 0x00FF00u : 0x000084u; }},
        {"24 bits", IconBitmap(3, 24, {}, [](int x, int y) { return 0x010203u * (x + 1) + 0x100000u * y; }, CornerMasked),
         false, [](int x, int y) { return 0x010203u * (x + 1) + 0x100000u * y; }},
        {"32 bits without alpha: the fourth byte is dropped",
         IconBitmap(3, 32, {}, [](int x, int y) { return 0x00ABCDEFu + x + 16u * y; }, CornerMasked), false,
         [](int x, int y) { return 0x00ABCDEFu + x + 16u * y; }},
        {"32 bits with alpha", IconBitmap(3, 32, {}, [](int x, int y) { return x == 1 ? 0x80112233u : 0x00445566u + y; },
                                          CornerMasked),
         true, [](int x, int y) { return x == 1 ? 0x80112233u : 0x00445566u + y; }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Raster raster;
        ASSERT_TRUE(DecodeIconBitmap(c.image.data(), c.image.size(), raster));
        ASSERT_EQ(raster.size, 3);
        EXPECT_EQ(raster.alpha, c.alpha);
        for (int y = 0; y < 3; ++y)
            for (int x = 0; x < 3; ++x) {
                // The masked corner is compared too: its stored colour must survive, and the mask
                // is reported beside it, with or without alpha.
                EXPECT_EQ(raster.colour[y * 3 + x], c.expected(x, y)) << x << "," << y;
                EXPECT_EQ(raster.mask[y * 3 + x], CornerMasked(x, y) ? 1 : 0) << x << "," << y;
            }
    }
}

TEST(DecodeIconBitmap, RefusesWhatItDoesNotReadWithoutReadingPastTheEnd) {
    // The image has no spare bytes: 40 of header, 4 rows of 12 and 4 mask rows of 4 make 104.
    // Dropping a single one must therefore be noticed.
    const std::vector<std::uint8_t> good = IconBitmap(4, 24, {}, Diagonal, NoneMasked);
    Raster raster;
    // The unchanged image decodes, so each patched copy below is refused for its one change.
    ASSERT_TRUE(DecodeIconBitmap(good.data(), good.size(), raster));
    auto with = [&good](size_t at, std::uint32_t v, int bytes) {
        std::vector<std::uint8_t> changed = good;
        for (int n = 0; n < bytes; ++n) changed.at(at + n) = static_cast<std::uint8_t>(v >> (8 * n));
        return changed;
    };
    // The height must be twice the width, so 4 fails where 8 is right. The 1-pixel image at 8 bits
    // declares a full palette of 1024 bytes but is only 48 bytes long in all.
    const struct {
        const char* what;
        std::vector<std::uint8_t> image;
    } cases[] = {
        {"compressed", with(16, 1, 4)},
        {"bit fields", with(16, 3, 4)},
        {"no doubled height", with(8, 4, 4)},
        {"a negative height", with(8, static_cast<std::uint32_t>(-8), 4)},
        {"two planes", with(12, 2, 2)},
        {"2 bits per pixel", with(14, 2, 2)},
        {"no width", with(4, 0, 4)},
        {"wider than 256", IconBitmap(257, 1, {0, 0xFFFFFF}, Diagonal, NoneMasked)},
        {"a header past the end", with(0, 4000, 4)},
        {"a header shorter than an info header", with(0, 12, 4)},
        {"the mask cut short", std::vector<std::uint8_t>(good.begin(), good.end() - 1)},
        {"a palette past the end", IconBitmap(1, 8, {}, Diagonal, NoneMasked)},
        {"nothing but part of a header", std::vector<std::uint8_t>(good.begin(), good.begin() + 39)},
    };
    for (const auto& c : cases) EXPECT_FALSE(DecodeIconBitmap(c.image.data(), c.image.size(), raster)) << c.what;
    EXPECT_FALSE(DecodeIconBitmap(nullptr, 100, raster));
}

}  // namespace
