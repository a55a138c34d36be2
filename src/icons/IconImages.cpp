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

std::vector<std::vector<Tap>> AxisTaps(int from, int to) {
    std::vector<std::vector<Tap>> taps(to);
    const double scale = static_cast<double>(from) / to;
    for (int t = 0; t < to; ++t) {
        const double begin = t * scale, end = (t + 1) * scale;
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
    const double shown = p.value[0];
    const auto average = [&](int c) { return shown > 0 ? Round(p.value[c] / shown) : std::uint8_t{0}; };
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
            target.colour[at] = AreaAverage(a, r, g, b, area);
            target.mask[at] = (target.colour[at] >> 24) == 0;
        }
    return target;
}

}  // namespace

ImageText SplitImageText(const char* text) {
    ImageText image;
    if (!text) return image;
    const char* comma = strchr(text, ',');
    const size_t length = comma ? static_cast<size_t>(comma - text) : strlen(text);
    if (length >= sizeof(image.file)) return image;
    memcpy(image.file, text, length);
    image.file[length] = '\0';
    if (comma) image.index = ReadIndex(comma + 1);
    return image;
}

int EntrySide(int stored) { return stored == 0 ? kLargestSide : stored; }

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
    if (size <= 0 || source.size <= 0) return target;
    if (source.alpha && size < source.size && source.size % size == 0) return ShrinkByWholeFactor(source, size);
    target.size = size;
    target.alpha = source.alpha;
    target.colour.assign(static_cast<size_t>(size) * size, 0);
    target.mask.assign(static_cast<size_t>(size) * size, 1);
    const auto taps = AxisTaps(source.size, size);
    // Rows first, into an intermediate of target width and source height.
    std::vector<Plane> rows(static_cast<size_t>(size) * source.size);
    for (int y = 0; y < source.size; ++y)
        for (int x = 0; x < size; ++x) {
            Plane sum;
            for (const Tap& tap : taps[x]) Accumulate(sum, Load(source, y * source.size + tap.source), tap.weight);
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
