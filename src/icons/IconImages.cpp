/*
 * Reads image texts, chooses which of an icon's images suits a drawing size, decodes bitmap icon
 * images into square rasters and rescales those, all in plain memory with no state kept between
 * calls. Resample hands alpha images that shrink by a whole factor to an integer path; the others
 * take two weighted passes, across and then down. In these passes Load turns a pixel into
 * quantities that can be added, Accumulate sums them by weight, and Store turns the totals back
 * into a colour word and a mask byte.
 */
#include "icons/IconImages.h"

#include <climits>
#include <cstdlib>

namespace {

constexpr int kLargestSide = 256;

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f'; }

// atoi's reading, without its overflow: a number past int's range stops at the limit.
int ReadIndex(const char* text) {
    while (IsBlank(*text)) ++text;
    bool negative = *text == '-';
    if (*text == '-' || *text == '+') ++text;
    long long value = 0;
    for (; *text >= '0' && *text <= '9'; ++text) {
        value = value * 10 + (*text - '0');
        // Holding the value at INT_MAX + 1 keeps the next multiplication by 10 within long long
        // however many digits follow. That one extra step is enough to tell INT_MIN, which has no
        // positive counterpart in int, from -INT_MAX.
        if (value > static_cast<long long>(INT_MAX) + 1) value = static_cast<long long>(INT_MAX) + 1;
    }
    if (negative) return value > INT_MAX ? INT_MIN : -static_cast<int>(value);
    return value > INT_MAX ? INT_MAX : static_cast<int>(value);
}

// One axis of a resampling: for each target pixel, the source pixels it
// covers and how much of each, in parts of the whole target pixel.
struct Tap {
    int source;
    double weight;
};

// Works in source coordinates: target pixel t covers the stretch from t * scale to (t + 1) *
// scale. Going from 3 pixels to 2, scale is 1.5, so target 0 takes source 0 at 0.667 and source 1
// at 0.333, and target 1 takes source 1 at 0.333 and source 2 at 0.667. Apart from rounding, the
// weights of one target pixel add up to 1. Enlarging works the same way: from 2 to 4, each target
// pixel has a single tap of weight 1.
std::vector<std::vector<Tap>> AxisTaps(int from, int to) {
    std::vector<std::vector<Tap>> taps(to);
    const double scale = static_cast<double>(from) / to;
    for (int t = 0; t < to; ++t) {
        const double begin = t * scale, end = (t + 1) * scale;
        // The test against from matters at the last target pixel, where rounding can put end a
        // hair above from and would let in a source index past the edge.
        for (int s = static_cast<int>(begin); s < from && s < end; ++s) {
            const double lo = s > begin ? s : begin;
            const double hi = s + 1 < end ? s + 1 : end;
            if (hi > lo) taps[t].push_back({s, (hi - lo) / scale});
        }
    }
    return taps;
}

std::uint8_t Channel(std::uint32_t pixel, int shift) { return static_cast<std::uint8_t>((pixel >> shift) & 0xFF); }

std::uint8_t Round(double value) {
    if (value <= 0) return 0;
    if (value >= 255) return 255;
    return static_cast<std::uint8_t>(value + 0.5);
}

// Per pixel: four premultiplied channels (a, r, g, b) for an alpha image;
// for a masked one, opacity, inversion and the colour both of them carry.
struct Plane {
    double value[4] = {};
    double opaque = 0;
    double inverting = 0;
};

// For an alpha image, 0x80FF0000 loads as alpha 128 and red 128: colour scaled by its own opacity,
// so plain weighted sums stay correct. Without alpha, value[0] is not an alpha but 1 for a pixel
// that carries colour and 0 for one that doesn't.
Plane Load(const Raster& raster, int index) {
    Plane p;
    const std::uint32_t pixel = raster.colour[index];
    const double r = Channel(pixel, 16), g = Channel(pixel, 8), b = Channel(pixel, 0);
    if (raster.alpha) {
        const double a = Channel(pixel, 24) / 255.0;
        p.value[0] = a * 255;
        p.value[1] = r * a;
        p.value[2] = g * a;
        p.value[3] = b * a;
        return p;
    }
    const bool masked = raster.mask[index] != 0;
    // A masked black pixel leaves the screen as it is, so it adds neither coverage nor colour; an
    // unmasked black one is real black and counts.
    const bool shows = !masked || (pixel & 0xFFFFFF) != 0;
    p.opaque = masked ? 0 : 1;
    p.inverting = masked && shows ? 1 : 0;
    if (shows) {
        p.value[0] = 1;
        p.value[1] = r;
        p.value[2] = g;
        p.value[3] = b;
    }
    return p;
}

void Accumulate(Plane& sum, const Plane& p, double weight) {
    for (int c = 0; c < 4; ++c) sum.value[c] += p.value[c] * weight;
    sum.opaque += p.opaque * weight;
    sum.inverting += p.inverting * weight;
}

// Reverses Load once the weights are summed. The sums must cover a whole target pixel, because the
// 0.5 thresholds below read opaque and inverting as shares of its area.
void Store(const Plane& p, bool alpha, std::uint32_t& colour, std::uint8_t& mask) {
    if (alpha) {
        const double a = p.value[0];
        const std::uint8_t alphaByte = Round(a);
        // Unpremultiplied, as the alpha image was given.
        const double unit = a > 0 ? 255.0 / a : 0;
        colour = static_cast<std::uint32_t>(alphaByte) << 24 | Round(p.value[1] * unit) << 16 |
                 Round(p.value[2] * unit) << 8 | Round(p.value[3] * unit);
        mask = alphaByte == 0;
        return;
    }
    // Dividing by the share that carried colour, not by the whole area, keeps screen-through parts
    // from darkening the average.
    const double shown = p.value[0];
    const auto average = [&](int c) { return shown > 0 ? Round(p.value[c] / shown) : std::uint8_t{0}; };
    // Opaque and inverting parts together decide whether anything is drawn, then the larger of
    // them wins, opaque on a tie. Shares of 0.3 and 0.3 give an opaque pixel, 0.2 opaque and 0.4
    // inverting an inverting one, and 0.4 opaque alone leaves the screen showing through.
    const bool visible = p.opaque + p.inverting >= 0.5;
    const bool opaque = p.opaque >= 0.5 || (visible && p.opaque >= p.inverting);
    if (!visible) {
        colour = 0;
        mask = 1;
        return;
    }
    colour = static_cast<std::uint32_t>(average(1)) << 16 | average(2) << 8 | average(3);
    mask = opaque ? 0 : 1;
}

// The same average, for an alpha image that shrinks by a whole factor: each
// target pixel is a square of source pixels, summed in integers.
Raster ShrinkByWholeFactor(const Raster& source, int size) {
    // Relies on Resample having checked that size divides source.size. At a factor of 256 a colour
    // sum can reach 65536 * 255 * 255 = 4261478400, which still fits in 32 bits but leaves little
    // room for larger factors.
    const int factor = source.size / size;
    const std::uint32_t area = static_cast<std::uint32_t>(factor) * factor;
    Raster target;
    target.size = size;
    target.alpha = true;
    target.colour.assign(static_cast<size_t>(size) * size, 0);
    target.mask.assign(static_cast<size_t>(size) * size, 1);
    for (int ty = 0; ty < size; ++ty)
        for (int tx = 0; tx < size; ++tx) {
            std::uint32_t a = 0, r = 0, g = 0, b = 0;
            for (int y = ty * factor; y < (ty + 1) * factor; ++y) {
                const std::uint32_t* row = &source.colour[static_cast<size_t>(y) * source.size + tx * factor];
                for (int x = 0; x < factor; ++x) {
                    const std::uint32_t pixel = row[x], alpha = pixel >> 24;
                    a += alpha;
                    r += ((pixel >> 16) & 0xFF) * alpha;
                    g += ((pixel >> 8) & 0xFF) * alpha;
                    b += (pixel & 0xFF) * alpha;
                }
            }
            const size_t at = static_cast<size_t>(ty) * size + tx;
            // With a factor of 2, one opaque red pixel among three transparent ones gives a = 255
            // and r = 65025, hence alpha 64 and red 255: 0x40FF0000, a fainter red, not a darker
            // one.
            target.colour[at] = AreaAverage(a, r, g, b, area);
            target.mask[at] = (target.colour[at] >> 24) == 0;
        }
    return target;
}

// Bytes in a bitmap row of width pixels: whole 32-bit words.
size_t RowBytes(int width, int bits) { return (static_cast<size_t>(width) * bits + 31) / 32 * 4; }

// A 5-bit channel spread over 8 bits, as the system widens it.
std::uint32_t Widen5(unsigned v) { return (v << 3) | (v >> 2); }

}  // namespace

