// PNG images of large icons: every row filter, colour type and depth read
// decoded to the pixels that were packed, transparency keys and palettes
// with alpha, the shrink made while decoding the same as Resample's, and
// damaged images refused.
#include "icons/PngImage.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace {

// Most significant byte first, as PNG stores its numbers: 48 becomes 00 00 00 30.
void PutBig32(std::vector<std::uint8_t>& out, std::uint32_t value) {
    for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<std::uint8_t>(value >> shift));
}

// The length counts the body alone, while the CRC runs over type and body together, hence the two
// are joined before crc32. type must have four characters.
void Chunk(std::vector<std::uint8_t>& out, const char* type, const std::vector<std::uint8_t>& body) {
    PutBig32(out, static_cast<std::uint32_t>(body.size()));
    std::vector<std::uint8_t> typed(type, type + 4);
    typed.insert(typed.end(), body.begin(), body.end());
    out.insert(out.end(), typed.begin(), typed.end());
    PutBig32(out, static_cast<std::uint32_t>(crc32(0, typed.data(), static_cast<uInt>(typed.size()))));
}

// Colour types.
constexpr int kGrey = 0, kRgb = 2, kGreyAlpha = 4, kRgba = 6;

// A picture with detail in every channel, transparent and opaque parts, and
// runs that the packing turns into long copies.
std::uint32_t Pixel(int x, int y) {
    if (y % 11 < 3) return 0;  // transparent rows
    // The pixel holds alpha, red, green and blue from the top byte down: (1, 4) gives 0xFF050D04.
    // Outside the transparent rows the alpha can still be 0 with a colour left, as at (31, 3),
    // where 31 * 7 + 3 * 13 = 256; RGBA images are expected to keep that colour.
    const std::uint32_t alpha = (x + y) % 5 == 0 ? 0xFF : static_cast<std::uint32_t>((x * 7 + y * 13) & 0xFF);
    return alpha << 24 | static_cast<std::uint32_t>((x * 5) & 0xFF) << 16 |
           static_cast<std::uint32_t>((y * 3 + x) & 0xFF) << 8 | static_cast<std::uint32_t>((x * y) & 0xFF);
}

// The pixel as a PNG of this colour type stores it, and as it reads back.
std::vector<std::uint8_t> Stored(std::uint32_t pixel, int type) {
    // Each conversion keeps the low byte of the shifted pixel. The grey types take the red channel
    // as their grey.
    const std::uint8_t a = pixel >> 24, r = pixel >> 16, g = pixel >> 8, b = pixel;
    switch (type) {
        case kGrey: return {r};
        case kGreyAlpha: return {r, a};
        case kRgb: return {r, g, b};
        default: return {r, g, b, a};
    }
}

std::uint32_t ReadBack(std::uint32_t pixel, int type) {
    // A type without alpha reads back opaque, so the transparent rows of Pixel() come out black
    // there.
    const std::uint32_t a = type == kGreyAlpha || type == kRgba ? pixel >> 24 : 0xFF;
    const std::uint32_t r = (pixel >> 16) & 0xFF;
    if (type == kGrey || type == kGreyAlpha) return a << 24 | r << 16 | r << 8 | r;
    return a << 24 | (pixel & 0xFFFFFF);
}

// The PNG Paeth predictor for a to the left, b above and c above left: the one nearest to a + b -
// c. Ties go to a, then to b; another order would build rows that decode to other pixels. For 10,
// 20 and 15 the estimate is 15, so c is chosen.
int PaethOf(int a, int b, int c) {
    const int p = a + b - c, pa = abs(p - a), pb = abs(p - b), pc = abs(p - c);
    if (pa <= pb && pa <= pc) return a;
    return pb <= pc ? b : c;
}

