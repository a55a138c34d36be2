// Checks the icons and version stamp as they come out of the built DLL, not
// as IconGen meant them: windres re-packs the .ico files into RT_GROUP_ICON and
// RT_ICON resources, and it is that packing the shell reads.

#include "Harness.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

namespace {

// Reads icons and version data back from the built DLL and compares them with fixed expectations.
// For icons, Module maps the DLL, FindEnglishUk locates raw bytes, and ReadIcon runs ParseGroup
// and then ParseIcon on each image the group names. The raw views point into the mapped module, so
// they are good only while its Module lives; decoded images own their data. One icon test goes
// through LoadImageA instead, and most version tests query a block copied from the file by the
// version API.
const WORD kEnglishUk = MAKELANGID(LANG_ENGLISH, SUBLANG_ENGLISH_UK);

// Resource types by number, so the lookups stay ANSI whatever UNICODE says.
constexpr WORD kIconType = 3;        // RT_ICON
constexpr WORD kGroupIconType = 14;  // RT_GROUP_ICON
constexpr WORD kVersionType = 16;    // RT_VERSION

// Frees the module however it was loaded; the tests only need it for reading.
class Module {
public:
    // A failed load leaves the handle null instead of reporting it, so each user asserts on get()
    // before reading.
    explicit Module(DWORD flags) : handle_(LoadLibraryExA(BuiltDllPath().c_str(), nullptr, flags)) {}
    ~Module() {
        if (handle_) FreeLibrary(handle_);
    }
    // A copy would hold the same handle and free it a second time.
    Module(const Module&) = delete;
    Module& operator=(const Module&) = delete;
    HMODULE get() const { return handle_; }

private:
    HMODULE handle_;
};

// A view that owns nothing. Null data with size 0 means the resource was not found.
struct Bytes {
    const std::uint8_t* data = nullptr;
    std::size_t size = 0;
};

// Only the English (UK) copy counts: a resource in any other language would
// be a build mistake that these lookups must not paper over.
Bytes FindEnglishUk(HMODULE module, WORD type, int id) {
    Bytes out;
    HRSRC info = FindResourceExA(module, MAKEINTRESOURCEA(type), MAKEINTRESOURCEA(id), kEnglishUk);
    if (!info) return out;
    HGLOBAL loaded = LoadResource(module, info);
    if (!loaded) return out;
    out.data = static_cast<const std::uint8_t*>(LockResource(loaded));
    // Size stays 0 whenever data is null, so the length checks in the parsers also reject a
    // missing resource before reading from it.
    out.size = out.data ? SizeofResource(module, info) : 0;
    return out;
}

// Both readers assemble little-endian values byte by byte, so the pointer needs no alignment.
// Bytes 09 08 give 0x0809.
unsigned Read16(const std::uint8_t* p) { return p[0] | (p[1] << 8); }
std::uint32_t Read32(const std::uint8_t* p) { return Read16(p) | (static_cast<std::uint32_t>(Read16(p + 2)) << 16); }

// Width and height are already translated from the stored byte, while colourCount keeps the raw
// byte, where 0 has a meaning of its own.
struct GroupEntry {
    int width;
    int height;
    int colourCount;
    int bitCount;
    std::uint32_t bytes;
    int iconId;
};

// GRPICONDIR: reserved, type (1 = icon), count; then 14-byte entries whose
// last two bytes name the RT_ICON resource.
bool ParseGroup(const Bytes& b, std::vector<GroupEntry>& out) {
    // The size test comes first, because the two reads after it need the six header bytes.
    if (b.size < 6 || Read16(b.data) != 0 || Read16(b.data + 2) != 1) return false;
    const unsigned count = Read16(b.data + 4);
    // Checked once for the whole table, so the loop can read entries freely. Four entries need 6 +
    // 14 * 4 = 62 bytes.
    if (b.size < 6 + 14 * static_cast<std::size_t>(count)) return false;
    for (unsigned i = 0; i < count; ++i) {
        const std::uint8_t* e = b.data + 6 + 14 * i;
        // A byte cannot hold 256, so the format stores that size as 0. The two bytes at offset 4,
        // the plane count, are skipped.
        out.push_back({e[0] ? e[0] : 256, e[1] ? e[1] : 256, e[2], static_cast<int>(Read16(e + 6)),
                       Read32(e + 8), static_cast<int>(Read16(e + 12))});
    }
    return true;
}

// One RT_ICON image decoded into colours and mask bits, top row first.
struct IconImage {
    int width = 0;
    int height = 0;
    int bitCount = 0;
    std::vector<std::uint32_t> rgb;  // 0xRRGGBB per pixel
    std::vector<bool> maskSet;

