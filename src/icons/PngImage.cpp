#include "icons/PngImage.h"

#include <cstring>
#include <vector>

#include "icons/Inflate.h"

#if defined(__i386__) || defined(__x86_64__)
#include <emmintrin.h>
#endif

namespace {

const std::uint8_t kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
constexpr std::uint32_t kLargestSide = 1024;
constexpr int kGrey = 0;
constexpr int kRgb = 2;
constexpr int kPalette = 3;
constexpr int kGreyAlpha = 4;
constexpr int kRgba = 6;
constexpr size_t kPaletteSize = 256;
// Past this factor the sums of a shrunk pixel could overflow 32 bits.
constexpr std::uint32_t kLargestFactor = 64;

// Samples per pixel of a colour type; 0 for one that does not exist.
unsigned Channels(int colourType) {
    switch (colourType) {
        case kGrey: return 1;
        case kPalette: return 1;
        case kGreyAlpha: return 2;
        case kRgb: return 3;
        case kRgba: return 4;
        default: return 0;
    }
}

// The bit depths read here: 8 bits for every type, and the fewer that grey
// and palette images may have. Sixteen-bit images go to the system.
bool DepthRead(int colourType, unsigned depth) {
    if (depth == 8) return Channels(colourType) != 0;
    return (colourType == kGrey || colourType == kPalette) && (depth == 1 || depth == 2 || depth == 4);
}

// How the rows of an image that is not plain 8-bit grey, grey and alpha,
// RGB or RGBA become RGBA: palette entries, grey of fewer bits, or a colour
// that the tRNS chunk makes transparent.
struct Expansion {
    int colourType = kGrey;
    unsigned depth = 8;
    // RGBA bytes per palette entry; entries the palette lacks are transparent black.
    std::uint8_t palette[kPaletteSize][4] = {};
    bool keyed = false;
    std::uint32_t key[3] = {};  // the transparent grey, or red, green and blue
};

void ExpandRow(const Expansion& expansion, const std::uint8_t* line, std::uint32_t width, std::uint8_t* rgba) {
    const unsigned depth = expansion.depth, mask = (1u << depth) - 1;
    for (std::uint32_t x = 0; x < width; ++x, rgba += 4) {
        if (expansion.colourType == kRgb) {
            const std::uint8_t* p = line + x * 3;
            memcpy(rgba, p, 3);
            const bool key = expansion.keyed && p[0] == expansion.key[0] && p[1] == expansion.key[1] &&
                             p[2] == expansion.key[2];
            rgba[3] = key ? 0 : 0xFF;
            continue;
        }
        const size_t bit = static_cast<size_t>(x) * depth;
        const unsigned sample = (line[bit / 8] >> (8 - depth - bit % 8)) & mask;
        if (expansion.colourType == kPalette) {
            memcpy(rgba, expansion.palette[sample], 4);
            continue;
        }
        const std::uint8_t grey = static_cast<std::uint8_t>(sample * 255 / mask);
        rgba[0] = rgba[1] = rgba[2] = grey;
        rgba[3] = expansion.keyed && sample == expansion.key[0] ? 0 : 0xFF;
    }
}

std::uint32_t Read32(const std::uint8_t* p) {
    return static_cast<std::uint32_t>(p[0]) << 24 | p[1] << 16 | p[2] << 8 | p[3];
}

// The predictor without branches: most large icons filter a third of their
// rows this way, and a mispredicted branch per byte costs more than the rest
// of the decoding.
inline std::uint8_t Paeth(int a, int b, int c) {
    int pa = b - c, pb = a - c, pc = pa + pb;
    pa = pa < 0 ? -pa : pa;
    pb = pb < 0 ? -pb : pb;
    pc = pc < 0 ? -pc : pc;
    const int nearer = pb < pa ? b : a;
    const int least = pb < pa ? pb : pa;
    return static_cast<std::uint8_t>(pc < least ? c : nearer);
}

#if defined(__i386__) || defined(__x86_64__)
#define PNG_SSE2 1
// The Paeth filter on a whole pixel at once, one channel per 16-bit lane; the
// choice is the same as Paeth's above, ties going to the left, then up.
// Gives the pixel, as 16-bit lanes, for its filtered bytes raw.
__attribute__((target("sse2"), always_inline)) inline __m128i PaethPixel(__m128i raw, __m128i left, __m128i up,
                                                                         __m128i corner) {
    const __m128i zero = _mm_setzero_si128();
    __m128i pa = _mm_sub_epi16(up, corner), pb = _mm_sub_epi16(left, corner);
    __m128i pc = _mm_add_epi16(pa, pb);
    pa = _mm_max_epi16(pa, _mm_sub_epi16(zero, pa));
    pb = _mm_max_epi16(pb, _mm_sub_epi16(zero, pb));
    pc = _mm_max_epi16(pc, _mm_sub_epi16(zero, pc));
    const __m128i least = _mm_min_epi16(pc, _mm_min_epi16(pa, pb));
    const __m128i takeA = _mm_cmpeq_epi16(least, pa), takeB = _mm_cmpeq_epi16(least, pb);
    const __m128i bOrC = _mm_or_si128(_mm_and_si128(takeB, up), _mm_andnot_si128(takeB, corner));
    const __m128i nearest = _mm_or_si128(_mm_and_si128(takeA, left), _mm_andnot_si128(takeA, bOrC));
    return _mm_and_si128(_mm_add_epi16(raw, nearest), _mm_set1_epi16(0xFF));
}

template <size_t kPixel>
__attribute__((target("sse2"), always_inline)) inline __m128i LoadPixel(const std::uint8_t* p) {
    std::uint32_t bytes = 0;
    memcpy(&bytes, p, kPixel);
    return _mm_unpacklo_epi8(_mm_cvtsi32_si128(static_cast<int>(bytes)), _mm_setzero_si128());
}

template <size_t kPixel>
__attribute__((target("sse2"), always_inline)) inline void StorePixel(std::uint8_t* p, __m128i pixel) {
    const std::uint32_t bytes = static_cast<std::uint32_t>(_mm_cvtsi128_si32(_mm_packus_epi16(pixel, pixel)));
    memcpy(p, &bytes, kPixel);
}

// The stack is realigned on entry: a 32-bit Windows caller keeps it aligned to
// 4 bytes only, and spilled vectors need 16.
template <size_t kPixel>
__attribute__((target("sse2"), force_align_arg_pointer)) void PaethRowSse2(std::uint8_t* line, const std::uint8_t* above, size_t stride) {
    const __m128i zero = _mm_setzero_si128();
    __m128i left = zero, corner = zero;
    for (size_t x = 0; x < stride; x += kPixel) {
        const __m128i up = LoadPixel<kPixel>(above + x);
        left = PaethPixel(LoadPixel<kPixel>(line + x), left, up, corner);
        StorePixel<kPixel>(line + x, left);
        corner = up;
    }
}

// Two Paeth rows in a row, the second a pixel behind the first: each pixel
// waits for the one to its left, so one row alone keeps the processor
// waiting, and the second row's pixels need only those of the first that are
// done. Large icons filter most of their Paeth rows in such pairs.
template <size_t kPixel>
__attribute__((target("sse2"), force_align_arg_pointer)) void PaethPairSse2(std::uint8_t* first, std::uint8_t* second,
                                                                            const std::uint8_t* above, size_t stride) {
    const __m128i zero = _mm_setzero_si128();
    __m128i left = zero, corner = zero;              // the first row's
    __m128i secondLeft = zero, secondCorner = zero;  // the second's
    for (size_t x = 0; x < stride; x += kPixel) {
        const __m128i up = LoadPixel<kPixel>(above + x);
        const __m128i done = PaethPixel(LoadPixel<kPixel>(first + x), left, up, corner);
        StorePixel<kPixel>(first + x, done);
        corner = up;
        if (x) {
            // The second row's pixel before x: above it the first row's left, then its corner.
            secondLeft = PaethPixel(LoadPixel<kPixel>(second + x - kPixel), secondLeft, left, secondCorner);
            StorePixel<kPixel>(second + x - kPixel, secondLeft);
            secondCorner = left;
        }
        left = done;
    }
    secondLeft = PaethPixel(LoadPixel<kPixel>(second + stride - kPixel), secondLeft, left, secondCorner);
    StorePixel<kPixel>(second + stride - kPixel, secondLeft);
}

// The sums of a row of RGBA pixels for the shrink, as Develop takes them
// below: per target pixel of factor pixels, alpha and each channel times
// alpha, added to sums. Two pixels a step, in 16-bit lanes: a product of two
// bytes fits in one.
__attribute__((target("sse2"), force_align_arg_pointer)) void SumRgbaSse2(const std::uint8_t* p, std::uint32_t factor,
                                                                          std::uint32_t size, std::uint32_t* sums) {
    const __m128i zero = _mm_setzero_si128();
    // Alpha stays itself: its lane is multiplied by one.
    const __m128i colourLanes = _mm_set_epi16(0, -1, -1, -1, 0, -1, -1, -1);
    const __m128i alphaOne = _mm_set_epi16(1, 0, 0, 0, 1, 0, 0, 0);
    for (std::uint32_t tx = 0; tx < size; ++tx) {
        __m128i total = zero;  // red, green, blue, alpha
        std::uint32_t n = 0;
        for (; n + 2 <= factor; n += 2, p += 8) {
            __m128i two;
            two = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(p));
            two = _mm_unpacklo_epi8(two, zero);
            __m128i alpha = _mm_shufflehi_epi16(_mm_shufflelo_epi16(two, _MM_SHUFFLE(3, 3, 3, 3)), _MM_SHUFFLE(3, 3, 3, 3));
            alpha = _mm_or_si128(_mm_and_si128(alpha, colourLanes), alphaOne);
            const __m128i products = _mm_mullo_epi16(two, alpha);
            total = _mm_add_epi32(total, _mm_unpacklo_epi16(products, zero));
            total = _mm_add_epi32(total, _mm_unpackhi_epi16(products, zero));
        }
        for (; n < factor; ++n, p += 4) {
            const __m128i one = LoadPixel<4>(p);
            __m128i alpha = _mm_shufflelo_epi16(one, _MM_SHUFFLE(3, 3, 3, 3));
            alpha = _mm_or_si128(_mm_and_si128(alpha, colourLanes), alphaOne);
            total = _mm_add_epi32(total, _mm_unpacklo_epi16(_mm_mullo_epi16(one, alpha), zero));
        }
        std::uint32_t channels[4];
        _mm_storeu_si128(reinterpret_cast<__m128i*>(channels), total);
        std::uint32_t* sum = sums + tx * 4;
        sum[0] += channels[3];
        sum[1] += channels[0];
        sum[2] += channels[1];
        sum[3] += channels[2];
    }
}