// An image of rows as they are stored (depth bits a sample), each filtered
// with filter (5: each row another, in turn; past 5 a filter that does not
// exist, the bytes as they are), packed at level (0 stores, 9 packs
// hardest) with strategy, split into IDAT chunks of at most chunkSize bytes,
// with more chunks (PLTE, tRNS) before them.
std::vector<std::uint8_t> PngOf(int side, int type, int depth, const std::vector<std::vector<std::uint8_t>>& stored,
                                int filter, int level = 9, int strategy = Z_DEFAULT_STRATEGY,
                                size_t chunkSize = 1 << 20,
                                const std::vector<std::pair<const char*, std::vector<std::uint8_t>>>& more = {}) {
    // Bits per pixel: grey and palette one sample, the others more.
    const int bits = (type == kGreyAlpha ? 2 : type == kRgb ? 3 : type == kRgba ? 4 : 1) * depth;
    // Filters look back to the same byte of the pixel before, 3 bytes for RGB at depth 8, and one
    // whole byte when a pixel is smaller than that.
    const size_t distance = bits >= 8 ? static_cast<size_t>(bits / 8) : 1;
    std::vector<std::uint8_t> rows;
    // The first row has none above it and is predicted from zeros.
    std::vector<std::uint8_t> above(stored[0].size(), 0);
    for (int y = 0; y < side; ++y) {
        const std::vector<std::uint8_t>& line = stored[static_cast<size_t>(y)];
        const int rowFilter = filter == 5 ? y % 5 : filter;
        rows.push_back(static_cast<std::uint8_t>(rowFilter));
        for (size_t x = 0; x < line.size(); ++x) {
            // Prediction uses the unfiltered bytes, since those are what a decoder has rebuilt by
            // then; what lies left of the first pixel counts as 0.
            const int a = x >= distance ? line[x - distance] : 0, b = above[x];
            const int c = x >= distance ? above[x - distance] : 0;
            const int predicted = rowFilter == 1 ? a : rowFilter == 2 ? b : rowFilter == 3 ? (a + b) / 2
                                : rowFilter == 4 ? PaethOf(a, b, c) : 0;
            // The difference wraps modulo 256, 5 - 10 being stored as 251, and the decoder's
            // addition wraps it back.
            rows.push_back(static_cast<std::uint8_t>(line[x] - predicted));
        }
        above = line;
    }
    z_stream stream = {};
    deflateInit2(&stream, level, Z_DEFLATED, 15, 9, strategy);
    // deflateBound needs the initialised stream; with that much room a single call with Z_FINISH
    // can pack everything.
    std::vector<std::uint8_t> packed(deflateBound(&stream, static_cast<uLong>(rows.size())));
    stream.next_in = rows.data();
    stream.avail_in = static_cast<uInt>(rows.size());
    stream.next_out = packed.data();
    stream.avail_out = static_cast<uInt>(packed.size());
    deflate(&stream, Z_FINISH);
    packed.resize(stream.total_out);
    deflateEnd(&stream);

    std::vector<std::uint8_t> out = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    std::vector<std::uint8_t> header;
    PutBig32(header, static_cast<std::uint32_t>(side));
    PutBig32(header, static_cast<std::uint32_t>(side));
    // After depth and colour type come three zeros: deflate compression, the standard filter
    // method, no interlacing.
    header.insert(header.end(), {static_cast<std::uint8_t>(depth), static_cast<std::uint8_t>(type), 0, 0, 0});
    Chunk(out, "IHDR", header);
    for (const auto& chunk : more) Chunk(out, chunk.first, chunk.second);
    // Consecutive IDAT chunks carry one zlib stream, so a cut may fall in the middle of a code:
    // 350 bytes at a chunkSize of 100 make chunks of 100, 100, 100 and 50.
    for (size_t at = 0; at < packed.size(); at += chunkSize)
        Chunk(out, "IDAT", std::vector<std::uint8_t>(packed.begin() + at, packed.begin() + std::min(packed.size(), at + chunkSize)));
    Chunk(out, "IEND", {});
    return out;
}

// Pixel()'s picture as an 8-bit image of the colour type.
std::vector<std::uint8_t> Png(int side, int type, int filter, int level = 9, int strategy = Z_DEFAULT_STRATEGY,
                              size_t chunkSize = 1 << 20) {
    // A row of 48 RGB pixels is 144 bytes here; PngOf puts the filter byte in front.
    std::vector<std::vector<std::uint8_t>> stored(static_cast<size_t>(side));
    for (int y = 0; y < side; ++y)
        for (int x = 0; x < side; ++x) {
            const std::vector<std::uint8_t> bytes = Stored(Pixel(x, y), type);
            stored[static_cast<size_t>(y)].insert(stored[static_cast<size_t>(y)].end(), bytes.begin(), bytes.end());
        }
    return PngOf(side, type, 8, stored, filter, level, strategy, chunkSize);
}

