// Draws the plugin's icons and writes them as .ico files, so that the artwork
// lives in the repository as code we can read and review rather than as
// binary blobs. Plain standard C++ with no windows.h, so any compiler the build
// has to hand can make it; that is also why the file format is written out by
// hand below.
//
//   IconGen <outdir>     writes 101.ico, 103.ico and 104.ico into outdir

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

namespace {

struct Rgb {
    std::uint8_t r, g, b;
    bool operator==(const Rgb& o) const { return r == o.r && g == o.g && b == o.b; }
};

// One image of an icon: palette indices and the AND mask, both top-down as we
// draw them; the writer turns them bottom-up.
struct Image {
    int size;  // icons here are square
    int bpp;   // 4 or 8
    std::vector<Rgb> palette;
    std::vector<std::uint8_t> pixels;
    std::vector<bool> transparent;  // AND bit: set = screen shows through

    Image(int s, int bits) : size(s), bpp(bits), pixels(s * s, 0), transparent(s * s, true) {}

    void put(int x, int y, std::uint8_t index) {
        if (x < 0 || y < 0 || x >= size || y >= size) return;
        pixels[y * size + x] = index;
        transparent[y * size + x] = false;
    }
};

// The classic sixteen colours, so a 4-bpp icon looks the same on any display.
std::vector<Rgb> VgaPalette() {
    return {{0, 0, 0},       {128, 0, 0},   {0, 128, 0},   {128, 128, 0},
            {0, 0, 128},     {128, 0, 128}, {0, 128, 128}, {192, 192, 192},
            {128, 128, 128}, {255, 0, 0},   {0, 255, 0},   {255, 255, 0},
            {0, 0, 255},     {255, 0, 255}, {0, 255, 255}, {255, 255, 255}};
}
// Images start out all index 0, black; strokes are this one.
constexpr std::uint8_t kWhite = 15;

void Put16(std::vector<std::uint8_t>& out, unsigned v) {
    out.push_back(static_cast<std::uint8_t>(v & 0xFF));
    out.push_back(static_cast<std::uint8_t>((v >> 8) & 0xFF));
}

void Put32(std::vector<std::uint8_t>& out, std::uint32_t v) {
    Put16(out, v & 0xFFFF);
    Put16(out, v >> 16);
}

int Stride(int width, int bpp) { return ((width * bpp + 31) / 32) * 4; }

// The image as an icon stores it: BITMAPINFOHEADER with a doubled height
// (colour plane plus mask), the palette, the colour rows and the mask rows.
std::vector<std::uint8_t> EncodeImage(const Image& img) {
    const int n = img.size;
    const int colours = 1 << img.bpp;
    const int xorStride = Stride(n, img.bpp);
    const int andStride = Stride(n, 1);
    const auto planes = static_cast<std::uint32_t>((xorStride + andStride) * n);

    std::vector<std::uint8_t> out;
    Put32(out, 40);  // biSize
    Put32(out, static_cast<std::uint32_t>(n));
    Put32(out, static_cast<std::uint32_t>(2 * n));
    Put16(out, 1);  // biPlanes
    Put16(out, static_cast<unsigned>(img.bpp));
    Put32(out, 0);  // BI_RGB
    Put32(out, planes);
    Put32(out, 0);
    Put32(out, 0);
    Put32(out, 0);  // biClrUsed: 0 means the full 2^bpp table follows
    Put32(out, 0);

    for (int i = 0; i < colours; ++i) {
        const Rgb c = i < static_cast<int>(img.palette.size()) ? img.palette[i] : Rgb{0, 0, 0};
        out.push_back(c.b);
        out.push_back(c.g);
        out.push_back(c.r);
        out.push_back(0);
    }

    for (int y = n - 1; y >= 0; --y) {
        std::vector<std::uint8_t> row(xorStride, 0);
        for (int x = 0; x < n; ++x) {
            const std::uint8_t v = img.pixels[y * n + x];
            if (img.bpp == 8) {
                row[x] = v;
            } else {
                row[x / 2] |= static_cast<std::uint8_t>((x % 2 == 0) ? (v & 0x0F) << 4 : (v & 0x0F));
            }
        }
        out.insert(out.end(), row.begin(), row.end());
    }

    for (int y = n - 1; y >= 0; --y) {
        std::vector<std::uint8_t> row(andStride, 0);
        for (int x = 0; x < n; ++x) {
            if (img.transparent[y * n + x]) row[x / 8] |= static_cast<std::uint8_t>(0x80 >> (x % 8));
        }
        out.insert(out.end(), row.begin(), row.end());
    }
    return out;
}

std::vector<std::uint8_t> EncodeIcon(const std::vector<Image>& images) {
    std::vector<std::vector<std::uint8_t>> bodies;
    for (const Image& img : images) bodies.push_back(EncodeImage(img));

    std::vector<std::uint8_t> out;
    Put16(out, 0);  // reserved
    Put16(out, 1);  // type: icon
    Put16(out, static_cast<unsigned>(images.size()));
    std::uint32_t offset = 6 + 16 * static_cast<std::uint32_t>(images.size());
    for (std::size_t i = 0; i < images.size(); ++i) {
        const Image& img = images[i];
        out.push_back(static_cast<std::uint8_t>(img.size));
        out.push_back(static_cast<std::uint8_t>(img.size));
        // A colour count of 0 stands for 256 and more.
        out.push_back(static_cast<std::uint8_t>(img.bpp < 8 ? 1 << img.bpp : 0));
        out.push_back(0);
        Put16(out, 1);
        Put16(out, static_cast<unsigned>(img.bpp));
        Put32(out, static_cast<std::uint32_t>(bodies[i].size()));
        Put32(out, offset);
        offset += static_cast<std::uint32_t>(bodies[i].size());
    }
    for (const auto& body : bodies) out.insert(out.end(), body.begin(), body.end());
    return out;
}

bool WriteFile(const std::string& path, const std::vector<std::uint8_t>& bytes) {
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    if (!file) return false;
    file.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    file.close();
    return !file.fail();
}

// Monochrome artwork for 103 and 104. Everything is drawn white on black with
// the whole mask set, so on screen the strokes come out as the background
// inverted: legible over any colour without a fixed backdrop of its own.

using Glyph = std::vector<std::string>;  // 'X' = stroke

Image MonoImage(int size) {
    Image img(size, 4);
    img.palette = VgaPalette();
    return img;
}

void Stamp(Image& img, const Glyph& g, int left, int top) {
    for (int y = 0; y < static_cast<int>(g.size()); ++y)
        for (int x = 0; x < static_cast<int>(g[y].size()); ++x)
            if (g[y][x] == 'X') img.pixels[(top + y) * img.size + left + x] = kWhite;
}

int WordWidth(const std::vector<const Glyph*>& word, int gap) {
    int w = 0;
    for (const Glyph* g : word) w += static_cast<int>((*g)[0].size());
    return w + gap * (static_cast<int>(word.size()) - 1);
}

void Word(Image& img, const std::vector<const Glyph*>& word, int gap, int top) {
    int x = (img.size - WordWidth(word, gap)) / 2;
    for (const Glyph* g : word) {
        Stamp(img, *g, x, top);
        x += static_cast<int>((*g)[0].size()) + gap;
    }
}

// The monochrome images keep every mask bit set; only the colour plane varies.
void SetWholeMask(Image& img) { std::fill(img.transparent.begin(), img.transparent.end(), true); }

// 16 px: "ICON" has to fit sixteen columns, hence a one-column I and 4x6 letters.
const Glyph kN6 = {"X..X", "XX.X", "XX.X", "X.XX", "X.XX", "X..X"};
const Glyph kO6 = {".XX.", "X..X", "X..X", "X..X", "X..X", ".XX."};
const Glyph kC6 = {".XXX", "X...", "X...", "X...", "X...", ".XXX"};
const Glyph kI6 = {"X", "X", "X", "X", "X", "X"};

// 32 px: two-pixel strokes, so the words survive being inverted over busy
// wallpaper.
const Glyph kN12 = {"XXX..XX", "XXX..XX", "XXX..XX", "XXXX.XX", "XXXX.XX", "XXXX.XX",
                    "XX.XXXX", "XX.XXXX", "XX.XXXX", "XX..XXX", "XX..XXX", "XX..XXX"};
const Glyph kO12 = {".XXXXX.", "XXXXXXX", "XX...XX", "XX...XX", "XX...XX", "XX...XX",
                    "XX...XX", "XX...XX", "XX...XX", "XX...XX", "XXXXXXX", ".XXXXX."};
const Glyph kC12 = {".XXXXXX", "XXXXXXX", "XX.....", "XX.....", "XX.....", "XX.....",
                    "XX.....", "XX.....", "XX.....", "XX.....", "XXXXXXX", ".XXXXXX"};
const Glyph kI12 = {"XXXX", ".XX.", ".XX.", ".XX.", ".XX.", ".XX.",
                    ".XX.", ".XX.", ".XX.", ".XX.", ".XX.", "XXXX"};

Image NoIcon(int size) {
    Image img = MonoImage(size);
    SetWholeMask(img);
    if (size == 16) {
        Word(img, {&kN6, &kO6}, 2, 1);
        Word(img, {&kI6, &kC6, &kO6, &kN6}, 1, 9);
    } else {
        Word(img, {&kN12, &kO12}, 3, 2);
        Word(img, {&kI12, &kC12, &kO12, &kN12}, 2, 18);
    }
    return img;
}

// Kept as pixel tables rather than computed from circles each run: at these
// sizes a computed ring comes out lumpy, and the tail of the @ needs placing
// by eye.
const Glyph kAt16 = {
    ".....XXXXX......",
    "...XX.....XX....",
    "..X.........X...",
    ".X...........X..",
    ".X...XXX.X...X..",
    "X...X...XX....X.",
    "X...X....X....X.",
    "X...X....X....X.",
    "X...X....X....X.",
    "X...X...XX....X.",
    ".X...XXX.X...X..",
    ".X.......XXXX...",
    "..X.............",
    "...XX.....X.....",
    ".....XXXXX......",
    "................",
};

const Glyph kAt32 = {
    "................................",
    "..............XXXX..............",
    "..........XXXXXXXXXXXX..........",
    "........XXXXXXXXXXXXXXXX........",
    ".......XXXXX........XXXXX.......",
    "......XXXX............XXXX......",
    ".....XXX................XXX.....",
    "....XXX..................XXX....",
    "...XXX....................XXX...",
    "...XXX....................XXX...",
    "..XXX.......XXXXX.XXX......XXX..",
    "..XXX.....XXXXXXXXXXX......XXX..",
    "..XX.....XXXX...XXXXX.......XX..",
    "..XX.....XX.......XXX.......XX..",
    ".XXX....XXX.......XXX.......XXX.",
    ".XXX....XXX.......XXX.......XXX.",
    ".XXX....XXX.......XXX.......XXX.",
    ".XXX....XXX.......XXX.......XXX.",
    "..XX.....XX.......XXX.......XX..",
    "..XX.....XXXX...XXXXX......XXX..",
    "..XXX.....XXXXXXXXXXXX....XXXX..",
    "..XXX.......XXXXX..XXXXXXXXXX...",
    "...XXX..............XXXXXX......",
    "...XXX..........................",
    "....XXX.........................",
    ".....XXX........................",
    "......XXXX............XXX.......",
    ".......XXXXX........XXXXX.......",
    "........XXXXXXXXXXXXXXXX........",
    "..........XXXXXXXXXXXX..........",
    "..............XXXX..............",
    "................................",
};

Image AtIcon(int size) {
    Image img = MonoImage(size);
    SetWholeMask(img);
    Stamp(img, size == 16 ? kAt16 : kAt32, 0, 0);
    return img;
}

// The larger sizes repeat the hand-drawn pixels in whole blocks: 48 from the
// 16-px art, 64 from the 32-px art, so a cell of that size draws them as
// crisply as the small ones instead of stretching them.
Image Magnified(const Image& small, int factor) {
    Image img(small.size * factor, small.bpp);
    img.palette = small.palette;
    for (int y = 0; y < img.size; ++y)
        for (int x = 0; x < img.size; ++x) {
            const int from = (y / factor) * small.size + x / factor;
            img.pixels[y * img.size + x] = small.pixels[from];
            img.transparent[y * img.size + x] = small.transparent[from];
        }
    return img;
}

// 101, for the About box: three coloured tiles tucked on a wooden shelf. It is
// shaded with many tones, which is why it takes the 256-colour palette.

class Palette {
public:
    std::uint8_t operator()(Rgb c) {
        for (std::size_t i = 0; i < colours_.size(); ++i)
            if (colours_[i] == c) return static_cast<std::uint8_t>(i);
        if (colours_.size() >= 256) return Nearest(c);
        colours_.push_back(c);
        return static_cast<std::uint8_t>(colours_.size() - 1);
    }
    // The unused tail gets a grey ramp, so every index means something.
    std::vector<Rgb> Finish() const {
        std::vector<Rgb> all = colours_;
        for (std::size_t i = all.size(); i < 256; ++i) {
            const auto v = static_cast<std::uint8_t>(i);
            all.push_back({v, v, v});
        }
        return all;
    }

private:
    std::uint8_t Nearest(Rgb c) const {
        std::size_t best = 0;
        long bestDistance = -1;
        for (std::size_t i = 0; i < colours_.size(); ++i) {
            const long dr = colours_[i].r - c.r, dg = colours_[i].g - c.g, db = colours_[i].b - c.b;
            const long d = dr * dr + dg * dg + db * db;
            if (bestDistance < 0 || d < bestDistance) best = i, bestDistance = d;
        }
        return static_cast<std::uint8_t>(best);
    }
    std::vector<Rgb> colours_{{0, 0, 0}};  // index 0 stays black for the transparent parts
};

Rgb Shade(Rgb c, double f) {
    auto ch = [f](std::uint8_t v) {
        return static_cast<std::uint8_t>(std::clamp(std::lround(v * f), 0L, 255L));
    };
    return {ch(c.r), ch(c.g), ch(c.b)};
}

void Fill(Image& img, Palette& pal, int x0, int y0, int x1, int y1, Rgb c) {
    for (int y = y0; y <= y1; ++y)
        for (int x = x0; x <= x1; ++x) img.put(x, y, pal(c));
}

// A tile lit from the top left: bright rim on that side, dark on the other,
// and a gentle fall-off down the face.
void Tile(Image& img, Palette& pal, int x0, int y0, int x1, int y1, Rgb base) {
    const double h = y1 - y0;
    for (int y = y0; y <= y1; ++y) {
        for (int x = x0; x <= x1; ++x) {
            const bool edge = x == x0 || x == x1 || y == y0 || y == y1;
            Rgb c;
            if (edge) {
                c = Shade(base, 0.45);
            } else if (x == x0 + 1 || y == y0 + 1) {
                c = Shade(base, 1.35);
            } else if (x == x1 - 1 || y == y1 - 1) {
                c = Shade(base, 0.75);
            } else {
                c = Shade(base, 1.15 - 0.3 * (y - y0) / h - 0.02 * (x - x0));
            }
            img.put(x, y, pal(c));
        }
    }
}

Image RackIcon() {
    Image img(32, 8);
    Palette pal;
    const Rgb wood{166, 110, 56};

    // Posts and top rail first, so the shelf board is drawn over their joints.
    for (int post : {2, 27}) {
        Fill(img, pal, post, 3, post + 2, 30, wood);
        Fill(img, pal, post, 3, post, 30, Shade(wood, 1.3));
        Fill(img, pal, post + 2, 3, post + 2, 30, Shade(wood, 0.6));
    }
    Fill(img, pal, 2, 2, 29, 4, wood);
    Fill(img, pal, 2, 2, 29, 2, Shade(wood, 1.3));
    Fill(img, pal, 2, 4, 29, 4, Shade(wood, 0.6));

    // The shelf board, with the grain as faint streaks.
    for (int x = 1; x <= 30; ++x) {
        img.put(x, 24, pal(Shade(wood, 1.35)));
        img.put(x, 25, pal(Shade(wood, (x % 5 == 0) ? 0.9 : 1.0)));
        img.put(x, 26, pal(Shade(wood, (x % 7 == 3) ? 0.85 : 0.95)));
        img.put(x, 27, pal(Shade(wood, 0.55)));
    }

    // The three tiles, of staggered heights so they read as separate things.
    Tile(img, pal, 6, 10, 12, 23, {214, 58, 48});
    Tile(img, pal, 13, 7, 19, 23, {64, 168, 72});
    Tile(img, pal, 20, 12, 26, 23, {56, 104, 214});

    img.palette = pal.Finish();
    return img;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: IconGen <outdir>\n");
        return 2;
    }
    std::string dir = argv[1];
    // Follow the caller's own separator, so messages show one path style.
    if (!dir.empty() && dir.back() != '/' && dir.back() != '\\')
        dir += dir.find('\\') != std::string::npos ? '\\' : '/';

    const std::vector<std::pair<std::string, std::vector<Image>>> icons = {
        {"101.ico", {RackIcon()}},
        {"103.ico", {Magnified(NoIcon(32), 2), Magnified(NoIcon(16), 3), NoIcon(32), NoIcon(16)}},
        {"104.ico", {Magnified(AtIcon(32), 2), Magnified(AtIcon(16), 3), AtIcon(32), AtIcon(16)}},
    };
    for (const auto& [name, images] : icons) {
        const std::string path = dir + name;
        if (!WriteFile(path, EncodeIcon(images))) {
            std::fprintf(stderr, "IconGen: cannot write %s\n", path.c_str());
            return 1;
        }
    }
    return 0;
}
