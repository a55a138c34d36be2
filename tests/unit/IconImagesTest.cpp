// Image texts, the choice among an icon's images, and resampling.
#include "icons/IconImages.h"

#include <gtest/gtest.h>

#include <climits>
#include <string>

namespace {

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
    EXPECT_STREQ(SplitImageText((tooLong + ",1").c_str()).file, "") << "a file that does not fit is no file";
    EXPECT_STREQ(SplitImageText(nullptr).file, "");
}

TEST(ChooseImage, TakesItsOwnSizeElseTheNearestLargerElseTheLargestSmaller) {
    const ImageEntry shell[] = {{16, 16, 32}, {32, 32, 32}, {48, 48, 32}, {0, 0, 32}};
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

Raster AlphaRaster(int size, std::uint32_t (*pixel)(int x, int y)) {
    Raster raster;
    raster.size = size;
    raster.alpha = true;
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) raster.colour.push_back(pixel(x, y));
    raster.mask.assign(static_cast<size_t>(size) * size, 0);
    return raster;
}

TEST(Resample, AveragesTheAreaEachPixelCovers) {
    // Left half red, right half blue, opaque: halves stay whole at even sizes.
    Raster halves = AlphaRaster(256, [](int x, int) { return x < 128 ? 0xFFFF0000u : 0xFF0000FFu; });
    for (int size : {16, 40, 48, 64}) {
        Raster scaled = Resample(halves, size);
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
    for (std::uint32_t pixel : half.colour) ASSERT_EQ(pixel, 0xFF808080u);
    // Doubled, each pixel becomes a 2x2 block.
    Raster doubled = Resample(checker, 64);
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x) ASSERT_EQ(doubled.colour[y * 64 + x], checker.colour[(y / 2) * 32 + x / 2]);
}

TEST(Resample, TransparentPixelsLendNoColourToAnEdge) {
    // Red, and fully transparent "black" beside it.
    Raster edge = AlphaRaster(4, [](int x, int) { return x < 2 ? 0xFFFF0000u : 0x00000000u; });
    Raster scaled = Resample(edge, 1);
    EXPECT_EQ(scaled.colour[0], 0x80FF0000u) << "half covered, still pure red";
}

TEST(Resample, AMaskedImageKeepsItsMaskAndItsInversionByCoverage) {
    // Columns: opaque green, transparent, inverting white, transparent.
    Raster masked;
    masked.size = 4;
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x) {
            masked.colour.push_back(x == 0 ? 0x00FF00 : x == 2 ? 0xFFFFFF : 0);
            masked.mask.push_back(x != 0);
        }
    Raster scaled = Resample(masked, 2);
    EXPECT_FALSE(scaled.alpha);
    EXPECT_EQ(scaled.mask[0], 0) << "half opaque, half clear: opaque";
    EXPECT_EQ(scaled.colour[0], 0x00FF00u);
    EXPECT_EQ(scaled.mask[1], 1) << "inverting stays inverting";
    EXPECT_EQ(scaled.colour[1], 0xFFFFFFu);
    Raster quarter = Resample(masked, 1);
    EXPECT_EQ(quarter.mask[0], 0) << "half shown, opaque wins";
}

}  // namespace