// Samples of depth bits, packed into rows the way PNG packs them.
std::vector<std::vector<std::uint8_t>> PackedSamples(int side, int depth, unsigned (*sample)(int x, int y)) {
    // Rows are rounded up to whole bytes and start as zeros, because the samples are put in with
    // |=.
    std::vector<std::vector<std::uint8_t>> rows(static_cast<size_t>(side),
                                                std::vector<std::uint8_t>((static_cast<size_t>(side) * depth + 7) / 8));
    for (int y = 0; y < side; ++y)
        for (int x = 0; x < side; ++x) {
            const size_t bit = static_cast<size_t>(x) * depth;
            // The leftmost sample takes the highest bits: at depth 2 the sample of x = 1 is
            // shifted by 8 - 2 - 2 = 4. A sample must be below 2 to the power depth, or it would
            // spill into its neighbour.
            rows[static_cast<size_t>(y)][bit / 8] |= static_cast<std::uint8_t>(sample(x, y) << (8 - depth - bit % 8));
        }
    return rows;
}

// Counts wrong pixels, so a bad image gives one failure and not thousands. The mask has to be 1
// exactly where the alpha is 0. The raster must be side pixels square, as the index is y * side +
// x.
int Mismatches(const Raster& raster, int side, const std::function<std::uint32_t(int, int)>& expected) {
    int wrong = 0;
    for (int y = 0; y < side; ++y)
        for (int x = 0; x < side; ++x) {
            const size_t at = static_cast<size_t>(y) * side + x;
            const std::uint32_t pixel = expected(x, y);
            if (raster.colour[at] != pixel || raster.mask[at] != ((pixel >> 24) == 0)) ++wrong;
        }
    return wrong;
}

TEST(PngImage, DecodesEveryFilterAndColourTypeToThePixelsPacked) {
    // Five packings, four colour types and six filter settings make 120 images. The packings call
    // for different work when unpacking: stored blocks, fixed codes, copies from a distance of one
    // with Z_RLE, and a stream that goes on in the next chunk.
    const struct {
        const char* what;
        int level, strategy;
        size_t chunkSize;
    } packings[] = {
        {"packed hard", 9, Z_DEFAULT_STRATEGY, 1 << 20},
        {"stored", 0, Z_DEFAULT_STRATEGY, 1 << 20},
        {"fixed codes", 6, Z_FIXED, 1 << 20},
        {"runs only", 6, Z_RLE, 1 << 20},
        {"in chunks of 100 bytes", 9, Z_DEFAULT_STRATEGY, 100},
    };
    // One decoder reads the images in turn, so state left over from one would show up in the next.
    PngDecoder decoder;
    for (const auto& packing : packings)
        for (int type : {kGrey, kGreyAlpha, kRgb, kRgba})
            for (int filter = 0; filter <= 5; ++filter) {
                const int side = 48;
                const std::vector<std::uint8_t> png = Png(side, type, filter, packing.level, packing.strategy,
                                                          packing.chunkSize);
                const std::string what = std::string(packing.what) + ", colour type " + std::to_string(type) +
                                         ", filter " + std::to_string(filter);
                Raster raster;
                // A size of 0 gives the image at its own size.
                ASSERT_TRUE(decoder.Decode(png.data(), png.size(), 0, raster)) << what;
                ASSERT_EQ(raster.size, side) << what;
                // alpha is expected to be set even for the types that have no alpha channel.
                EXPECT_TRUE(raster.alpha) << what;
                EXPECT_EQ(Mismatches(raster, side, [type](int x, int y) { return ReadBack(Pixel(x, y), type); }), 0)
                    << what;
            }
}