// Checks the header and works out where palette, colour rows and mask rows lie before it reads any
// of them. Each refusal comes before the first write to raster, so on false the caller's raster is
// unchanged.
bool DecodeIconBitmap(const std::uint8_t* bytes, size_t length, Raster& raster) {
    constexpr size_t kInfoHeader = 40;
    if (!bytes || length < kInfoHeader) return false;
    const std::uint32_t headerSize = Little32(bytes);
    const std::int32_t width = static_cast<std::int32_t>(Little32(bytes + 4));
    const std::int32_t height = static_cast<std::int32_t>(Little32(bytes + 8));
    const unsigned planes = Little16(bytes + 12), bits = Little16(bytes + 14);
    const std::uint32_t compression = Little32(bytes + 16), used = Little32(bytes + 32);
    if (headerSize < kInfoHeader || headerSize > length || planes != 1 || compression != 0) return false;
    if (width <= 0 || width > kLargestSide || height != 2 * width) return false;
    if (bits != 1 && bits != 4 && bits != 8 && bits != 16 && bits != 24 && bits != 32) return false;
    size_t colours = 0;
    if (bits <= 8) {
        // A palette may be stored shorter than the depth allows. The colour rows start right after
        // it, so a wrong count here would shift all that follows; a count of 0 or one above the
        // maximum means the full palette.
        colours = size_t{1} << bits;
        if (used != 0 && used < colours) colours = used;
    }
    const size_t side = static_cast<size_t>(width);
    const size_t colourStride = RowBytes(width, static_cast<int>(bits)), maskStride = RowBytes(width, 1);
    const size_t palette = headerSize, pixels = palette + colours * 4;
    // For a 32-pixel image of 8 bits with a 40-byte header, the palette starts at 40, the colours
    // at 1064 and the mask at 2088, and the mask's 128 bytes end at 2216.
    const size_t mask = pixels + colourStride * side;
    // The mask offset is compared with length first, so that length - mask cannot wrap around.
    if (pixels > length || mask > length || maskStride * side > length - mask) return false;

    raster.size = width;
    raster.colour.assign(side * side, 0);
    raster.mask.assign(side * side, 0);
    raster.alpha = false;
    for (size_t y = 0; y < side; ++y) {
        // Rows are stored bottom up.
        const std::uint8_t* row = bytes + pixels + (side - 1 - y) * colourStride;
        const std::uint8_t* maskRow = bytes + mask + (side - 1 - y) * maskStride;
        std::uint32_t* out = &raster.colour[y * side];
        for (size_t x = 0; x < side; ++x) {
            std::uint32_t colour;
            if (bits <= 8) {
                const size_t bit = x * bits;
                // Pixels are packed from the high bits down. At 4 bits, x = 2 is the high half of
                // byte 1 (shift 4) and x = 3 its low half (shift 0).
                const unsigned index = (row[bit / 8] >> (8 - bits - bit % 8)) & ((1u << bits) - 1);
                // An index past a short palette is black, as the system shows it.
                colour = index < colours ? Little32(bytes + palette + index * 4) & 0xFFFFFF : 0;
            } else if (bits == 16) {
                const unsigned v = Little16(row + x * 2);
                colour = Widen5((v >> 10) & 31) << 16 | Widen5((v >> 5) & 31) << 8 | Widen5(v & 31);
            } else if (bits == 24) {
                colour = row[x * 3] | row[x * 3 + 1] << 8 | static_cast<std::uint32_t>(row[x * 3 + 2]) << 16;
            } else {
                colour = Little32(row + x * 4);
                // Whether the image has alpha is known only after the last pixel, so the fourth
                // byte is kept for now and cleared after the loop if it was 0 throughout.
                if (colour >> 24) raster.alpha = true;
            }
            out[x] = colour;
            raster.mask[y * side + x] = (maskRow[x / 8] >> (7 - x % 8)) & 1;
        }
    }
    // Without alpha the fourth byte means nothing: the mask decides.
    if (bits == 32 && !raster.alpha)
        for (std::uint32_t& colour : raster.colour) colour &= 0xFFFFFF;
    return true;
}

