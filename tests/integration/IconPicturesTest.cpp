// Pictures taken at the size they are drawn, kept in the plugin's one cache
// across openings and shelves, and brought in by a worker thread while the
// panel is already open: all through the real DLL, real files and windows.
#include "Harness.h"

#include <commctrl.h>
#include <shellapi.h>
#include <tlhelp32.h>

#include <algorithm>
#include <cstring>
#include <functional>

#include "IconFiles.h"
#include "PictureProbe.h"

namespace {

// With the work area starting at 0,0, a shelf at x 0 and y 100 can be written straight into the
// settings, whatever monitor and taskbar the machine has.
const RECT kScreenAtZero = {0, 0, 1280, 1000};
// The gap before the first cell and between cells. The click points and captures below are
// computed from it, so it must match what the panel uses or each cell is read off its place.
constexpr int kSpacing = 3;

using Expected = std::function<std::uint32_t(int x, int y)>;

// Answers -1 when no snapshot can be taken, which is no valid count, as the calling thread itself
// makes at least one.
int ThreadsOfThisProcess() {
    // A thread snapshot covers the whole system whatever process id is passed, hence the owner
    // test in the loop.
    HANDLE snapshot = CreateToolhelp32Snapshot(TH32CS_SNAPTHREAD, 0);
    if (snapshot == INVALID_HANDLE_VALUE) return -1;
    THREADENTRY32 entry = {};
    // Thread32First fails unless the size is filled in, and the count would then stay 0.
    entry.dwSize = sizeof(entry);
    int count = 0;
    for (BOOL more = Thread32First(snapshot, &entry); more; more = Thread32Next(snapshot, &entry))
        if (entry.th32OwnerProcessID == GetCurrentProcessId()) ++count;
    CloseHandle(snapshot);
    return count;
}

// The top byte is masked off, so two values that differ only there print alike although CellIs
// counts them as different.
std::string Hex(std::uint32_t colour) {
    char text[16];
    snprintf(text, sizeof(text), "#%06x", colour & 0xFFFFFF);
    return text;
}
std::string Coordinates(int x, int y) { return std::to_string(x) + "," + std::to_string(y); }

class IconPictures : public PluginTest {
protected:
    void SetUp() override {
        PluginTest::SetUp();
        // The same 0x3366cc is the background that reference icons are drawn on and the colour
        // expected of an empty cell. Change it in all those places together.
        WriteFileText(HostFolder() + "test.style", "toolbar: Flat Solid\ntoolbar.color: #3366cc\n");
    }

    // A shelf glued to the left edge, one icon per image text.
    static std::string Shelf(int shelf, int y, int size, const std::vector<std::string>& images) {
        std::string prefix = "tuckrack.shelf" + std::to_string(shelf) + ".";
        std::string text = prefix + "x: 0\n" + prefix + "y: " + std::to_string(y) + "\n" + prefix +
                           "maxWidth: false\n" + prefix + "iconSize: " + std::to_string(size) + "\n";
        // Icon keys count from 1 but the commands from 0: the first image becomes icon1 and
        // launches tool0.exe, so a click on cell 5 must launch tool5.exe.
        for (size_t n = 0; n < images.size(); ++n) {
            std::string icon = prefix + "icon" + std::to_string(n + 1) + ".";
            text += icon + "command: C:\\apps\\tool" + std::to_string(n) + ".exe\n" + icon + "image: " + images[n] + "\n";
        }
        return text;
    }
    // The border is off because CellIs and the click points place the first cell kSpacing from the
    // panel's edge, with no room for a border.
    void WriteShelves(const std::string& shelves) { WriteFileText(ModuleSettings(), "tuckrack.border: false\n" + shelves); }

    std::string IconFile(const std::string& name, const std::vector<std::uint8_t>& bytes) {
        std::string path = Folder() + name;
        EXPECT_TRUE(WriteBytes(path, bytes)) << path;
        return path;
    }
    std::string Dll() const { return ModuleFolder() + "Tuckrack.dll"; }
    // A new picture in the file, with a later time, as an editor saves it.
    static void Resave(const std::string& path, const std::vector<std::uint8_t>& bytes) {
        EXPECT_TRUE(WriteBytes(path, bytes)) << path;
        HANDLE file = CreateFileA(path.c_str(), FILE_WRITE_ATTRIBUTES, 0, nullptr, OPEN_EXISTING, 0, nullptr);
        FILETIME later;
        GetSystemTimeAsFileTime(&later);
        // The high half counts units of 2^32 times 100 ns, about 7 minutes each. The new time is
        // thus clearly later than that of the first writing, even when both fall in the same tick.
        later.dwHighDateTime += 1;
        SetFileTime(file, nullptr, nullptr, &later);
        CloseHandle(file);
    }