// Asked while the module starts: the processor's features are read first.
bool HasSse2() {
    __builtin_cpu_init();
    return __builtin_cpu_supports("sse2");
}
const bool kHasSse2 = HasSse2();
#endif

// Undoes one row's filter in place, one loop per filter, the pixel's width
// known to the compiler; false for an unknown filter. above is the row
// before, already unfiltered (zeros for the first). The filters that look
// left carry the pixel to the left in locals, channel by channel, so that the
// channels go on side by side instead of each byte waiting for the one
// stored just before it.
template <size_t kPixel>
bool Unfilter(int filter, std::uint8_t* line, const std::uint8_t* above, size_t stride) {
    std::uint8_t left[kPixel], corner[kPixel];
    switch (filter) {
        case 0:
            return true;
        case 1:
            for (size_t c = 0; c < kPixel; ++c) left[c] = line[c];
            for (size_t x = kPixel; x < stride; x += kPixel)
#pragma GCC unroll 4
                for (size_t c = 0; c < kPixel; ++c) left[c] = line[x + c] = static_cast<std::uint8_t>(line[x + c] + left[c]);
            return true;
        case 2: {
            // Four bytes at a time, the carries kept inside each byte.
            size_t x = 0;
            for (; x + 4 <= stride; x += 4) {
                std::uint32_t here, up;
                memcpy(&here, line + x, 4);
                memcpy(&up, above + x, 4);
                const std::uint32_t sum = ((here & 0x7F7F7F7Fu) + (up & 0x7F7F7F7Fu)) ^ ((here ^ up) & 0x80808080u);
                memcpy(line + x, &sum, 4);
            }
            for (; x < stride; ++x) line[x] = static_cast<std::uint8_t>(line[x] + above[x]);
            return true;
        }
        case 3:
            for (size_t c = 0; c < kPixel; ++c) left[c] = line[c] = static_cast<std::uint8_t>(line[c] + above[c] / 2);
            for (size_t x = kPixel; x < stride; x += kPixel)
#pragma GCC unroll 4
                for (size_t c = 0; c < kPixel; ++c)
                    left[c] = line[x + c] = static_cast<std::uint8_t>(line[x + c] + (left[c] + above[x + c]) / 2);
            return true;
        case 4:
#ifdef PNG_SSE2
            if (kPixel > 1 && kHasSse2) {
                PaethRowSse2<kPixel>(line, above, stride);
                return true;
            }
#endif
            for (size_t c = 0; c < kPixel; ++c) {
                left[c] = line[c] = static_cast<std::uint8_t>(line[c] + above[c]);
                corner[c] = above[c];
            }
            for (size_t x = kPixel; x < stride; x += kPixel)
#pragma GCC unroll 4
                for (size_t c = 0; c < kPixel; ++c) {
                    const std::uint8_t up = above[x + c];
                    left[c] = line[x + c] = static_cast<std::uint8_t>(line[x + c] + Paeth(left[c], up, corner[c]));
                    corner[c] = up;
                }
            return true;
        default:
            return false;
    }
}