ImageText SplitImageText(const char* text) {
    ImageText image;
    if (!text) return image;
    const char* comma = strchr(text, ',');
    const size_t length = comma ? static_cast<size_t>(comma - text) : strlen(text);
    // Equal length is refused too, as the terminating zero needs a place. The index then stays 0
    // as well, since it is read further down.
    if (length >= sizeof(image.file)) return image;
    memcpy(image.file, text, length);
    image.file[length] = '\0';
    if (comma) image.index = ReadIndex(comma + 1);
    return image;
}

int EntrySide(int stored) { return stored == 0 ? kLargestSide : stored; }

// Keeps the best entry so far and compares widths only. With sides 16, 32 and 48, a size of 24
// picks 32 and a size of 64 picks 48. Between entries equal in side and depth the earlier one
// stays.
int ChooseImage(const ImageEntry* images, int count, int size) {
    int best = -1;
    for (int n = 0; n < count; ++n) {
        const int side = EntrySide(images[n].width);
        if (best < 0) {
            best = n;
            continue;
        }
        const int bestSide = EntrySide(images[best].width);
        const bool larger = side >= size, bestLarger = bestSide >= size;
        bool better;
        if (side == bestSide)
            better = images[n].bitCount > images[best].bitCount;
        else if (larger != bestLarger)
            better = larger;
        else
            better = larger ? side < bestSide : side > bestSide;
        if (better) best = n;
    }
    return best;
}