    // Watching needs the loaded module, and must begin before Begin() so that no picture is made
    // uncounted. Each new load has to be watched again.
    void LoadAndWatch() {
        Load();
        WatchPictures(Module());
    }
    // Clicks the tab and finds the panel as the one window that was not there before the click. An
    // already open shelf would be closed by the same click, so nullptr comes back then, as it does
    // when there is no such tab. The message is sent and not posted: nothing is pumped here, and
    // the panel comes back with its new pictures still on their way.
    HWND Open(int shelf = 0) {
        auto tabs = TabsInOrder();
        if (static_cast<int>(tabs.size()) <= shelf) return nullptr;
        std::vector<HWND> before = WindowsOfClass("Tuckrack-Shelf");
        SendMessageA(tabs[shelf], WM_NCLBUTTONUP, HTCAPTION, 0);
        for (HWND panel : WindowsOfClass("Tuckrack-Shelf"))
            if (std::find(before.begin(), before.end(), panel) == before.end()) return panel;
        return nullptr;
    }
    // The same click as in Open(), so the shelf must be open, or this opens it. The shelf's tab
    // must exist, as the index is not checked.
    void Close(int shelf = 0) { SendMessageA(TabsInOrder()[shelf], WM_NCLBUTTONUP, HTCAPTION, 0); }