    // Pixels lie row by row, so in a 16 px image (3, 2) is element 35. There is no range check;
    // callers keep x and y inside the image.
    std::uint32_t at(int x, int y) const { return rgb[y * width + x]; }
};

// Bitmap rows are padded to whole 32-bit units. A 48 px row takes 24 bytes at 4 bpp, and at 1 bpp
// its 6 bytes grow to 8.
int Stride(int width, int bpp) { return ((width * bpp + 31) / 32) * 4; }

bool ParseIcon(const Bytes& b, IconImage& img, std::string& why) {
    // On failure the comma expression sets the reason and returns false. Requiring a 40-byte
    // header also turns away images stored as PNG.
    if (b.size < 40 || Read32(b.data) != 40) return why = "no BITMAPINFOHEADER", false;
    const int width = static_cast<std::int32_t>(Read32(b.data + 4));
    const int doubled = static_cast<std::int32_t>(Read32(b.data + 8));
    const int bpp = static_cast<int>(Read16(b.data + 14));
    const std::uint32_t compression = Read32(b.data + 16);
    const std::uint32_t used = Read32(b.data + 32);
    // An icon's header height counts the colour plane and the mask together, so a 32 px image says
    // 64. The test therefore also demands a square image.
    if (width <= 0 || doubled != 2 * width) return why = "biHeight is not twice the width", false;
    if (compression != 0) return why = "compressed image", false;
    if (bpp != 4 && bpp != 8) return why = "unexpected bit count " + std::to_string(bpp), false;

    const int height = doubled / 2;
    // A used count of 0 stands for the full palette: 16 colours at 4 bpp, 256 at 8 bpp.
    const std::size_t colours = used ? used : (1u << bpp);
    const std::size_t xorStride = Stride(width, bpp);
    const std::size_t andStride = Stride(width, 1);
    // Header, palette, colour rows and mask rows follow each other in this order. A 32 px, 8 bpp
    // image with a full palette needs 40 + 1024 + (32 + 4) * 32 = 2216 bytes. The pointers below
    // rely on this check.
    const std::size_t need = 40 + 4 * colours + (xorStride + andStride) * height;
    if (b.size < need) return why = "image shorter than its header says", false;

    const std::uint8_t* palette = b.data + 40;
    const std::uint8_t* xorRows = palette + 4 * colours;
    const std::uint8_t* andRows = xorRows + xorStride * height;
    img.width = width;
    img.height = height;
    img.bitCount = bpp;
    img.rgb.assign(width * height, 0);
    img.maskSet.assign(width * height, false);
    // Here y counts from the top, so in a 32 px image y = 0 reads stored row 31.
    for (int y = 0; y < height; ++y) {
        // Both planes are stored bottom-up.
        const std::uint8_t* xr = xorRows + xorStride * (height - 1 - y);
        const std::uint8_t* ar = andRows + andStride * (height - 1 - y);
        for (int x = 0; x < width; ++x) {
            // At 4 bpp one byte holds two pixels, the left one in the high half: 0x1F gives index
            // 1, then 15.
            const unsigned index = bpp == 8 ? xr[x] : ((x % 2 == 0) ? xr[x / 2] >> 4 : xr[x / 2] & 0x0F);
            // A palette may be shorter than the bit depth allows, so an index can fall past its
            // end and land in the pixel data. When this fails, img is already partly filled.
            if (index >= colours) return why = "pixel outside the palette", false;
            const std::uint8_t* q = palette + 4 * index;  // RGBQUAD: blue, green, red, reserved
            img.rgb[y * width + x] = (q[2] << 16) | (q[1] << 8) | q[0];
            // The leftmost pixel is the highest bit, so x = 9 reads bit 6 of byte 1. A set bit
            // keeps the background, which the colour is then XORed onto.
            img.maskSet[y * width + x] = (ar[x / 8] >> (7 - x % 8)) & 1;
        }
    }
    return true;
}

// The orderings below let the group test sort both lists before comparing, and the stream operator
// makes a mismatch readable in the failure text.
struct Expected {
    int size;
    int bitCount;
    bool operator<(const Expected& o) const { return std::make_pair(size, bitCount) < std::make_pair(o.size, o.bitCount); }
    bool operator==(const Expected& o) const { return size == o.size && bitCount == o.bitCount; }
};

std::ostream& operator<<(std::ostream& os, const Expected& e) { return os << e.size << " px " << e.bitCount << " bpp"; }

struct IconCase {
    int id;
    std::vector<Expected> images;
};

// GoogleTest finds this by argument-dependent lookup and uses it to print the parameter.
void PrintTo(const IconCase& c, std::ostream* os) { *os << "icon " << c.id; }

// The order of images within a case does not matter, since the group test sorts them. A new icon
// needs a row here to be covered by the IconResource tests.
const IconCase kIconCases[] = {
    {101, {{32, 8}}},
    {103, {{64, 4}, {48, 4}, {32, 4}, {16, 4}}},
    {104, {{64, 4}, {48, 4}, {32, 4}, {16, 4}}},
};

// Test name suffixes must be unique and made of letters, digits or underscores, so the id must not
// repeat within the table.
std::string IconName(const testing::TestParamInfo<IconCase>& info) { return "Icon" + std::to_string(info.param.id); }

// The group and every image it names, as they sit in the module.
struct LoadedIcon {
    std::vector<GroupEntry> entries;
    std::vector<IconImage> images;  // in entry order
};

// Returns void because the ASSERT macros need it. A fatal failure leaves only this function, so
// callers wrap it in ASSERT_NO_FATAL_FAILURE to stop as well.
void ReadIcon(HMODULE module, int id, LoadedIcon& out) {
    const Bytes group = FindEnglishUk(module, kGroupIconType, id);
    ASSERT_NE(group.data, nullptr) << "RT_GROUP_ICON " << id << " in English (UK)";
    ASSERT_TRUE(ParseGroup(group, out.entries)) << "malformed GRPICONDIR " << id;
    for (const GroupEntry& e : out.entries) {
        const Bytes raw = FindEnglishUk(module, kIconType, e.iconId);
        ASSERT_NE(raw.data, nullptr) << "RT_ICON " << e.iconId << " of group " << id << " in English (UK)";
        // Not fatal, so a size mismatch is reported and decoding still goes ahead.
        EXPECT_EQ(raw.size, e.bytes) << "RT_ICON " << e.iconId << " size against its group entry";
        IconImage img;
        std::string why;
        ASSERT_TRUE(ParseIcon(raw, img, why)) << "RT_ICON " << e.iconId << ": " << why;
        // One image is added per entry, so after a full run images[i] belongs to entries[i]. An
        // early return leaves images shorter.
        out.images.push_back(std::move(img));
    }
}

class IconResource : public testing::TestWithParam<IconCase> {
protected:
    void SetUp() override {
        // A fatal failure in SetUp keeps the test body from running, so the bodies can use data_
        // without another check.
        ASSERT_NE(data_.get(), nullptr) << "cannot load " << BuiltDllPath() << " as data, error " << GetLastError();
    }
    Module data_{LOAD_LIBRARY_AS_DATAFILE};
};

TEST_P(IconResource, GroupIsEnglishUk) {
    const Bytes group = FindEnglishUk(data_.get(), kGroupIconType, GetParam().id);
    EXPECT_NE(group.data, nullptr);
}

TEST_P(IconResource, GroupEntriesHaveTheSizesAndDepths) {
    LoadedIcon icon;
    ASSERT_NO_FATAL_FAILURE(ReadIcon(data_.get(), GetParam().id, icon));
    std::vector<Expected> found;
    for (const GroupEntry& e : icon.entries) {
        EXPECT_EQ(e.width, e.height) << "RT_ICON " << e.iconId;
        // The colour count byte is 0 for 256 colours and up.
        EXPECT_EQ(e.colourCount, e.bitCount < 8 ? 1 << e.bitCount : 0) << "RT_ICON " << e.iconId;
        found.push_back({e.width, e.bitCount});
    }
    std::vector<Expected> want = GetParam().images;
    // Sorting makes the order of images in the DLL irrelevant, while a missing, extra or duplicate
    // image still breaks equality.
    std::sort(found.begin(), found.end());
    std::sort(want.begin(), want.end());
    EXPECT_EQ(found, want) << "images of group " << GetParam().id;
}

TEST_P(IconResource, ImagesAgreeWithTheirGroupEntries) {
    LoadedIcon icon;
    ASSERT_NO_FATAL_FAILURE(ReadIcon(data_.get(), GetParam().id, icon));
    // Each image's own header is compared with the group's copy of the same facts; the two are
    // stored in separate resources and could differ.
    for (std::size_t i = 0; i < icon.entries.size(); ++i) {
        EXPECT_EQ(icon.images[i].width, icon.entries[i].width) << "RT_ICON " << icon.entries[i].iconId;
        EXPECT_EQ(icon.images[i].height, icon.entries[i].height) << "RT_ICON " << icon.entries[i].iconId;
        EXPECT_EQ(icon.images[i].bitCount, icon.entries[i].bitCount) << "RT_ICON " << icon.entries[i].iconId;
    }
}

// LoadImage is how the plugin itself will get these icons: group lookup, best
// match, CreateIconFromResourceEx. The image-resource mapping keeps the plugin's
// imports from the host unresolved and its DllMain from running.
TEST_P(IconResource, LoadImageGivesAnIconAtEachSize) {
    Module image(LOAD_LIBRARY_AS_IMAGE_RESOURCE | LOAD_LIBRARY_AS_DATAFILE);
    ASSERT_NE(image.get(), nullptr) << "error " << GetLastError();
    for (const Expected& want : GetParam().images) {
        HANDLE h = LoadImageA(image.get(), MAKEINTRESOURCEA(GetParam().id), IMAGE_ICON, want.size, want.size,
                              LR_DEFAULTCOLOR);
        ASSERT_NE(h, nullptr) << "icon " << GetParam().id << " at " << want.size << " px, error " << GetLastError();
        HICON icon = static_cast<HICON>(h);
        // Zeroed first, so if GetIconInfo fails both handles stay null and the cleanup below skips
        // them.
        ICONINFO info{};
        EXPECT_TRUE(GetIconInfo(icon, &info)) << "icon " << GetParam().id;
        // GetIconInfo creates new bitmaps that belong to the caller; both must be deleted or each
        // pass leaks GDI objects.
        if (info.hbmMask) {
            BITMAP mask{};
            GetObjectA(info.hbmMask, sizeof mask, &mask);
            EXPECT_EQ(mask.bmWidth, want.size) << "icon " << GetParam().id;
            DeleteObject(info.hbmMask);
        }
        if (info.hbmColor) DeleteObject(info.hbmColor);
        // Loaded without LR_SHARED, the icon belongs to this test and must be destroyed here.
        DestroyIcon(icon);
    }
}

INSTANTIATE_TEST_SUITE_P(Tuckrack, IconResource, testing::ValuesIn(kIconCases), IconName);

// 103 and 104 are drawn for the inverted-background effect: white strokes on
// black with the whole mask set, so a stroke shows the background inverted
// and the black shows it untouched.
struct MonoCase {
    int id;
    bool twoWords;  // 103 has NO over ICON: ink in both halves
};

void PrintTo(const MonoCase& c, std::ostream* os) { *os << "icon " << c.id; }

// These ids must also exist as icon groups in the DLL. They are listed apart from kIconCases, so a
// new inverting icon goes into both tables.
const MonoCase kMonoCases[] = {{103, true}, {104, false}};

std::string MonoName(const testing::TestParamInfo<MonoCase>& info) { return "Icon" + std::to_string(info.param.id); }

class InvertingIcon : public testing::TestWithParam<MonoCase> {
protected:
    void SetUp() override { ASSERT_NE(data_.get(), nullptr) << "error " << GetLastError(); }
    Module data_{LOAD_LIBRARY_AS_DATAFILE};
};

TEST_P(InvertingIcon, EveryMaskBitIsSet) {
    LoadedIcon icon;
    ASSERT_NO_FATAL_FAILURE(ReadIcon(data_.get(), GetParam().id, icon));
    // With no images the loop would check nothing and the test would pass.
    ASSERT_FALSE(icon.images.empty());
    for (const IconImage& img : icon.images) {
        // Counts the clear bits rather than the set ones, so the expected value is 0 at any image
        // size.
        const auto clear = std::count(img.maskSet.begin(), img.maskSet.end(), false);
        EXPECT_EQ(clear, 0) << img.width << " px image of " << GetParam().id;
    }
}

TEST_P(InvertingIcon, ColourPlaneIsWhiteOnBlack) {
    LoadedIcon icon;
    ASSERT_NO_FATAL_FAILURE(ReadIcon(data_.get(), GetParam().id, icon));
    ASSERT_FALSE(icon.images.empty());
    for (const IconImage& img : icon.images) {
        int black = 0, white = 0, other = 0, whiteTop = 0, whiteBottom = 0;
        for (int y = 0; y < img.height; ++y) {
            for (int x = 0; x < img.width; ++x) {
                const std::uint32_t c = img.at(x, y);
                if (c == 0x000000) {
                    ++black;
                } else if (c == 0xFFFFFF) {
                    ++white;
                    // The conditional picks which counter to increment. In a 48 px image rows 0 to
                    // 23 count as the top half, which works because ParseIcon puts the top row
                    // first.
                    ++(y < img.height / 2 ? whiteTop : whiteBottom);
                } else {
                    ++other;
                }
            }
        }
        const std::string where = std::to_string(img.width) + " px image of " + std::to_string(GetParam().id);
        // These checks are not fatal, so one bad size does not hide the results of the others.
        EXPECT_EQ(other, 0) << where << ": colours other than black and white";
        EXPECT_GT(black, 0) << where;
        EXPECT_GT(white, 0) << where;
        if (GetParam().twoWords) {
            EXPECT_GT(whiteTop, 0) << where << ": no word in the upper half";
            EXPECT_GT(whiteBottom, 0) << where << ": no word in the lower half";
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Tuckrack, InvertingIcon, testing::ValuesIn(kMonoCases), MonoName);

// The About box icon is a picture with a real outline: opaque artwork,
// transparent surroundings.
TEST(AboutIcon, IsFullColourWithTransparentSurroundings) {
    Module data(LOAD_LIBRARY_AS_DATAFILE);
    ASSERT_NE(data.get(), nullptr) << "error " << GetLastError();
    LoadedIcon icon;
    ASSERT_NO_FATAL_FAILURE(ReadIcon(data.get(), 101, icon));
    // Fatal because the next line indexes the first image.
    ASSERT_EQ(icon.images.size(), 1u);
    const IconImage& img = icon.images[0];
    EXPECT_EQ(img.bitCount, 8);
    const auto set = std::count(img.maskSet.begin(), img.maskSet.end(), true);
    EXPECT_GT(set, 0) << "no transparent pixels";
    // Together with the check above, the mask must be mixed: for a 32 by 32 image, between 1 and
    // 1023 set bits. The cast matches the signed count.
    EXPECT_LT(set, static_cast<long>(img.maskSet.size())) << "no opaque pixels";
}

// SetUp copies the version resource into block_, and VerQueryValueA hands back pointers into that
// buffer. It must not be resized while such a pointer is in use.
class VersionInfo : public testing::Test {
protected:
    void SetUp() override {
        DWORD ignored = 0;
        const DWORD size = GetFileVersionInfoSizeA(BuiltDllPath().c_str(), &ignored);
        ASSERT_GT(size, 0u) << "no version resource, error " << GetLastError();
        block_.resize(size);
        ASSERT_TRUE(GetFileVersionInfoA(BuiltDllPath().c_str(), 0, size, block_.data()));
    }

    std::string String(const char* name) {
        // The folder name is the language and code page in hexadecimal: 0809 is English (UK) and
        // 04E4 is 1252. It has to agree with the pair checked in TranslationIsEnglishUkLatin1.
        const std::string path = std::string("\\StringFileInfo\\080904E4\\") + name;
        char* value = nullptr;
        UINT length = 0;
        // An absent string gets a visible marker, so it cannot be mistaken for one that is present
        // but empty.
        if (!VerQueryValueA(block_.data(), path.c_str(), reinterpret_cast<void**>(&value), &length) || !value)
            return "<missing>";
        // The reported length takes in the closing NUL, so "1.1" comes back as 4. strnlen drops it
        // and still cannot run past the value.
        return std::string(value, strnlen(value, length));
    }

    std::vector<char> block_;
};

TEST_F(VersionInfo, ResourceIsEnglishUk) {
    Module data(LOAD_LIBRARY_AS_DATAFILE);
    ASSERT_NE(data.get(), nullptr);
    // Version resources are stored under id 1.
    EXPECT_NE(FindEnglishUk(data.get(), kVersionType, 1).data, nullptr);
}

TEST_F(VersionInfo, FixedVersionIsOnePointOne) {
    VS_FIXEDFILEINFO* fixed = nullptr;
    UINT length = 0;
    // The root path yields the fixed binary block, which is separate from the strings, so the
    // version has to be right in both places.
    ASSERT_TRUE(VerQueryValueA(block_.data(), "\\", reinterpret_cast<void**>(&fixed), &length));
    ASSERT_NE(fixed, nullptr);
    ASSERT_GE(length, sizeof(VS_FIXEDFILEINFO));
    EXPECT_EQ(fixed->dwSignature, 0xFEEF04BDu);
    // The high word is the major number and the low word the minor, so 1.1 is 0x00010001. MAKELONG
    // gives a signed value, hence the cast.
    EXPECT_EQ(fixed->dwFileVersionMS, static_cast<DWORD>(MAKELONG(1, 1)));
    EXPECT_EQ(fixed->dwFileVersionLS, 0u);
    EXPECT_EQ(fixed->dwProductVersionMS, static_cast<DWORD>(MAKELONG(1, 1)));
    EXPECT_EQ(fixed->dwProductVersionLS, 0u);
    EXPECT_EQ(fixed->dwFileType, static_cast<DWORD>(VFT_DLL));
}

TEST_F(VersionInfo, TranslationIsEnglishUkLatin1) {
    WORD* pair = nullptr;
    UINT length = 0;
    ASSERT_TRUE(VerQueryValueA(block_.data(), "\\VarFileInfo\\Translation", reinterpret_cast<void**>(&pair), &length));
    ASSERT_NE(pair, nullptr);
    // Length is in bytes, and one language and code page pair takes two WORDs. Only the first pair
    // is checked.
    ASSERT_GE(length, 4u);
    EXPECT_EQ(pair[0], 0x0809);
    EXPECT_EQ(pair[1], 1252);
}

TEST_F(VersionInfo, StringsNameThePlugin) {
    const std::pair<const char*, const char*> kStrings[] = {
        {"FileDescription", "Tuckrack shelves for Blackbox"},
        {"FileVersion", "1.1"},
        {"InternalName", "Tuckrack"},
        {"OriginalFilename", "Tuckrack.dll"},
        {"ProductName", "Tuckrack"},
        {"ProductVersion", "1.1"},
    };
    for (const auto& [name, want] : kStrings) EXPECT_EQ(String(name), want) << name;
    // For these two the wording is left open; they only have to exist and hold text. The marker is
    // tested separately because it is not empty and would pass the second check.
    for (const char* name : {"CompanyName", "LegalCopyright"}) {
        const std::string value = String(name);
        EXPECT_NE(value, "<missing>") << name;
        EXPECT_FALSE(value.empty()) << name;
    }
}

}  // namespace
