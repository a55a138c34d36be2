// High contrast, which Wine cannot switch on: the test answers the module's
// own import of SystemParametersInfoA, so the module's real path runs, and
// sets the system colours with SetSysColors. Both touch the whole desktop,
// so these run alone.
#include <algorithm>

#include "Harness.h"

namespace {

// The icon row starts 3 pixels in from the left and the top of the client area, so icon i covers x
// from 3 + 35 * i on: icon 1 spans 38 to 69.
constexpr int kSpacing = 3;
constexpr int kStep = 35;  // icon size 32 plus the gap
constexpr int kIconSize = 32;
constexpr int kIconCount = 3;
constexpr char kPanelClass[] = "Tuckrack-Shelf";

// A textured style far from the system colours below.
const char kTexturedStyle[] =
    "toolbar: Raised Gradient Vertical\ntoolbar.color: #ff0000\ntoolbar.colorTo: #00ff00\nborderColor: #0000ff\n"
    "borderWidth: 1\nbevelWidth: 2\n";

// Paired by index with kContrastColours and saved_, so the three arrays must stay in the same
// order; the tests also pick 1 for the text colour and 2 for the highlight.
const int kColourIndexes[] = {COLOR_WINDOW, COLOR_WINDOWTEXT, COLOR_HIGHLIGHT};
// The channels within each colour differ, so a mix-up of red and blue cannot pass as a match.
const COLORREF kContrastColours[] = {RGB(16, 32, 48), RGB(240, 224, 16), RGB(32, 200, 120)};

// A COLORREF keeps red in its low byte, a 32-bit screen pixel in its third. RGB(16, 32, 48) is
// 0x00302010 as a COLORREF and comes out as 0x00102030.
uint32_t ScreenColor(COLORREF color) {
    return (GetRValue(color) << 16) | (GetGValue(color) << 8) | GetBValue(color);
}

// What the patched import answers for high contrast, and the real function.
bool highContrastOn = false;
using SystemParametersInfoFunction = BOOL(WINAPI*)(UINT, UINT, PVOID, UINT);
// What the import slot held before SetUp patched it. Whatever is not a high contrast query with a
// buffer goes on to it.
SystemParametersInfoFunction realSystemParametersInfo = nullptr;

// The module calls this through its import slot, so the signature and the WINAPI convention must
// match SystemParametersInfoA exactly, or the stack breaks on 32-bit x86.
BOOL WINAPI AnswerSystemParameters(UINT action, UINT parameter, PVOID data, UINT flags) {
    if (action == SPI_GETHIGHCONTRAST && data) {
        auto* contrast = static_cast<HIGHCONTRASTA*>(data);
        // HCF_AVAILABLE is set in both states, so the HCF_HIGHCONTRASTON bit alone tells on from
        // off.
        contrast->dwFlags = highContrastOn ? HCF_HIGHCONTRASTON | HCF_AVAILABLE : HCF_AVAILABLE;
        contrast->lpszDefaultScheme = nullptr;
        return TRUE;
    }
    return realSystemParametersInfo(action, parameter, data, flags);
}

// Points the module's import of function from dll at replacement; the old
// target goes to original.
bool PatchImport(HMODULE module, const char* dll, const char* function, void* replacement, void** original) {
    // A module handle is the address the module is loaded at, and the offsets in its headers count
    // from there: DOS header, then NT headers, then the import directory.
    auto* base = reinterpret_cast<BYTE*>(module);
    auto* dos = reinterpret_cast<IMAGE_DOS_HEADER*>(base);
    auto* nt = reinterpret_cast<IMAGE_NT_HEADERS*>(base + dos->e_lfanew);
    const IMAGE_DATA_DIRECTORY& imports = nt->OptionalHeader.DataDirectory[IMAGE_DIRECTORY_ENTRY_IMPORT];
    // A descriptor whose Name is 0 ends the array.
    for (auto* entry = reinterpret_cast<IMAGE_IMPORT_DESCRIPTOR*>(base + imports.VirtualAddress); entry->Name;
         ++entry) {
        if (_stricmp(reinterpret_cast<char*>(base + entry->Name), dll) != 0) continue;
        // The loader overwrites the FirstThunk array with addresses, while OriginalFirstThunk
        // keeps the names, so names are read from the latter where it exists. The two arrays run
        // in step: name n belongs to slot n.
        auto* names = reinterpret_cast<IMAGE_THUNK_DATA*>(
            base + (entry->OriginalFirstThunk ? entry->OriginalFirstThunk : entry->FirstThunk));
        auto* slots = reinterpret_cast<IMAGE_THUNK_DATA*>(base + entry->FirstThunk);
        for (; names->u1.AddressOfData; ++names, ++slots) {
            // An import by ordinal carries a number instead of an offset to a name, so following
            // it as a name would read a wild address.
            if (IMAGE_SNAP_BY_ORDINAL(names->u1.Ordinal)) continue;
            auto* named = reinterpret_cast<IMAGE_IMPORT_BY_NAME*>(base + names->u1.AddressOfData);
            if (strcmp(reinterpret_cast<char*>(named->Name), function) != 0) continue;
            DWORD protection = 0;
            // Import slots may lie in a read-only page once the module is loaded, where the write
            // below would fault.
            if (!VirtualProtect(&slots->u1.Function, sizeof(slots->u1.Function), PAGE_READWRITE, &protection))
                return false;
            *original = reinterpret_cast<void*>(slots->u1.Function);
            slots->u1.Function = reinterpret_cast<ULONG_PTR>(replacement);
            // Puts the old protection back. VirtualProtect fails without a place for the previous
            // value, so the same variable serves again.
            VirtualProtect(&slots->u1.Function, sizeof(slots->u1.Function), protection, &protection);
            return true;
        }
    }
    return false;
}

class HighContrast : public PluginTest {
protected:
    void SetUp() override {
        PluginTest::SetUp();
        // Read before SetSysColors changes them, since TearDown puts these values back on the
        // desktop.
        for (size_t n = 0; n < 3; ++n) saved_[n] = GetSysColor(kColourIndexes[n]);
        WriteFileText(HostFolder() + "textured.style", kTexturedStyle);
        bbhost::SetStyleFile(HostFolder() + "textured.style");
        std::string text = "tuckrack.shelf1.x: 0\ntuckrack.shelf1.y: 300\ntuckrack.shelf1.maxWidth: false\n"
                           "tuckrack.shelf1.transparent: true\n";
        for (int n = 1; n <= kIconCount; ++n)
            text += "tuckrack.shelf1.icon" + std::to_string(n) + ".command: C:\\apps\\tool" + std::to_string(n) +
                    ".exe\n";
        WriteFileText(ModuleSettings(), text);
        Load();
        void* original = nullptr;
        // The import table can be patched only once Load has mapped the module, and it is done
        // before a test calls Begin so that the queries made there get the test's answer.
        ASSERT_TRUE(PatchImport(Module(), "user32.dll", "SystemParametersInfoA",
                                reinterpret_cast<void*>(AnswerSystemParameters), &original));
        realSystemParametersInfo = reinterpret_cast<SystemParametersInfoFunction>(original);
        SetSysColors(3, kColourIndexes, kContrastColours);
    }
    void TearDown() override {
        PluginTest::TearDown();
        SetSysColors(3, kColourIndexes, saved_);
        // The flag is a global and outlives the fixture; left on, it would leak into the next
        // test.
        highContrastOn = false;
    }
    // Null unless exactly one panel is open, so a stray second panel fails a test as a missing one
    // does.
    HWND Panel() const {
        auto panels = WindowsOfClass(kPanelClass);
        return panels.size() == 1 ? panels[0] : nullptr;
    }
    // The share of the window's pixels, outside its icon cells, that are in
    // one of the system colours.
    static double ShareInSystemColours(HWND window, int icons) {
        RECT client = {};
        GetClientRect(window, &client);
        Pixels pixels = Capture(window, 0, 0, client.right, client.bottom);
        // A failed capture counts as a share of 0, the same as a window with none of the colours.
        if (pixels.empty()) return 0;
        int counted = 0, system = 0;
        for (int y = 0; y < client.bottom; ++y)
            for (int x = 0; x < client.right; ++x) {
                bool inIcon = false;
                for (int i = 0; i < icons; ++i) {
                    int left = kSpacing + i * kStep;
                    inIcon = inIcon || (x >= left && x < left + kIconSize && y >= kSpacing && y < kSpacing + kIconSize);
                }
                if (inIcon) continue;
                ++counted;
                uint32_t pixel = pixels[static_cast<size_t>(y) * client.right + x];
                // The three colours differ from one another, so a pixel adds 1 at most and the
                // share stays within 0 to 1.
                for (COLORREF colour : kContrastColours) system += pixel == ScreenColor(colour);
            }
        return counted ? static_cast<double>(system) / counted : 0;
    }
    // The screen colour in the gap after the first icon, where the focus mark
    // of the second one stands.
    static uint32_t GapPixel(HWND panel) {
        // x is 3 + 35 - 2 = 36, the middle of the gap from 35 to 37 between the first two icons; y
        // is 19, half way down them.
        Pixels pixels = Capture(panel, kSpacing + kStep - 2, kSpacing + 16, 1, 1);
        // ScreenColor leaves the top byte zero, so 0xFFFFFFFF equals no colour and a failed
        // capture fails the comparison.
        return pixels.empty() ? 0xFFFFFFFF : pixels[0];
    }
    static bool MadeOpaque(HWND window) {
        for (const auto& call : bbhost::GetRecords().transparency)
            if (call.window == window && call.alpha == 255) return true;
        return false;
    }