    // Cell i of a row of size-pixel icons, pixel by pixel against what it must show.
    static bool CellIs(HWND panel, int size, int i, const Expected& expected, std::string& why) {
        // Cells advance by size plus gap: with 48-pixel icons, cell 2 starts at 3 + 2 * 51 = 105.
        // All cells share the top row.
        Pixels cell = Capture(panel, kSpacing + i * (size + kSpacing), kSpacing, size, size);
        if (cell.empty()) {
            why = "nothing to read the cell into";
            return false;
        }
        // Each call replaces the text, so one string can serve several checks in a row. A match
        // leaves "0 of N pixels differ" in it.
        why.clear();
        int differing = 0;
        for (int y = 0; y < size; ++y)
            for (int x = 0; x < size; ++x) {
                const std::uint32_t shown = cell[y * size + x], wanted = expected(x, y);
                if (shown == wanted) continue;
                // The first few, to tell a rounding from a wrong image.
                if (differing++ < 4) why += Hex(shown) + " for " + Hex(wanted) + " at " + Coordinates(x, y) + "; ";
            }
        why += std::to_string(differing) + " of " + std::to_string(size * size) + " pixels differ";
        return differing == 0;
    }
    // The module's own icon as the system draws its image of that size.
    Expected ModuleImage(int id, int size) {
        HICON icon = static_cast<HICON>(LoadImageA(Module(), MAKEINTRESOURCEA(id), IMAGE_ICON, size, size, 0));
        Pixels pixels = Reference(icon, size, 0x3366cc);
        DestroyIcon(icon);
        // Keeps the lambda's index in range when the reference could not be drawn. The filler has
        // its top byte set, unlike the plain RRGGBB colours cells are compared with, so the check
        // fails instead of reading past the end.
        if (pixels.empty()) pixels.assign(static_cast<size_t>(size) * size, 0xFFFFFFFF);
        return [pixels, size](int x, int y) { return pixels[y * size + x]; };
    }
};

Expected Pattern(int imageSize) {
    return [imageSize](int x, int y) { return PatternPixel(imageSize, x, y); };
}
Expected Solid(std::uint32_t colour) {
    return [colour](int, int) { return colour; };
}

TEST_F(IconPictures, EachCellShowsTheImageOfItsOwnSize) {
    WorkAreaScope area(kScreenAtZero);
    const std::string all = IconFile("all.ico", PatternIconFile({16, 32, 48, 64, 256}));
    // Holds neither 48 nor 64, and 32 comes after 256: the choice must go by size, not by the
    // order in the file.
    const std::string fewer = IconFile("fewer.ico", PatternIconFile({256, 32}));
    const std::string small = IconFile("small.ico", PatternIconFile({16}));
    const std::string png = IconFile("png.ico", PatternIconFileWithPng({32, 256}));
    struct Case {
        const char* what;
        int size;
        std::string image;
        // Left empty for the module's own icons, whose pixels can be had only once the module is
        // loaded, inside the loop.
        Expected shows;
    };
    // The block case halves the coordinates: cell pixels 30 and 31 both show pattern pixel 15, the
    // last of the 16.
    const std::vector<Case> cases = {
        {"16 of five sizes", 16, all, Pattern(16)},
        {"32 of five sizes", 32, all, Pattern(32)},
        {"48 of five sizes", 48, all, Pattern(48)},
        {"64 of five sizes", 64, all, Pattern(64)},
        {"48 from 32 and 256: the larger scaled down", 48, fewer,
         [](int x, int y) { return ScaledHalvesPixel(48, x, y); }},
        {"64 from 32 and 256: the larger scaled down", 64, fewer,
         [](int x, int y) { return ScaledHalvesPixel(64, x, y); }},
        {"48 from a PNG 256 image scaled down", 48, png, [](int x, int y) { return ScaledHalvesPixel(48, x, y); }},
        {"64 from a PNG 256 image scaled down", 64, png, [](int x, int y) { return ScaledHalvesPixel(64, x, y); }},
        {"32 from only 16: scaled up, each pixel a block", 32, small,
         [](int x, int y) { return PatternPixel(16, x / 2, y / 2); }},
        {"a DLL's icon by resource id, at 16", 16, "DLL,-103", {}},
        {"a DLL's icon by index, at 48", 48, "DLL,2", {}},
        {"index -1 shows icon 103", 48, "DLL,-1", {}},
        {"a missing file shows icon 103", 64, Folder() + "missing.ico", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // "DLL" stands for the module's path, so "DLL,-103" becomes that path followed by ",-103".
        // Other names are used as they are.
        std::string image = c.image.rfind("DLL", 0) == 0 ? Dll() + c.image.substr(3) : c.image;
        // The image is given twice, so that the second cell also proves the step from cell to cell
        // and the use of one picture in two places.
        WriteShelves(Shelf(1, 100, c.size, {image, image}));
        LoadAndWatch();
        ASSERT_EQ(Begin(), 0);
        HWND panel = Open();
        ASSERT_NE(panel, nullptr);
        ASSERT_TRUE(WaitForPictures(panel));
        Expected shows = c.shows;
        // Of the cases without a pattern only index 2 expects icon 104. The id, the index -1 and
        // the missing file all end at 103.
        if (!shows) shows = ModuleImage(c.image == "DLL,2" ? 104 : 103, c.size);
        std::string why;
        EXPECT_TRUE(CellIs(panel, c.size, 0, shows, why)) << why;
        EXPECT_TRUE(CellIs(panel, c.size, 1, shows, why)) << why;
        // Each case ends and unloads the plugin, so the next one meets a freshly loaded module and
        // no picture kept from this one.
        End();
        Unload();
    }
}

TEST_F(IconPictures, ImagesOfEveryDepthShowAsTheSystemDrawsTheirIcons) {
    WorkAreaScope area(kScreenAtZero);
    const struct {
        const char* what;
        int bits;
        bool inverting;
    } cases[] = {
        {"1 bit", 1, false},           {"4 bits", 4, false},  {"8 bits", 8, false},
        {"16 bits", 16, false},        {"24 bits", 24, false}, {"32 bits, alpha from clear to opaque", 32, false},
        {"4 bits, inverting", 4, true}, {"24 bits, inverting", 24, true},
    };
    constexpr int kSize = 32;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The "i" keeps the two inverting files apart from the plain 4 and 24 bit ones, which
        // would otherwise have the same names.
        const std::string file = IconFile("depth" + std::to_string(c.bits) + (c.inverting ? "i" : "") + ".ico",
                                          DepthIconFile(kSize, c.bits, c.inverting));
        HICON system = static_cast<HICON>(LoadImageA(nullptr, file.c_str(), IMAGE_ICON, kSize, kSize, LR_LOADFROMFILE));
        ASSERT_NE(system, nullptr) << "the system reads the file";
        // The expected pixels come from the system's own drawing on the toolbar colour, not from a
        // formula. That matters for the inverting and the half-clear images, whose result depends
        // on what lies beneath.
        const Pixels expected = Reference(system, kSize, 0x3366cc);
        DestroyIcon(system);
        ASSERT_FALSE(expected.empty());
        WriteShelves(Shelf(1, 100, kSize, {file}));
        LoadAndWatch();
        ASSERT_EQ(Begin(), 0);
        HWND panel = Open();
        ASSERT_NE(panel, nullptr);
        ASSERT_TRUE(WaitForPictures(panel));
        std::string why;
        EXPECT_TRUE(CellIs(panel, kSize, 0, [&expected](int x, int y) { return expected[y * kSize + x]; }, why)) << why;
        End();
        Unload();
    }
}

TEST_F(IconPictures, AReopenTakesNothingAndAChangedFileIsTakenAtTheNextOpening) {
    WorkAreaScope area(kScreenAtZero);
    const std::string red = IconFile("changing.ico", SolidIconFile({32, 48}, 0xD02020));
    IconFile("other.ico", PatternIconFile({48}));
    // A DLL of icons that is not the loaded module, whose own icons are not counted.
    const std::string icons = Folder() + "icons.dll";
    LoadAndWatch();
    ASSERT_TRUE(CopyFileA(Dll().c_str(), icons.c_str(), FALSE));
    // Six cells but four counted pictures: the last cell repeats the first, and the missing file
    // falls back to the module's own icon.
    WriteShelves(Shelf(1, 100, 48,
                       {red, Folder() + "other.ico", icons + ",0", icons + ",-104", Folder() + "missing.ico", red}));
    ASSERT_EQ(Begin(), 0);
    HWND panel = Open();
    ASSERT_TRUE(WaitForPictures(panel));
    const int first = PicturesTaken();
    EXPECT_EQ(first, 4) << "once per picture: both .ico files and two icons of the DLL";
    Close();
    panel = Open();
    ASSERT_NE(panel, nullptr);
    // Asked straight after the opening, before any message is pumped. Waiting first would hide a
    // picture that was being fetched again.
    EXPECT_FALSE(PicturesArriving(panel)) << "every picture was kept";
    UpdateWindow(panel);
    EXPECT_EQ(PicturesTaken(), first) << "a reopen takes no picture";
    std::string why;
    EXPECT_TRUE(CellIs(panel, 48, 0, Solid(0xD02020), why)) << why;

    Resave(red, SolidIconFile({32, 48}, 0x20D020));
    // The file is already newer than its picture here, so a paint that looked at files would show
    // green or raise the count.
    for (int n = 0; n < 5; ++n) {
        InvalidateRect(panel, nullptr, FALSE);
        UpdateWindow(panel);
    }
    // Lets anything the paints may have started report back before the count is read.
    PumpPending();
    EXPECT_EQ(PicturesTaken(), first) << "a paint never takes a picture";
    EXPECT_TRUE(CellIs(panel, 48, 0, Solid(0xD02020), why)) << "still the picture of this opening: " << why;

    Close();
    panel = Open();
    ASSERT_TRUE(WaitForPictures(panel));
    // The file is named by cells 0 and 5 but taken once, so the count goes from 4 to 5. The three
    // unchanged pictures come from the cache.
    EXPECT_EQ(PicturesTaken(), first + 1) << "the changed file, once for both of its icons";
    EXPECT_TRUE(CellIs(panel, 48, 0, Solid(0x20D020), why)) << why;
    EXPECT_TRUE(CellIs(panel, 48, 5, Solid(0x20D020), why)) << why;
    EXPECT_TRUE(CellIs(panel, 48, 1, Pattern(48), why)) << why;

    bbhost::Reconfigure();
    ASSERT_TRUE(WaitForPictures(panel));
    // A reconfigure drops what was kept, so the four distinct pictures are taken again although no
    // file changed: 4 + 1 + 4 = 9.
    EXPECT_EQ(PicturesTaken(), first + 1 + 4) << "a reconfigure takes every picture anew";
}

// A delete redraws the panel from the pictures it holds, and looks at their
// files as an opening would: a file changed meanwhile shows its new picture.
TEST_F(IconPictures, ADeleteShowsTheNewPictureOfAFileChangedMeanwhile) {
    WorkAreaScope area(kScreenAtZero);
    const std::string changing = IconFile("changing.ico", SolidIconFile({48}, 0xD02020));
    const std::string other = IconFile("other.ico", PatternIconFile({48}));
    const std::string deleted = IconFile("deleted.ico", SolidIconFile({48}, 0x2020D0));
    LoadAndWatch();
    WriteShelves(Shelf(1, 100, 48, {changing, deleted, other}));
    ASSERT_EQ(Begin(), 0);
    HWND panel = Open();
    ASSERT_TRUE(WaitForPictures(panel));
    std::string why;
    ASSERT_TRUE(CellIs(panel, 48, 0, Solid(0xD02020), why)) << why;
    const int taken = PicturesTaken();

    Resave(changing, SolidIconFile({48}, 0x20D020));
    // The shelf is counted from 1 and the icon from 0, so this removes the second image. The third
    // one then moves from cell 2 to cell 1.
    bbhost::Broadcast("@TuckrackIconDelete 1 1");
    ASSERT_TRUE(WaitForPictures(panel));
    EXPECT_TRUE(CellIs(panel, 48, 0, Solid(0x20D020), why)) << "the changed file's new picture: " << why;
    EXPECT_TRUE(CellIs(panel, 48, 1, Pattern(48), why)) << "the icon behind the deleted one: " << why;
    EXPECT_EQ(PicturesTaken(), taken + 1) << "only the changed file is taken again";
}

// The list is kept by the tab as well: a reopening of an unchanged file
// reads no icon key from the host, and a changed file is read again.
TEST_F(IconPictures, AReopenOfAnUnchangedFileReadsNoIconKeyAgain) {
    WorkAreaScope area(kScreenAtZero);
    const std::string image = IconFile("one.ico", PatternIconFile({32}));
    WriteShelves(Shelf(1, 100, 32, {image, image, image}));
    // Written an hour ago, as a file the user saved long before.
    HANDLE file = CreateFileA(ModuleSettings().c_str(), FILE_WRITE_ATTRIBUTES, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    FILETIME earlier;
    GetSystemTimeAsFileTime(&earlier);
    // Ten units of about 7 minutes make roughly 72 minutes.
    earlier.dwHighDateTime -= 10;
    SetFileTime(file, nullptr, nullptr, &earlier);
    CloseHandle(file);
    // Clicks the middle of the first cell, at 3 + 16 = 19 both ways, and answers the command it
    // launched. That tells which icon list the panel holds without asking the plugin. The records
    // are cleared first, or an earlier click's launch would be answered.
    const auto launchedByFirstCell = [](HWND panel) {
        bbhost::ClearRecords();
        SendMessageA(panel, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(kSpacing + 16, kSpacing + 16));
        SendMessageA(panel, WM_LBUTTONUP, 0, MAKELPARAM(kSpacing + 16, kSpacing + 16));
        const auto& executes = bbhost::GetRecords().executes;
        return executes.empty() ? std::string("(none)") : executes[0].file;
    };
    ASSERT_EQ(Begin(), 0);
    HWND panel = Open();
    EXPECT_EQ(launchedByFirstCell(panel), "C:\\apps\\tool0.exe");
    Close();
    {
        // Held by another program that shares it with no one: a reopen that
        // read the file would find no icon in it.
        HANDLE held = CreateFileA(ModuleSettings().c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
        ASSERT_NE(held, INVALID_HANDLE_VALUE);
        panel = Open();
        ASSERT_NE(panel, nullptr);
        EXPECT_EQ(launchedByFirstCell(panel), "C:\\apps\\tool0.exe") << "an unchanged file is not read again";
        Close();
        CloseHandle(held);
    }

    WriteString(ModuleSettings().c_str(), "tuckrack.shelf1.icon1.command:", "C:\\apps\\changed.exe");
    panel = Open();
    EXPECT_EQ(launchedByFirstCell(panel), "C:\\apps\\changed.exe") << "a changed file is read again";
    Close();
    panel = Open();
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(launchedByFirstCell(panel), "C:\\apps\\changed.exe") << "a file written just now, as it was";
    Close();

    // A change of the same size within the same tick of the write time
    // leaves the stamp as it was: the bytes still tell it.
    FILETIME written = {};
    file = CreateFileA(ModuleSettings().c_str(), FILE_READ_ATTRIBUTES, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                       OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(file, INVALID_HANDLE_VALUE);
    // The time is kept before the next change, to be put back after it.
    ASSERT_TRUE(GetFileTime(file, nullptr, nullptr, &written));
    CloseHandle(file);
    // "changed.exe" and "change2.exe" are equally long, so the file's size stays the same and,
    // with the time restored, only its contents differ.
    WriteString(ModuleSettings().c_str(), "tuckrack.shelf1.icon1.command:", "C:\\apps\\change2.exe");
    file = CreateFileA(ModuleSettings().c_str(), FILE_WRITE_ATTRIBUTES, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(file, INVALID_HANDLE_VALUE);
    // Must come after the write, which sets a new time of its own.
    ASSERT_TRUE(SetFileTime(file, nullptr, nullptr, &written));
    CloseHandle(file);
    panel = Open();
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(launchedByFirstCell(panel), "C:\\apps\\change2.exe")
        << "a same-sized change at the same write time is read again";
}

TEST_F(IconPictures, TwoShelvesWithTheSameImageShareOnePicture) {
    WorkAreaScope area(kScreenAtZero);
    const std::string shared = IconFile("shared.ico", PatternIconFile({32}));
    WriteShelves(Shelf(1, 100, 32, {shared, shared}) + Shelf(2, 300, 32, {shared}) +
                 Shelf(3, 500, 48, {shared}));
    LoadAndWatch();
    ASSERT_EQ(Begin(), 0);
    // Both shelves open before any message is pumped, so the second asks for the picture while the
    // first one's request is still open. One picture must serve both, not only a picture already
    // in the cache.
    HWND one = Open(0);
    HWND two = Open(1);
    ASSERT_TRUE(WaitForPictures(one));
    ASSERT_TRUE(WaitForPictures(two));
    EXPECT_EQ(PicturesTaken(), 1) << "one picture for three cells on two shelves";
    std::string why;
    EXPECT_TRUE(CellIs(two, 32, 0, Pattern(32), why)) << why;
    HWND three = Open(2);
    ASSERT_TRUE(WaitForPictures(three));
    EXPECT_EQ(PicturesTaken(), 2) << "another size is another picture";
}

TEST_F(IconPictures, TheCacheKeepsAtMostItsBoundLeastRecentlyUsedOutFirst) {
    WorkAreaScope area(kScreenAtZero);
    // Three shelves of 700 make 2100 pictures, 100 more than the bound.
    constexpr int kShelves = 3, kPerShelf = 700, kBound = 2000;
    std::string shelves;
    // All files hold the same bytes yet count as separate pictures, since a picture belongs to its
    // file and not to its contents.
    const std::vector<std::uint8_t> bytes = SolidIconFile({16}, 0x808080);
    MakeFolder(Folder() + "many");
    for (int shelf = 0; shelf < kShelves; ++shelf) {
        std::vector<std::string> images;
        for (int n = 0; n < kPerShelf; ++n) {
            images.push_back(Folder() + "many\\" + std::to_string(shelf) + "-" + std::to_string(n) + ".ico");
            ASSERT_TRUE(WriteBytes(images.back(), bytes));
        }
        shelves += Shelf(shelf + 1, 100 + 200 * shelf, 16, images);
    }
    WriteShelves(shelves);
    LoadAndWatch();
    ASSERT_EQ(Begin(), 0);
    for (int shelf = 0; shelf < kShelves; ++shelf) {
        HWND panel = Open(shelf);
        ASSERT_TRUE(WaitForPictures(panel, 60000));
        // A panel holds the pictures it shows, so each shelf is closed before the next opens. What
        // is alive after the loop is then held by the cache alone.
        Close(shelf);
    }
    EXPECT_EQ(PicturesTaken(), kShelves * kPerShelf);
    const size_t moduleIcons = 2;  // 103 and 104 at 16
    EXPECT_EQ(LivePictures().size(), kBound + moduleIcons) << "with every panel closed only the cache holds pictures";
    HWND panel = Open(0);
    ASSERT_TRUE(WaitForPictures(panel, 60000));
    // The count goes from 2100 to 2200. The 600 pictures of the first shelf that are still cached
    // must be claimed before the 100 missing ones come in. Otherwise each new picture would push
    // out the next one the panel needs, and far more than 100 would be taken.
    EXPECT_EQ(PicturesTaken(), kShelves * kPerShelf + (kShelves * kPerShelf - kBound))
        << "the first shelf's oldest pictures went first, and only they are taken again";
}

TEST_F(IconPictures, ThePanelWorksBeforeItsPicturesAreIn) {
    WorkAreaScope area(kScreenAtZero);
    std::vector<std::string> images;
    const std::vector<std::uint8_t> bytes = PatternIconFile({256, 32});
    for (int n = 0; n < 20; ++n) images.push_back(IconFile("big" + std::to_string(n) + ".ico", bytes));
    WriteShelves(Shelf(1, 100, 48, images));
    LoadAndWatch();
    ASSERT_EQ(Begin(), 0);
    HWND panel = Open();
    ASSERT_NE(panel, nullptr);
    // No message has run since the click, so no picture can have come yet.
    ASSERT_TRUE(PicturesArriving(panel));
    EXPECT_TRUE(IsWindowVisible(panel));
    UpdateWindow(panel);
    // An empty update region means the paint was completed and did not wait for the pictures.
    EXPECT_FALSE(GetUpdateRect(panel, nullptr, FALSE)) << "painted with its cells empty";
    std::string why;
    EXPECT_TRUE(CellIs(panel, 48, 0, Solid(0x3366cc), why)) << "an empty cell shows the panel: " << why;
    HWND tooltip = nullptr;
    // Tooltip windows of other owners may exist, so the panel's own is found by its owner. With
    // none found the message goes to a null window and answers 0, which fails the check for 20.
    for (HWND window : WindowsOfClass("tooltips_class32"))
        if (GetWindow(window, GW_OWNER) == panel) tooltip = window;
    EXPECT_EQ(SendMessageA(tooltip, TTM_GETTOOLCOUNT, 0, 0), 20);
    bbhost::ClearRecords();
    // The middle of cell 5: 3 + 5 * 51 + 24 = 282.
    const int cell5 = kSpacing + 5 * 51 + 24;
    SendMessageA(panel, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(cell5, 20));
    SendMessageA(panel, WM_LBUTTONUP, 0, MAKELPARAM(cell5, 20));
    ASSERT_EQ(bbhost::GetRecords().executes.size(), 1u);
    EXPECT_EQ(bbhost::GetRecords().executes[0].file, "C:\\apps\\tool5.exe");
    ASSERT_TRUE(WaitForPictures(panel));
    // The first and the last cell, so that both ends of the row are known to be filled.
    for (int i : {0, 19}) EXPECT_TRUE(CellIs(panel, 48, i, [](int x, int y) { return ScaledHalvesPixel(48, x, y); }, why))
        << "cell " << i << ": " << why;
}

TEST_F(IconPictures, ChangesWhilePicturesArriveEndWithEveryPictureAndNoLeak) {
    WorkAreaScope area(kScreenAtZero);
    const std::vector<std::uint8_t> bytes = PatternIconFile({256, 48});
    std::vector<std::string> images;
    // As many as the screen shows at 64 pixels.
    for (int n = 0; n < 15; ++n) images.push_back(IconFile("p" + std::to_string(n) + ".ico", bytes));
    const std::string dropped = IconFile("dropped.ico", bytes);
    struct Case {
        const char* what;
        // Reopening makes a new window, while the other changes keep the panel they were given.
        std::function<HWND(HWND)> change;  // answers the panel to check
        int cells;
    };
    // The number of cells follows the change: 15 icons, one fewer after the delete, one more after
    // the drop. The dropped file has the same bytes as the rest, so one expected pattern serves
    // all cells.
    const std::vector<Case> cases = {
        {"closed and opened again", [this](HWND) { Close(); return Open(); }, 15},
        {"an icon deleted", [](HWND panel) { bbhost::Broadcast("@TuckrackIconDelete 1 0"); return panel; }, 14},
        {"a file dropped",
         [&](HWND panel) {
             SendMessageA(panel, WM_DROPFILES, reinterpret_cast<WPARAM>(MakeDrop({dropped})), 0);
             return panel;
         },
         16},
        {"a reconfigure", [](HWND panel) { bbhost::Reconfigure(); return panel; }, 15},
        {"the size changed", [](HWND panel) { bbhost::Broadcast("@TuckrackSize64 1"); return panel; }, 15},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Written anew for each case, so that a delete, a drop or a new size does not carry over
        // into the next.
        WriteShelves(Shelf(1, 100, 48, images));
        LoadAndWatch();
        ASSERT_EQ(Begin(), 0);
        HWND panel = Open();
        // Proves that the change really falls into the time when pictures are under way. Nothing
        // may be pumped between the opening and the change.
        ASSERT_TRUE(PicturesArriving(panel));
        panel = c.change(panel);
        ASSERT_NE(panel, nullptr);
        ASSERT_TRUE(WaitForPictures(panel));
        const int size = std::string(c.what) == "the size changed" ? 64 : 48;
        std::string why;
        for (int i = 0; i < c.cells; ++i) {
            // The files hold a 48 image, shown as it is, but no 64, which is scaled down from 256.
            Expected shows = size == 48 ? Pattern(48) : Expected([](int x, int y) { return ScaledHalvesPixel(64, x, y); });
            EXPECT_TRUE(CellIs(panel, size, i, shows, why)) << "cell " << i << ": " << why;
        }
        End();
        // Looked at after the plugin has ended but before the unload, so it is the ending itself
        // that must free the pictures.
        EXPECT_TRUE(LivePictures().empty()) << LivePictures().size() << " pictures outlive the plugin";
        Unload();
    }
}

TEST_F(IconPictures, EndPluginWithPicturesInFlightJoinsTheWorkerAndFreesEverything) {
    WorkAreaScope area(kScreenAtZero);
    const std::vector<std::uint8_t> bytes = PatternIconFile({256, 32});
    std::vector<std::string> images;
    for (int n = 0; n < 30; ++n) images.push_back(IconFile("f" + std::to_string(n) + ".ico", bytes));
    // Two sizes of 30 files make 60 different pictures, enough to leave work undone when the
    // plugin is ended.
    WriteShelves(Shelf(1, 100, 48, images) + Shelf(2, 300, 64, images));
    int threadsAfter = -1;
    std::vector<HANDLE> made;
    for (int cycle = 0; cycle < 40; ++cycle) {
        SCOPED_TRACE("cycle " + std::to_string(cycle));
        LoadAndWatch();
        ASSERT_EQ(Begin(), 0);
        HWND panel = Open(0);
        ASSERT_TRUE(PicturesArriving(panel));
        Open(1);
        // Let the worker get going on some of them, on some cycles.
        if (cycle % 2) {
            ASSERT_TRUE(PumpUntil([] { return LivePictures().size() > 4; }, 2000)) << "the worker made pictures";
        }
        // Only the handle values are noted, before End(). They are tried once more after the last
        // cycle.
        for (HANDLE picture : LivePictures()) made.push_back(picture);
        // Counted while the worker runs, so that the count after End() must be exactly one lower.
        // A worker that was only told to stop could still be counted there.
        const int during = ThreadsOfThisProcess();
        End();
        const int after = ThreadsOfThisProcess();
        EXPECT_EQ(after, during - 1) << "the worker is gone when endPlugin returns";
        // The first cycle sets the mark for the rest, as the number of other threads in the
        // process is not known beforehand.
        if (threadsAfter < 0) threadsAfter = after;
        EXPECT_EQ(after, threadsAfter) << "no thread is left behind from cycle to cycle";
        EXPECT_TRUE(LivePictures().empty()) << LivePictures().size() << " pictures outlive the plugin";
        const std::string path = Dll();
        Unload();
        // A null handle shows that no reference to the module is left, such as one a running
        // worker might hold.
        EXPECT_EQ(GetModuleHandleA(path.c_str()), nullptr) << "the module unloads";
        // Messages still queued are run with the module gone, so one that leads back into its code
        // would show up here.
        PumpPending();
    }
    ICONINFO info;
    int valid = 0;
    // A handle may be a bitmap or an icon. GetObjectType knows GDI objects only and answers 0 for
    // an icon, so GetIconInfo is asked next.
    for (HANDLE picture : made)
        if (GetObjectType(picture) != 0) {
            ++valid;
        } else if (GetIconInfo(static_cast<HICON>(picture), &info)) {
            ++valid;
            // GetIconInfo makes new bitmaps for the caller, who has to delete them.
            DeleteObject(info.hbmColor);
            DeleteObject(info.hbmMask);
        }
    EXPECT_EQ(valid, 0) << "of " << made.size() << " picture handles seen alive";
}

}  // namespace