// One decoded pixel: its alpha and colour from the row's bytes.
template <size_t kPixel>
inline void ReadPixel(const std::uint8_t* p, std::uint32_t& alpha, std::uint32_t& r, std::uint32_t& g,
                      std::uint32_t& b) {
    r = p[0];
    g = kPixel >= 3 ? p[1] : p[0];
    b = kPixel >= 3 ? p[2] : p[0];
    alpha = kPixel == 2 || kPixel == 4 ? p[kPixel - 1] : 0xFF;
}

// Unfilters the image row by row and brings it to side / factor pixels as it
// goes: each target pixel averages its factor x factor square of the image
// (the same average Resample takes), so no raster of the full size is made.
// sums has room for four words per target pixel of a row; zero for a row.
// kFilter is the filters' byte distance, kPixel the bytes a pixel is read
// from: the row's own, or with an expansion its RGBA copy in expanded.
template <size_t kFilter, size_t kPixel>
bool Develop(std::uint8_t* data, std::uint32_t side, size_t stride, std::uint32_t factor, const std::uint8_t* zero,
             std::uint32_t* sums, const Expansion* expansion, std::uint8_t* expanded, Raster& raster) {
    const std::uint32_t size = side / factor, area = factor * factor;
    raster.size = static_cast<int>(size);
    raster.alpha = true;
    raster.colour.resize(static_cast<size_t>(size) * size);
    raster.mask.resize(static_cast<size_t>(size) * size);
    // Per target pixel of the row under way: alpha, then each channel times alpha.
    memset(sums, 0, size * 4 * sizeof(*sums));
    const std::uint8_t* above = zero;
    std::uint32_t pending = 0;  // rows unfiltered ahead of this one
    for (std::uint32_t y = 0; y < side; ++y) {
        std::uint8_t* filtered = data + y * (stride + 1) + 1;
        if (pending) {
            --pending;
        } else {
#ifdef PNG_SSE2
            std::uint8_t* next = filtered + stride + 1;
            if (kFilter > 1 && kHasSse2 && filtered[-1] == 4 && y + 1 < side && next[-1] == 4) {
                PaethPairSse2<kFilter>(filtered, next, above, stride);
                pending = 1;
            } else
#endif
                if (!Unfilter<kFilter>(filtered[-1], filtered, above, stride))
                return false;
        }
        above = filtered;
        const std::uint8_t* line = filtered;
        if (expansion) {
            ExpandRow(*expansion, filtered, side, expanded);
            line = expanded;
        }
        std::uint32_t* colour = &raster.colour[static_cast<size_t>(y / factor) * size];
        std::uint8_t* mask = &raster.mask[static_cast<size_t>(y / factor) * size];
        if (factor == 1) {
            for (std::uint32_t x = 0; x < side; ++x) {
                std::uint32_t alpha, r, g, b;
                ReadPixel<kPixel>(line + x * kPixel, alpha, r, g, b);
                colour[x] = alpha << 24 | r << 16 | g << 8 | b;
                mask[x] = alpha == 0;
            }
            continue;
        }
        const std::uint8_t* p = line;
#ifdef PNG_SSE2
        if (kPixel == 4 && kHasSse2) {
            SumRgbaSse2(p, factor, size, sums);
        } else
#endif
        for (std::uint32_t tx = 0; tx < size; ++tx) {
            // In locals: the row's bytes could alias the sums for all the compiler knows.
            std::uint32_t sa = 0, sr = 0, sg = 0, sb = 0;
            for (std::uint32_t n = 0; n < factor; ++n, p += kPixel) {
                std::uint32_t alpha, r, g, b;
                ReadPixel<kPixel>(p, alpha, r, g, b);
                sa += alpha;
                sr += r * alpha;
                sg += g * alpha;
                sb += b * alpha;
            }
            std::uint32_t* sum = sums + tx * 4;
            sum[0] += sa;
            sum[1] += sr;
            sum[2] += sg;
            sum[3] += sb;
        }
        if ((y + 1) % factor) continue;
        for (std::uint32_t tx = 0; tx < size; ++tx) {
            std::uint32_t* sum = sums + tx * 4;
            colour[tx] = AreaAverage(sum[0], sum[1], sum[2], sum[3], area);
            mask[tx] = (colour[tx] >> 24) == 0;
            sum[0] = sum[1] = sum[2] = sum[3] = 0;
        }
    }
    return true;
}

}  // namespace