    COLORREF saved_[3] = {};
};

TEST_F(HighContrast, TabsAndPanelsPaintInTheSystemColoursAndTheFocusMarkInHighlight) {
    highContrastOn = true;
    ASSERT_EQ(Begin(), 0);
    HWND tab = TabsInOrder()[0];
    for (const auto& call : bbhost::GetRecords().transparency)
        EXPECT_EQ(call.alpha, 255) << "no transparency while high contrast is on";
    bbhost::Broadcast("@TuckrackFocus 1");
    HWND panel = Panel();
    ASSERT_NE(panel, nullptr);
    ASSERT_TRUE(WaitForPictures(panel));
    UpdateWindow(tab);
    // Moves the focus on to the second icon, whose mark stands where GapPixel looks.
    SendMessageA(panel, WM_KEYDOWN, VK_RIGHT, 0);
    UpdateWindow(panel);
    EXPECT_GE(ShareInSystemColours(tab, 0), 0.95);
    EXPECT_GE(ShareInSystemColours(panel, kIconCount), 0.95);
    EXPECT_EQ(GapPixel(panel), ScreenColor(kContrastColours[2])) << "the focus mark is in COLOR_HIGHLIGHT";
    Pixels corner = Capture(panel, 0, 0, 1, 1);
    ASSERT_FALSE(corner.empty());
    EXPECT_EQ(corner[0], ScreenColor(kContrastColours[1])) << "the frame is in COLOR_WINDOWTEXT";
}

TEST_F(HighContrast, EachChangeMessageRepaintsAtOnceAndTransparencyFollows) {
    ASSERT_EQ(Begin(), 0);
    HWND tab = TabsInOrder()[0];
    SendMessageA(tab, WM_NCLBUTTONUP, HTCAPTION, 0);
    HWND panel = Panel();
    ASSERT_NE(panel, nullptr);
    ASSERT_TRUE(WaitForPictures(panel));
    UpdateWindow(panel);
    ASSERT_LT(ShareInSystemColours(panel, kIconCount), 0.5) << "the style's texture while high contrast is off";
    const struct {
        UINT message;
        WPARAM wParam;
        const char* name;
    } messages[] = {{WM_SETTINGCHANGE, SPI_SETHIGHCONTRAST, "WM_SETTINGCHANGE"},
                    {WM_THEMECHANGED, 0, "WM_THEMECHANGED"},
                    {WM_SYSCOLORCHANGE, 0, "WM_SYSCOLORCHANGE"}};
    // High contrast goes on and off again for each message, so every message must bring about both
    // changes by itself, starting from off.
    for (const auto& change : messages) {
        for (bool on : {true, false}) {
            highContrastOn = on;
            // Leaves in the records just the calls this change causes, which MadeOpaque then
            // searches.
            bbhost::ClearRecords();
            SendMessageA(tab, change.message, change.wParam, 0);
            SendMessageA(panel, change.message, change.wParam, 0);
            // The comparison with on makes one wait serve both ways: the share must reach 0.95
            // when on and drop below it when off.
            EXPECT_TRUE(PumpUntil([&] { return (ShareInSystemColours(panel, kIconCount) >= 0.95) == on; }))
                << change.name << (on ? " on" : " off");
            EXPECT_TRUE(PumpUntil([&] { return (ShareInSystemColours(tab, 0) >= 0.95) == on; }))
                << change.name << (on ? " on" : " off");
            EXPECT_EQ(MadeOpaque(tab) && MadeOpaque(panel), on) << change.name;
        }
    }
    // The answer is on now, but the message names another setting, so a tab made opaque here would
    // mean that any WM_SETTINGCHANGE is taken for a change of contrast.
    highContrastOn = true;
    SendMessageA(tab, WM_SETTINGCHANGE, SPI_SETWORKAREA, 0);
    EXPECT_FALSE(MadeOpaque(tab)) << "another setting changes nothing here";
}

}  // namespace