TEST(PngImage, DecodesPalettesFewerBitsAndTransparentColours) {
    const int side = 40;
    // Sixteen entries, the first ten given an alpha by tRNS, the rest opaque.
    std::vector<std::uint8_t> palette, alphas;
    // Entry 3 comes out as red 48, green 64 and blue 228 with alpha 75, or 0x4B3040E4. Entry 0 has
    // alpha 0 and so reaches the mask as well.
    for (int n = 0; n < 16; ++n) palette.insert(palette.end(), {static_cast<std::uint8_t>(n * 16), 0x40, static_cast<std::uint8_t>(255 - n * 9)});
    for (int n = 0; n < 10; ++n) alphas.push_back(static_cast<std::uint8_t>(n * 25));
    const auto entry = [&](unsigned n) {
        const std::uint32_t alpha = n < 10 ? alphas[n] : 0xFF;
        return alpha << 24 | static_cast<std::uint32_t>(palette[n * 3]) << 16 | palette[n * 3 + 1] << 8 |
               palette[n * 3 + 2];
    };
    PngDecoder decoder;
    for (int depth : {1, 2, 4, 8}) {
        // PackedSamples takes a plain function pointer, to which a lambda converts only if it
        // captures nothing; the depth reaches index through this static instead.
        static int bits;
        bits = depth;
        // Wraps at the number of values the depth can hold, 4 at two bits, but at 16 for eight
        // bits because the palette has no more entries.
        const auto index = [](int x, int y) { return static_cast<unsigned>(x + 2 * y) % (bits == 8 ? 16u : 1u << bits); };
        const std::vector<std::uint8_t> png = PngOf(side, 3, depth, PackedSamples(side, depth, index), 5, 9,
                                                    Z_DEFAULT_STRATEGY, 1 << 20, {{"PLTE", palette}, {"tRNS", alphas}});
        Raster raster;
        ASSERT_TRUE(decoder.Decode(png.data(), png.size(), 0, raster)) << "palette of " << depth << " bits";
        EXPECT_EQ(Mismatches(raster, side, [&](int x, int y) { return entry(index(x, y)); }), 0)
            << "palette of " << depth << " bits";

        // Grey of the same depth, the sample 1 made transparent.
        const unsigned most = (1u << depth) - 1;
        // For grey, tRNS holds one 16-bit number in the image's own depth, so {0, 1} means the
        // sample 1 before it is scaled.
        const std::vector<std::uint8_t> grey = PngOf(side, kGrey, depth, PackedSamples(side, depth, index), 5, 9,
                                                     Z_DEFAULT_STRATEGY, 1 << 20, {{"tRNS", {0, 1}}});
        ASSERT_TRUE(decoder.Decode(grey.data(), grey.size(), 0, raster)) << "grey of " << depth << " bits";
        EXPECT_EQ(Mismatches(raster, side,
                             [&](int x, int y) {
                                 const unsigned sample = index(x, y) & most;
                                 // Samples are spread over 0 to 255: at two bits 1 becomes 85 and
                                 // 3 becomes 255. The transparent sample keeps its level and loses
                                 // just the alpha.
                                 const std::uint32_t level = sample * 255 / most;
                                 return (sample == 1 ? 0u : 0xFF000000u) | level << 16 | level << 8 | level;
                             }),
                  0)
            << "grey of " << depth << " bits";
    }
    // RGB with black as its transparent colour.
    const std::vector<std::uint8_t> plain = Png(side, kRgb, 5);
    // The 33 bytes are the signature's 8 and the IHDR chunk's 25, so tRNS lands before IDAT, where
    // PNG requires it. Its six zeros are three 16-bit samples.
    std::vector<std::uint8_t> keyed(plain.begin(), plain.begin() + 33);
    Chunk(keyed, "tRNS", {0, 0, 0, 0, 0, 0});
    keyed.insert(keyed.end(), plain.begin() + 33, plain.end());
    Raster raster;
    ASSERT_TRUE(decoder.Decode(keyed.data(), keyed.size(), 0, raster));
    EXPECT_EQ(Mismatches(raster, side,
                         [](int x, int y) {
                             const std::uint32_t rgb = Pixel(x, y) & 0xFFFFFF;
                             return (rgb == 0 ? 0u : 0xFF000000u) | rgb;
                         }),
              0);
}