bool IsPng(const std::uint8_t* bytes, size_t length) {
    return length >= sizeof(kSignature) && memcmp(bytes, kSignature, sizeof(kSignature)) == 0;
}

bool PngDecoder::Decode(const std::uint8_t* bytes, size_t length, int size, Raster& raster) {
    if (!IsPng(bytes, length)) return false;
    std::uint32_t width = 0, height = 0;
    unsigned depth = 0;
    int colourType = -1;
    Expansion expansion;
    size_t paletteEntries = 0;
    const std::uint8_t* transparency = nullptr;
    size_t transparencyLength = 0;
    // The packed data is read where it lies unless it comes in several chunks.
    const std::uint8_t* packed = nullptr;
    size_t packedLength = 0;
    packed_.clear();
    bool header = false;
    for (size_t at = sizeof(kSignature); at + 12 <= length;) {
        const std::uint32_t chunk = Read32(bytes + at);
        const std::uint8_t* type = bytes + at + 4;
        const std::uint8_t* body = bytes + at + 8;
        if (chunk > length - at - 12) return false;
        if (memcmp(type, "IHDR", 4) == 0) {
            if (chunk < 13) return false;
            width = Read32(body);
            height = Read32(body + 4);
            depth = body[8];
            const int compression = body[10], filter = body[11], interlace = body[12];
            colourType = body[9];
            if (!DepthRead(colourType, depth) || compression != 0 || filter != 0 || interlace != 0) return false;
            if (width == 0 || width != height || width > kLargestSide) return false;
            header = true;
        } else if (memcmp(type, "PLTE", 4) == 0) {
            paletteEntries = chunk / 3 < kPaletteSize ? chunk / 3 : kPaletteSize;
            for (size_t n = 0; n < paletteEntries; ++n) {
                memcpy(expansion.palette[n], body + n * 3, 3);
                expansion.palette[n][3] = 0xFF;
            }
        } else if (memcmp(type, "tRNS", 4) == 0) {
            transparency = body;
            transparencyLength = chunk;
        } else if (memcmp(type, "IDAT", 4) == 0) {
            if (!packed) {
                packed = body;
                packedLength = chunk;
            } else {
                if (packed_.empty()) packed_.assign(packed, packed + packedLength);
                packed_.insert(packed_.end(), body, body + chunk);
                packed = packed_.data();
                packedLength = packed_.size();
            }
        } else if (memcmp(type, "IEND", 4) == 0) {
            break;
        }
        at += 12 + chunk;
    }
    if (!header || !packed) return false;
    if (colourType == kPalette && paletteEntries == 0) return false;
    expansion.colourType = colourType;
    expansion.depth = depth;
    if (transparency && colourType == kPalette) {
        for (size_t n = 0; n < transparencyLength && n < paletteEntries; ++n) expansion.palette[n][3] = transparency[n];
    } else if (transparency && colourType == kGrey && transparencyLength >= 2) {
        expansion.keyed = true;
        expansion.key[0] = (transparency[0] << 8 | transparency[1]) & ((1u << depth) - 1);
    } else if (transparency && colourType == kRgb && transparencyLength >= 6) {
        // At 8 bits a key past 255 matches no pixel.
        expansion.keyed = transparency[0] == 0 && transparency[2] == 0 && transparency[4] == 0;
        expansion.key[0] = transparency[1];
        expansion.key[1] = transparency[3];
        expansion.key[2] = transparency[5];
    }
    const bool expand = colourType == kPalette || depth != 8 || expansion.keyed;
    const unsigned bits = Channels(colourType) * depth;
    const size_t pixel = bits >= 8 ? bits / 8 : 1;
    const size_t stride = (static_cast<size_t>(width) * bits + 7) / 8;
    // Kept from one image to the next: no memory is handed out and cleared
    // again for every picture of a shelf.
    data_.resize((stride + 1) * height);
    if (zero_.size() < stride) zero_.resize(stride, 0);
    if (!inflater_.Unpack(packed, packedLength, data_.data(), data_.size())) return false;
    std::uint32_t factor = 1;
    if (size > 0 && static_cast<std::uint32_t>(size) < width && width % static_cast<std::uint32_t>(size) == 0 &&
        width / static_cast<std::uint32_t>(size) <= kLargestFactor)
        factor = width / static_cast<std::uint32_t>(size);
    sums_.resize(static_cast<size_t>(width / factor) * 4);
    std::uint8_t* data = data_.data();
    const std::uint8_t* zero = zero_.data();
    std::uint32_t* sums = sums_.data();
    if (expand) {
        expanded_.resize(static_cast<size_t>(width) * 4);
        std::uint8_t* rgba = expanded_.data();
        if (pixel == 3) return Develop<3, 4>(data, width, stride, factor, zero, sums, &expansion, rgba, raster);
        return Develop<1, 4>(data, width, stride, factor, zero, sums, &expansion, rgba, raster);
    }
    switch (pixel) {
        case 1: return Develop<1, 1>(data, width, stride, factor, zero, sums, nullptr, nullptr, raster);
        case 2: return Develop<2, 2>(data, width, stride, factor, zero, sums, nullptr, nullptr, raster);
        case 3: return Develop<3, 3>(data, width, stride, factor, zero, sums, nullptr, nullptr, raster);
        default: return Develop<4, 4>(data, width, stride, factor, zero, sums, nullptr, nullptr, raster);
    }
}

bool DecodePng(const std::uint8_t* bytes, size_t length, Raster& raster) {
    PngDecoder decoder;
    return decoder.Decode(bytes, length, 0, raster);
}