Raster Resample(const Raster& source, int size) {
    Raster target;
    // The result then has size 0 and no pixels, which callers can test for.
    if (size <= 0 || source.size <= 0) return target;
    if (source.alpha && size < source.size && source.size % size == 0) return ShrinkByWholeFactor(source, size);
    target.size = size;
    target.alpha = source.alpha;
    target.colour.assign(static_cast<size_t>(size) * size, 0);
    target.mask.assign(static_cast<size_t>(size) * size, 1);
    // One set of taps serves both axes because source and target are square.
    const auto taps = AxisTaps(source.size, size);
    // Rows first, into an intermediate of target width and source height.
    std::vector<Plane> rows(static_cast<size_t>(size) * source.size);
    for (int y = 0; y < source.size; ++y)
        for (int x = 0; x < size; ++x) {
            Plane sum;
            for (const Tap& tap : taps[x]) Accumulate(sum, Load(source, y * source.size + tap.source), tap.weight);
            // The intermediate keeps unrounded sums, so rounding and the mask decision happen
            // once, in Store, after both passes.
            rows[static_cast<size_t>(y) * size + x] = sum;
        }
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            Plane sum;
            for (const Tap& tap : taps[y]) Accumulate(sum, rows[static_cast<size_t>(tap.source) * size + x], tap.weight);
            const size_t at = static_cast<size_t>(y) * size + x;
            Store(sum, target.alpha, target.colour[at], target.mask[at]);
        }
    return target;
}
