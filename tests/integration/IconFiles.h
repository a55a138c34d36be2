// Icon files drawn for the tests: each image of a file carries a pattern of
// its own size, so a cell shows which image it was drawn from and whether it
// was stretched. Each image is 32-bit and fully opaque, so it is drawn with
// exactly the colours it holds.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// The colour at (x, y) of the test pattern for an image of size pixels:
// a one-pixel checkerboard in two colours of that size only; the 256-pixel
// image is split into a left and a right half instead, so that it scales
// down to whole halves at any even size.
std::uint32_t PatternPixel(int imageSize, int x, int y);
// The pattern the 256-pixel image shows once scaled down to size pixels.
std::uint32_t ScaledHalvesPixel(int size, int x, int y);
// An .ico file with one patterned image of each size, in this order.
std::vector<std::uint8_t> PatternIconFile(const std::vector<int>& sizes);
// The same, with the 256-pixel image stored as a PNG, as large icons are.
std::vector<std::uint8_t> PatternIconFileWithPng(const std::vector<int>& sizes);
// The same, with every image in the one solid colour.
std::vector<std::uint8_t> SolidIconFile(const std::vector<int>& sizes, std::uint32_t colour);
// An .ico file of one size-pixel image of bits per pixel (1, 4, 8, 16, 24 or
// 32), each pixel its own colour, with a scattering of masked pixels: black
// ones that show what is under them or, when inverting, coloured ones that
// invert it. The 32-bit image's alpha rises from clear at the left edge to
// opaque at the right.
std::vector<std::uint8_t> DepthIconFile(int size, int bits, bool inverting = false);
bool WriteBytes(const std::string& path, const std::vector<std::uint8_t>& bytes);