TEST(PngImage, ShrinksAsItDecodesExactlyAsResampleShrinks) {
    PngDecoder decoder;
    for (int type : {kGrey, kGreyAlpha, kRgb, kRgba})
        for (int size : {128, 64, 48, 32, 16, 256, 100}) {
            const std::vector<std::uint8_t> png = Png(256, type, 5);
            const std::string what = "colour type " + std::to_string(type) + " at " + std::to_string(size);
            Raster full, shrunk;
            ASSERT_TRUE(DecodePng(png.data(), png.size(), full)) << what;
            ASSERT_TRUE(decoder.Decode(png.data(), png.size(), size, shrunk)) << what;
            // A size the side is no whole multiple of comes at the image's own.
            const Raster expected = 256 % size == 0 && size < 256 ? Resample(full, size) : full;
            EXPECT_EQ(shrunk.size, expected.size) << what;
            EXPECT_EQ(shrunk.alpha, expected.alpha) << what;
            // Equality is exact, with no tolerance, so the shrinking inside Decode has to round
            // just as Resample does.
            EXPECT_TRUE(shrunk.colour == expected.colour) << what;
            EXPECT_TRUE(shrunk.mask == expected.mask) << what;
        }
}

TEST(PngImage, RefusesDamagedImages) {
    const std::vector<std::uint8_t> good = Png(32, kRgba, 5);
    // The IDAT chunk's body starts after the signature, the IHDR chunk (25
    // bytes) and its own length and type.
    const size_t idat = 8 + 25 + 8;
    // The chunk's length is big-endian and stands before the four bytes of the type, so it starts
    // eight bytes ahead of the body.
    const std::uint32_t idatLength = static_cast<std::uint32_t>(good[idat - 8]) << 24 | good[idat - 7] << 16 |
                                     good[idat - 6] << 8 | good[idat - 5];
    // Changes one byte of a copy. At idat, the low four bits of 0x77 name method 7 where deflate
    // is 8; 0x00 after 0x78 makes 30720, no multiple of 31; 0x07 sets the final-block bit and
    // block type 3, which deflate reserves.
    const auto damaged = [&](size_t at, std::uint8_t value) {
        std::vector<std::uint8_t> bytes = good;
        bytes[at] = value;
        return bytes;
    };
    std::vector<std::uint8_t> cut = good;
    // Half the stream is left, and the IEND chunk goes with the rest.
    cut.resize(idat + idatLength / 2);
    std::vector<std::uint8_t> shortStream = good;
    // A stream of one stored, empty, final block: too little for the image.
    const std::vector<std::uint8_t> empty = {0x78, 0x01, 0x01, 0x00, 0x00, 0xFF, 0xFF};
    // Erasing and inserting at idat leaves the offsets before it valid, so the length field can be
    // patched afterwards. The new length, 7, fits the last of its bytes and the other three become
    // 0.
    shortStream.erase(shortStream.begin() + static_cast<long>(idat), shortStream.begin() + static_cast<long>(idat + idatLength));
    shortStream.insert(shortStream.begin() + static_cast<long>(idat), empty.begin(), empty.end());
    shortStream[idat - 5] = static_cast<std::uint8_t>(empty.size());
    shortStream[idat - 6] = shortStream[idat - 7] = shortStream[idat - 8] = 0;
    const struct {
        const char* what;
        std::vector<std::uint8_t> bytes;
    } cases[] = {
        {"a stream cut in half", cut},
        {"a stream too short for the image", shortStream},
        {"a zlib header of another method", damaged(idat, 0x77)},
        {"a zlib header that fails its check", damaged(idat + 1, 0x00)},
        {"a block of the reserved type", damaged(idat + 2, 0x07)},
        {"an unknown row filter", Png(32, kRgba, 7)},
    };
    // Shared by the damaged images and the good one after them, so a refusal has to leave the
    // decoder usable.
    PngDecoder decoder;
    for (const auto& c : cases) {
        Raster raster;
        EXPECT_FALSE(decoder.Decode(c.bytes.data(), c.bytes.size(), 0, raster)) << c.what;
    }
    // The decoder still decodes after refusing.
    Raster raster;
    EXPECT_TRUE(decoder.Decode(good.data(), good.size(), 0, raster));
}

}  // namespace
