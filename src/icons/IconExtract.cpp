/*
 * Turns a file text, an index and a pixel size into a picture, taken from an icon file, from a
 * module's icon resources or, when the file is neither, from the system's own extraction. The
 * first two ways read a directory of images, let ChooseImage pick an entry for the size and meet
 * in PictureFromImage, which decodes and scales it. PictureReader remembers the last resolved text
 * and the last opened module, so repeated requests for one file skip the search and the reopening;
 * Release forgets both. Failures come back as an empty picture.
 */
#include "icons/IconExtract.h"

#include <vector>

#include "core/Handles.h"
#include "icons/IconImages.h"
#include "icons/PngImage.h"

namespace {

// Resource types by number, so the lookups stay ANSI whatever UNICODE says.
const char* const kIconType = MAKEINTRESOURCEA(3);       // RT_ICON
const char* const kGroupIconType = MAKEINTRESOURCEA(14); // RT_GROUP_ICON
// To the system's extraction, index -1 asks for a count and not an icon, so Extract answers it
// with no picture instead of looking up resource id 1.
constexpr int kCountMarker = -1;
constexpr int kLargestResourceId = 0xFFFF;
// An .ico file larger than this is no icon anyone draws.
constexpr DWORD kLargestIconFile = 16 * 1024 * 1024;
constexpr size_t kDirectoryHeader = 6;
constexpr size_t kFileEntrySize = 16;   // ICONDIRENTRY
constexpr size_t kGroupEntrySize = 14;  // GRPICONDIRENTRY
constexpr WORD kIconKind = 1;
constexpr size_t kGroupNameSize = 256;

// Owns one bitmap. GetIconInfo hands its caller copies, which must be deleted on every way out of
// ReadRaster.
class GdiBitmap {
public:
    explicit GdiBitmap(HBITMAP bitmap = nullptr) : bitmap_(bitmap) {}
    ~GdiBitmap() {
        if (bitmap_) DeleteObject(bitmap_);
    }
    GdiBitmap(const GdiBitmap&) = delete;
    GdiBitmap& operator=(const GdiBitmap&) = delete;
    HBITMAP Get() const { return bitmap_; }

private:
    HBITMAP bitmap_;
};

class ScreenlessDc {
public:
    ScreenlessDc() : dc_(CreateCompatibleDC(nullptr)) {}
    ~ScreenlessDc() {
        if (dc_) DeleteDC(dc_);
    }
    ScreenlessDc(const ScreenlessDc&) = delete;
    ScreenlessDc& operator=(const ScreenlessDc&) = delete;
    HDC Get() const { return dc_; }

private:
    HDC dc_;
};

bool ReadBits(HDC dc, HBITMAP bitmap, int width, int height, std::vector<std::uint32_t>& bits) {
    bits.assign(static_cast<size_t>(width) * height, 0);
    BITMAPINFO info = TopDown32(width, height);
    // GetDIBits answers the number of rows it copied, so a partial read counts as a failure.
    return GetDIBits(dc, bitmap, 0, height, bits.data(), &info, DIB_RGB_COLORS) == height;
}

// The icon's colour and mask as a raster of its own size.
bool ReadRaster(HICON icon, int side, Raster& raster) {
    ICONINFO info = {};
    if (!GetIconInfo(icon, &info)) return false;
    GdiBitmap colour(info.hbmColor), mask(info.hbmMask);
    ScreenlessDc dc;
    if (!dc.Get() || !mask.Get()) return false;
    raster.size = side;
    std::vector<std::uint32_t> maskBits;
    if (colour.Get()) {
        if (!ReadBits(dc.Get(), colour.Get(), side, side, raster.colour)) return false;
        if (!ReadBits(dc.Get(), mask.Get(), side, side, maskBits)) return false;
    } else {
        // A monochrome icon: the mask above, the colour below, in one bitmap.
        std::vector<std::uint32_t> both;
        // With side 32 this reads 32 by 64 pixels: the first 1024 are the mask, the other 1024 the
        // colour.
        if (!ReadBits(dc.Get(), mask.Get(), side, 2 * side, both)) return false;
        maskBits.assign(both.begin(), both.begin() + static_cast<size_t>(side) * side);
        raster.colour.assign(both.begin() + static_cast<size_t>(side) * side, both.end());
    }
    raster.alpha = false;
    // Colour without an alpha channel comes back with every top byte zero, so a single nonzero one
    // shows that the channel is in use.
    for (std::uint32_t pixel : raster.colour)
        if (pixel >> 24) raster.alpha = true;
    raster.mask.resize(maskBits.size());
    // True where the mask is not black, which in an icon's mask is where the background shows
    // through.
    for (size_t n = 0; n < maskBits.size(); ++n) raster.mask[n] = (maskBits[n] & 0xFFFFFF) != 0;
    return true;
}

// An image's bytes as a picture of size pixels. PNGs and icon bitmaps are
// decoded here; whatever else the system reads becomes an icon of its own
// side first.
PictureImage PictureFromImage(PngDecoder& decoder, const BYTE* bytes, DWORD length, int side, int size) {
    Raster decoded;
    if (IsPng(bytes, length) ? decoder.Decode(bytes, length, size, decoded) : DecodeIconBitmap(bytes, length, decoded))
        return PictureImage::Of(decoded.size == size ? decoded : Resample(decoded, size));
    // Loaded at the image's own side, not at size, so that Resample does the scaling and not the
    // system. TRUE asks for an icon, not a cursor.
    HICON own = CreateIconFromResourceEx(const_cast<BYTE*>(bytes), length, TRUE, kIconFormatVersion, side, side,
                                         LR_DEFAULTCOLOR);
    if (!own) return PictureImage();
    if (side == size) return PictureImage(own);
    Raster raster;
    // The scaled picture is built from copied pixels, so the icon is destroyed here; at equal
    // sizes the icon itself went into the picture above.
    PictureImage scaled = ReadRaster(own, side, raster) ? PictureImage::Of(Resample(raster, size)) : PictureImage();
    DestroyIcon(own);
    return scaled;
}

// Expects the six header bytes ReadIconFile has checked. An icon file counts as one icon in
// several sizes, so only index 0 exists.
PictureImage FromIconFile(PngDecoder& decoder, const std::vector<BYTE>& file, int index, int size) {
    if (index != 0) return PictureImage();
    const size_t count = Little16(&file[4]);
    // Three entries need 6 + 3 * 16 = 54 bytes; checked before any entry is read.
    if (count == 0 || kDirectoryHeader + count * kFileEntrySize > file.size()) return PictureImage();
    std::vector<ImageEntry> entries(count);
    for (size_t n = 0; n < count; ++n) {
        const BYTE* entry = &file[kDirectoryHeader + n * kFileEntrySize];
        entries[n] = {entry[0], entry[1], static_cast<int>(Little16(entry + 6))};
    }
    const int chosen = ChooseImage(entries.data(), static_cast<int>(count), size);
    if (chosen < 0) return PictureImage();
    const BYTE* entry = &file[kDirectoryHeader + chosen * kFileEntrySize];
    const DWORD length = Little32(entry + 8), offset = Little32(entry + 12);
    // The offset is tested first so that the subtraction cannot wrap. In a file of 1000 bytes,
    // offset 900 leaves room for 100, and a length of 200 is refused.
    if (offset > file.size() || length > file.size() - offset || length == 0) return PictureImage();
    return PictureFromImage(decoder, &file[offset], length, EntrySide(entries[chosen].width), size);
}

// The whole file when it holds an icon directory; empty otherwise.
std::vector<BYTE> ReadIconFile(const char* path) {
    std::vector<BYTE> bytes;
    KernelHandle file(CreateFileA(path, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file.Valid()) return bytes;
    LARGE_INTEGER length = {};
    if (!GetFileSizeEx(file.Get(), &length) || length.QuadPart < static_cast<LONGLONG>(kDirectoryHeader) ||
        length.QuadPart > kLargestIconFile)
        return bytes;
    BYTE header[kDirectoryHeader] = {};
    DWORD read = 0;
    // Only the header is read at first, so a large module or other file is turned away after six
    // bytes.
    if (!ReadFile(file.Get(), header, sizeof(header), &read, nullptr) || read != sizeof(header)) return bytes;
    if (Little16(header) != 0 || Little16(header + 2) != kIconKind) return bytes;
    bytes.resize(static_cast<size_t>(length.QuadPart));
    memcpy(bytes.data(), header, sizeof(header));
    const DWORD rest = static_cast<DWORD>(bytes.size() - sizeof(header));
    // A short read leaves the result empty, which Extract takes as no icon file and goes on to try
    // it as a module.
    if (!ReadFile(file.Get(), bytes.data() + sizeof(header), rest, &read, nullptr) || read != rest) bytes.clear();
    return bytes;
}

struct GroupSearch {
    int wanted = 0;
    int seen = 0;
    bool found = false;
    bool numbered = false;
    WORD id = 0;
    char name[kGroupNameSize] = {};
};

// Called for each group in turn; TRUE goes on, FALSE stops. With wanted 2 the first two calls only
// count and the third takes the group. A text name is copied because the pointer need not outlive
// the call, and one too long to keep counts as not found, since a cut name could match another
// group.
BOOL CALLBACK CountGroup(HMODULE, LPCSTR, LPSTR name, LONG_PTR parameter) {
    auto* search = reinterpret_cast<GroupSearch*>(parameter);
    if (search->seen++ < search->wanted) return TRUE;
    search->found = true;
    search->numbered = IS_INTRESOURCE(name);
    if (search->numbered)
        search->id = static_cast<WORD>(reinterpret_cast<ULONG_PTR>(name));
    else if (!CopyText(search->name, name))
        search->found = false;
    return FALSE;
}

// The bytes lie in the loaded module itself: they need no release, but are valid only while the
// module stays loaded.
const BYTE* ResourceBytes(HMODULE module, HRSRC info, DWORD& length) {
    length = 0;
    if (!info) return nullptr;
    HGLOBAL loaded = LoadResource(module, info);
    const BYTE* bytes = loaded ? static_cast<const BYTE*>(LockResource(loaded)) : nullptr;
    if (bytes) length = SizeofResource(module, info);
    return bytes;
}

PictureImage FromGroup(PngDecoder& decoder, HMODULE module, HRSRC group, int size) {
    DWORD length = 0;
    const BYTE* directory = ResourceBytes(module, group, length);
    if (!directory || length < kDirectoryHeader) return PictureImage();
    const size_t count = Little16(directory + 4);
    if (count == 0 || kDirectoryHeader + count * kGroupEntrySize > length) return PictureImage();
    std::vector<ImageEntry> entries(count);
    for (size_t n = 0; n < count; ++n) {
        const BYTE* entry = directory + kDirectoryHeader + n * kGroupEntrySize;
        entries[n] = {entry[0], entry[1], static_cast<int>(Little16(entry + 6))};
    }
    const int chosen = ChooseImage(entries.data(), static_cast<int>(count), size);
    if (chosen < 0) return PictureImage();
    // A group entry ends in the resource id of its image, where a file's entry has an offset.
    const WORD id = static_cast<WORD>(Little16(directory + kDirectoryHeader + chosen * kGroupEntrySize + 12));
    DWORD imageLength = 0;
    const BYTE* image = ResourceBytes(module, FindResourceA(module, MAKEINTRESOURCEA(id), kIconType), imageLength);
    if (!image || imageLength == 0) return PictureImage();
    return PictureFromImage(decoder, image, imageLength, EntrySide(entries[chosen].width), size);
}

// Index n counts the icon groups in the order the module lists them, as the
// system's extraction does; a negative index is the group's resource id.
HRSRC FindGroup(HMODULE module, int index) {
    if (index < 0) {
        // Resource ids have 16 bits: without this test, -65541 would be cut to id 5.
        if (index < -kLargestResourceId) return nullptr;
        return FindResourceA(module, MAKEINTRESOURCEA(-index), kGroupIconType);
    }
    GroupSearch search;
    search.wanted = index;
    // The call's own result is not read, because it also reports failure when the callback stops
    // early; found tells the outcome.
    EnumResourceNamesA(module, kGroupIconType, CountGroup, reinterpret_cast<LONG_PTR>(&search));
    if (!search.found) return nullptr;
    return FindResourceA(module, search.numbered ? MAKEINTRESOURCEA(search.id) : search.name, kGroupIconType);
}

}  // namespace

bool ResolveImageFile(const char* file, char (&full)[kPathSize]) {
    full[0] = '\0';
    if (!file || !*file) return false;
    DWORD length = SearchPathA(nullptr, file, nullptr, kPathSize, full, nullptr);
    // When the buffer is too small, SearchPathA answers the size it needs, so a length of
    // kPathSize or more means that no path was written.
    if (length == 0 || length >= static_cast<DWORD>(kPathSize)) {
        full[0] = '\0';
        return false;
    }
    return true;
}

FileStamp StampOf(const char* file) {
    char full[kPathSize];
    return ResolveImageFile(file, full) ? StampOfPath(full) : FileStamp{};
}

// Path and stamp are looked up together and kept for the same text, a failed lookup included. A
// file that changes meanwhile is noticed only after Release or a request for another text.
const char* PictureReader::Resolve(const char* file) {
    if (!file || !resolved_ || strcmp(file, text_) != 0) {
        resolved_ = false;
        if (!ResolveImageFile(file, full_)) full_[0] = '\0';
        fullStamp_ = full_[0] ? StampOfPath(full_) : FileStamp{};
        // A text too long to keep is looked up again each time.
        if (file) resolved_ = CopyText(text_, file);
    }
    return full_[0] ? full_ : nullptr;
}

FileStamp PictureReader::Stamp(const char* file) {
    Resolve(file);
    return fullStamp_;
}

PictureImage PictureReader::Extract(const char* file, int index, int size, const FileStamp& stamp) {
    if (index == kCountMarker || size <= 0) return PictureImage();
    const char* full = Resolve(file);
    if (!full) return PictureImage();
    // The open module serves again only for the same path with an unchanged, found stamp;
    // otherwise it is closed first, so at most one is held.
    if (module_ && stamp.found && stamp == stamp_ && _stricmp(full, path_) == 0)
        return FromGroup(decoder_, module_, FindGroup(module_, index), size);
    CloseModule();
    std::vector<BYTE> icon = ReadIconFile(full);
    if (!icon.empty()) return FromIconFile(decoder_, icon, index, size);
    // Mapped as data only: its resources can be read, but none of its code runs.
    module_ = LoadLibraryExA(full, nullptr, LOAD_LIBRARY_AS_DATAFILE);
    if (module_) {
        CopyText(path_, full);
        stamp_ = stamp;
        return FromGroup(decoder_, module_, FindGroup(module_, index), size);
    }
    // Any other kind of file the system knows icons in.
    HICON picture = nullptr;
    UINT id = 0;
    if (PrivateExtractIconsA(full, index, size, size, &picture, &id, 1, LR_DEFAULTCOLOR) != 1) return PictureImage();
    return PictureImage(picture);
}

void PictureReader::CloseModule() {
    if (module_) FreeLibrary(module_);
    module_ = nullptr;
    path_[0] = '\0';
    stamp_ = FileStamp();
}

// Forgetting the resolved text as well makes the next request search for the file and take its
// stamp anew.
void PictureReader::Release() {
    CloseModule();
    resolved_ = false;
}

PictureImage ExtractPicture(const char* file, int index, int size) {
    PictureReader reader;
    return reader.Extract(file, index, size, StampOf(file));
}

PictureImage ModulePicture(HMODULE module, int id, int size) {
    if (!module || id <= 0 || id > kLargestResourceId || size <= 0) return PictureImage();
    PngDecoder decoder;
    // The negated id makes FindGroup look up the resource id instead of counting groups. The
    // module is left open for the caller.
    return FromGroup(decoder, module, FindGroup(module, -id), size);
}
