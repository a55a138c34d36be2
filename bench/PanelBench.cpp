// Figures for the performance budget. Opening and repainting a shelf of 100
// icons are set against their floor, the least any launcher must do for the
// same picture, measured in the same run at the same sizes; starting, deleting,
// moving and dropping are measured at two sizes, so a cost that grows worse
// than linearly shows. A broadcast that names one of 1000 shelves is set
// against the same command with one shelf: it should cost what its shelf's
// share does, not what every shelf's does.
//
// The program is itself named Blackbox.exe and links our stand-in host, so
// the real DLL's imports bind to it. It drives the plugin only as the shell
// and the user would: exports, window messages, broadcasts and files.
#include <windows.h>
#include <commctrl.h>
#include <shellapi.h>
#include <shlobj.h>

#include <algorithm>
#include <functional>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <string>
#include <vector>

#include "HostControl.h"
#include "HostPaint.h"

namespace {

// The panel's fixed geometry for a row of 32-pixel icons (margin 3).
constexpr int kSpacing = 3;
constexpr int kIconSize = 32;
constexpr int kStep = kIconSize + kSpacing;
constexpr int kThickness = kIconSize + 2 * kSpacing;

constexpr int kIcons = 100;
constexpr int kOpenings = 30;      // warm ones; the cold first comes on top
constexpr int kColdOpenings = 15;  // each after a reconfigure has emptied the kept pictures
constexpr int kLargerSizes[] = {48, 64};
constexpr DWORD kPicturesTimeoutMs = 20000;
constexpr int kRepaintBlocks = 4;  // panel and floor take turns, so drift hits both alike
constexpr int kRepaintsPerBlock = 50;
constexpr int kChangeRuns = 21;
constexpr int kStarts = 7;
constexpr int kStartShelves = 10;
constexpr int kStartIconsPerShelf = 20;
constexpr int kDropFiles = 20;
constexpr int kLongShelf = 1000;
constexpr int kLongShelfRuns = 5;
constexpr int kManyShelves = 1000;
constexpr int kBroadcastRuns = 21;
constexpr int kBroadcastsPerRun = 200;  // one broadcast is too short to time alone

constexpr double kDeleteGoal = 3.0;     // times one atomic rewrite of the same change
constexpr double kMoveGoal = 3.0;       // likewise
constexpr double kDropGoal = 1.5;       // times one rewrite of it and extracting the new icons
constexpr double kLongDeleteMs = 100.0; // a delete in a shelf of kLongShelf icons

constexpr double kRepaintGoal = 1.5;
constexpr double kReopenGoal = 1.5;
constexpr double kFirstShownGoal = 2.0;
constexpr double kAllInGoal = 1.2;
constexpr double kLargerGoal = 1.0;
constexpr double kNamedBroadcastGoal = 2.0;  // times the same command with one shelf

constexpr char kTabClass[] = "Tuckrack";
constexpr char kPanelClass[] = "Tuckrack-Shelf";
constexpr char kFloorClass[] = "PanelBenchFloor";
constexpr char kShell32[] = "C:\\windows\\system32\\shell32.dll";
constexpr int kShell32Icons = 40;  // at least; programs with icons of their own fill the rest

// The label texture of our style, also painted alone for reference.
constexpr char kLabelTexture[] = "Sunken Gradient Vertical Bevel1";
constexpr COLORREF kLabelColor = RGB(0x3b, 0x5d, 0x8c);
constexpr COLORREF kLabelColorTo = RGB(0x1b, 0x2c, 0x45);
constexpr COLORREF kBorderColor = RGB(0x0b, 0x13, 0x20);
constexpr int kBevelWidth = 1;
constexpr int kBorderWidth = 1;

constexpr char kStyleText[] =
    "toolbar: Raised Gradient Vertical\n"
    "toolbar.color: #2f4f7f\n"
    "toolbar.colorTo: #16263d\n"
    "toolbar.button: Raised Gradient Diagonal\n"
    "toolbar.button.color: #e8a33d\n"
    "toolbar.button.colorTo: #a0521b\n"
    "toolbar.label: Sunken Gradient Vertical Bevel1\n"
    "toolbar.label.color: #3b5d8c\n"
    "toolbar.label.colorTo: #1b2c45\n"
    "borderColor: #0b1320\n"
    "borderWidth: 1\n"
    "bevelWidth: 1\n";

using BeginPlugin = int(__cdecl*)(HINSTANCE);
using EndPlugin = void(__cdecl*)(HINSTANCE);


double TicksPerMs() {
    LARGE_INTEGER frequency;
    QueryPerformanceFrequency(&frequency);
    return static_cast<double>(frequency.QuadPart) / 1000.0;
}

LONGLONG Now() {
    LARGE_INTEGER now;
    QueryPerformanceCounter(&now);
    return now.QuadPart;
}

double MsSince(LONGLONG start) {
    static const double ticksPerMs = TicksPerMs();
    return static_cast<double>(Now() - start) / ticksPerMs;
}

struct Figures {
    size_t runs = 0;
    double median = 0, min = 0, max = 0;
};

Figures Summarize(std::vector<double> times) {
    Figures f;
    if (times.empty()) return f;
    std::sort(times.begin(), times.end());
    f.runs = times.size();
    f.min = times.front();
    f.max = times.back();
    size_t mid = times.size() / 2;
    f.median = times.size() % 2 ? times[mid] : (times[mid - 1] + times[mid]) / 2;
    return f;
}


std::string ProgramFolder() {
    char path[MAX_PATH] = {};
    GetModuleFileNameA(nullptr, path, MAX_PATH);
    std::string folder = path;
    return folder.substr(0, folder.find_last_of('\\') + 1);
}

std::string ReadFileText(const std::string& path) {
    std::string text;
    HANDLE file = CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                              0, nullptr);
    if (file == INVALID_HANDLE_VALUE) return text;
    char buffer[65536];
    DWORD read = 0;
    while (ReadFile(file, buffer, sizeof(buffer), &read, nullptr) && read > 0) text.append(buffer, read);
    CloseHandle(file);
    return text;
}

bool WriteFileText(const std::string& path, const std::string& text) {
    FILE* file = fopen(path.c_str(), "wb");
    if (!file) return false;
    bool written = fwrite(text.data(), 1, text.size(), file) == text.size();
    return fclose(file) == 0 && written;
}

void RemoveTree(const std::string& path) {
    DWORD attributes = GetFileAttributesA(path.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES) return;
    SetFileAttributesA(path.c_str(), FILE_ATTRIBUTE_NORMAL);
    if (!(attributes & FILE_ATTRIBUTE_DIRECTORY)) {
        DeleteFileA(path.c_str());
        return;
    }
    std::string folder = path.back() == '\\' ? path : path + "\\";
    WIN32_FIND_DATAA data;
    HANDLE search = FindFirstFileA((folder + "*").c_str(), &data);
    if (search != INVALID_HANDLE_VALUE) {
        do {
            if (strcmp(data.cFileName, ".") && strcmp(data.cFileName, "..")) RemoveTree(folder + data.cFileName);
        } while (FindNextFileA(search, &data));
        FindClose(search);
    }
    RemoveDirectoryA(folder.c_str());
}

std::vector<std::string> FilesMatching(const std::string& folder, const char* pattern) {
    std::vector<std::string> paths;
    WIN32_FIND_DATAA data;
    HANDLE search = FindFirstFileA((folder + pattern).c_str(), &data);
    if (search == INVALID_HANDLE_VALUE) return paths;
    do {
        if (!(data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)) paths.push_back(folder + data.cFileName);
    } while (FindNextFileA(search, &data));
    FindClose(search);
    std::sort(paths.begin(), paths.end());
    return paths;
}


struct ImageText {
    std::string text, file;
    int index = 0;
};

// Read as the panel reads an image text: the file before the first comma,
// the index after it in the manner of atoi.
ImageText ParseImage(const std::string& text) {
    ImageText image;
    image.text = text;
    size_t comma = text.find(',');
    image.file = text.substr(0, comma);
    image.index = comma == std::string::npos ? 0 : atoi(text.c_str() + comma + 1);
    return image;
}

struct ShelfIcon {
    std::string command;
    ImageText image;
};

// Icons of shell32 first, then programs of Wine's own folders; only files
// that hold an icon, so the panel and its floor draw the same pictures.
// Counting with index -1 reads no icon, so the first opening stays cold.
std::vector<ShelfIcon> GatherIcons(std::vector<std::string>& allPrograms) {
    HINSTANCE self = GetModuleHandleA(nullptr);
    allPrograms.clear();
    std::vector<std::string> programs;
    for (const char* folder : {"C:\\windows\\", "C:\\windows\\system32\\"})
        for (const std::string& path : FilesMatching(folder, "*.exe")) {
            allPrograms.push_back(path);
            if (reinterpret_cast<UINT_PTR>(ExtractIconA(self, path.c_str(), -1)) > 0) programs.push_back(path);
        }

    std::vector<ShelfIcon> icons;
    int inShell32 = static_cast<int>(reinterpret_cast<UINT_PTR>(ExtractIconA(self, kShell32, -1)));
    int fromShell32 = std::min(inShell32, std::max(kShell32Icons, kIcons - static_cast<int>(programs.size())));
    for (int n = 0; n < fromShell32 && static_cast<int>(icons.size()) < kIcons; ++n)
        icons.push_back({"C:\\windows\\explorer.exe", ParseImage(std::string(kShell32) + "," + std::to_string(n))});
    for (const std::string& program : programs) {
        if (static_cast<int>(icons.size()) >= kIcons) break;
        icons.push_back({program, ParseImage(program)});
    }
    return icons;
}

std::string GlobalKeys() {
    return "tuckrack.alpha: 160\n"
           "tuckrack.toggle: true\n"
           "tuckrack.border: true\n"
           "tuckrack.dblClick: false\n";
}

std::string ShelfKeys(int shelf, int x, int y, const std::vector<ShelfIcon>& icons, size_t count) {
    std::string prefix = "tuckrack.shelf" + std::to_string(shelf) + ".";
    std::string text = prefix + "x: " + std::to_string(x) + "\n" + prefix + "y: " + std::to_string(y) + "\n" +
                       prefix + "iconSize: " + std::to_string(kIconSize) + "\n" + prefix + "maxWidth: false\n" +
                       prefix + "transparent: false\n" + prefix + "alwaysOnTop: true\n" + prefix +
                       "glueWindow: true\n";
    // A shelf longer than the icons found repeats them.
    for (size_t i = 0; i < count && !icons.empty(); ++i) {
        const ShelfIcon& shown = icons[i % icons.size()];
        std::string icon = prefix + "icon" + std::to_string(i + 1) + ".";
        text += icon + "command: " + shown.command + "\n";
        text += icon + "image: " + shown.image.text + "\n";
    }
    return text;
}


// Top-level windows of this process only: a Wine server may serve others too.
HWND OurWindow(const char* className) {
    DWORD self = GetCurrentProcessId();
    for (HWND w = FindWindowExA(nullptr, nullptr, className, nullptr); w;
         w = FindWindowExA(nullptr, w, className, nullptr)) {
        DWORD process = 0;
        GetWindowThreadProcessId(w, &process);
        if (process == self) return w;
    }
    return nullptr;
}

size_t CountOurWindows(const char* className) {
    size_t count = 0;
    DWORD self = GetCurrentProcessId();
    for (HWND w = FindWindowExA(nullptr, nullptr, className, nullptr); w;
         w = FindWindowExA(nullptr, w, className, nullptr)) {
        DWORD process = 0;
        GetWindowThreadProcessId(w, &process);
        if (process == self) ++count;
    }
    return count;
}

void PumpPending() {
    MSG message;
    while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) {
        TranslateMessage(&message);
        DispatchMessageA(&message);
    }
}

RECT WindowRect(HWND window) {
    RECT rect = {};
    GetWindowRect(window, &rect);
    return rect;
}

int Width(const RECT& r) { return r.right - r.left; }
int Height(const RECT& r) { return r.bottom - r.top; }

// A click on the tab as the system delivers it: the whole tab is caption.
void ClickTab(HWND tab) {
    RECT r = WindowRect(tab);
    SendMessageA(tab, WM_NCLBUTTONUP, HTCAPTION, MAKELPARAM((r.left + r.right) / 2, (r.top + r.bottom) / 2));
}

bool Painted(HWND window) { return window && IsWindowVisible(window) && !GetUpdateRect(window, nullptr, FALSE); }

// A plugin's message box would wait for a person: close it and say what it said.
HHOOK boxHook = nullptr;
std::vector<std::string> boxTexts;

BOOL CALLBACK CollectStatic(HWND child, LPARAM lParam) {
    char name[64] = {}, text[1024] = {};
    GetClassNameA(child, name, sizeof(name));
    if (_stricmp(name, "Static") == 0 && GetWindowTextA(child, text, sizeof(text)) > 0)
        *reinterpret_cast<std::string*>(lParam) += text;
    return TRUE;
}

LRESULT CALLBACK BoxHookProc(int code, WPARAM wParam, LPARAM lParam) {
    if (code == HCBT_ACTIVATE) {
        HWND window = reinterpret_cast<HWND>(wParam);
        char name[64] = {};
        GetClassNameA(window, name, sizeof(name));
        if (strcmp(name, "#32770") == 0) {
            std::string text;
            EnumChildWindows(window, CollectStatic, reinterpret_cast<LPARAM>(&text));
            boxTexts.push_back(text);
            PostMessageA(window, WM_COMMAND, IDOK, 0);
        }
    }
    return CallNextHookEx(boxHook, code, wParam, lParam);
}


struct FloorPicture {
    std::vector<HICON> icons;
    int width = 0, height = 0;
};
FloorPicture* floorPicture = nullptr;

// Every paint composes the whole strip in a memory bitmap and copies it in
// one BitBlt, as a flicker-free panel must; the icons are already extracted.
void PaintFloor(HWND window) {
    PAINTSTRUCT paint;
    HDC dc = BeginPaint(window, &paint);
    if (floorPicture) {
        HDC memory = CreateCompatibleDC(nullptr);
        HBITMAP bitmap = CreateCompatibleBitmap(dc, floorPicture->width, floorPicture->height);
        HGDIOBJ replaced = SelectObject(memory, bitmap);
        int i = 0;
        for (HICON icon : floorPicture->icons) {
            if (icon) DrawIconEx(memory, kSpacing + i * kStep, kSpacing, icon, kIconSize, kIconSize, 0, nullptr, DI_NORMAL);
            ++i;
        }
        BitBlt(dc, 0, 0, floorPicture->width, floorPicture->height, memory, 0, 0, SRCCOPY);
        SelectObject(memory, replaced);
        DeleteDC(memory);
        DeleteObject(bitmap);
    }
    EndPaint(window, &paint);
}

LRESULT CALLBACK FloorProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_PAINT) {
        PaintFloor(window);
        return 0;
    }
    return DefWindowProcA(window, message, wParam, lParam);
}

// The panel's class style: double clicks, no cursor, no background brush.
bool RegisterFloorClass() {
    WNDCLASSA windowClass = {};
    windowClass.style = CS_DBLCLKS;
    windowClass.lpfnWndProc = FloorProc;
    windowClass.hInstance = GetModuleHandleA(nullptr);
    windowClass.lpszClassName = kFloorClass;
    return RegisterClassA(&windowClass) != 0;
}

HWND CreateFloorWindow(const RECT& where) {
    return CreateWindowExA(WS_EX_TOOLWINDOW, kFloorClass, "", WS_POPUP | WS_VISIBLE | WS_CLIPSIBLINGS | WS_CLIPCHILDREN,
                           where.left, where.top, Width(where), Height(where), nullptr, nullptr,
                           GetModuleHandleA(nullptr), nullptr);
}

std::vector<HICON> ExtractAll(const std::vector<ShelfIcon>& shelf) {
    HINSTANCE self = GetModuleHandleA(nullptr);
    std::vector<HICON> icons;
    icons.reserve(shelf.size());
    for (const ShelfIcon& icon : shelf) {
        HICON extracted = ExtractIconA(self, icon.image.file.c_str(), icon.image.index);
        icons.push_back(reinterpret_cast<UINT_PTR>(extracted) > 1 ? extracted : nullptr);
    }
    return icons;
}

void DestroyAll(std::vector<HICON>& icons) {
    for (HICON icon : icons)
        if (icon) DestroyIcon(icon);
    icons.clear();
}

void Repaint(HWND window) {
    InvalidateRect(window, nullptr, FALSE);
    UpdateWindow(window);
    GdiFlush();
}

double TimeRepaint(HWND window) {
    PumpPending();
    LONGLONG start = Now();
    Repaint(window);
    return MsSince(start);
}

double TimeFloorOpening(const std::vector<ShelfIcon>& shelf, const RECT& where) {
    PumpPending();
    FloorPicture picture;
    picture.width = Width(where);
    picture.height = Height(where);
    LONGLONG start = Now();
    picture.icons = ExtractAll(shelf);
    floorPicture = &picture;
    HWND window = CreateFloorWindow(where);
    UpdateWindow(window);
    GdiFlush();
    double ms = MsSince(start);
    DestroyWindow(window);
    floorPicture = nullptr;
    DestroyAll(picture.icons);
    PumpPending();
    return ms;
}

// The least a reopening must do once the pictures are kept: a window of the
// panel's size with one tooltip tool per icon, painted from kept icons.
double TimeKeptFloor(FloorPicture& picture, const RECT& where) {
    PumpPending();
    floorPicture = &picture;
    LONGLONG start = Now();
    HWND window = CreateFloorWindow(where);
    HWND tooltip = CreateWindowExA(WS_EX_TOPMOST, TOOLTIPS_CLASSA, nullptr, TTS_ALWAYSTIP | TTS_NOPREFIX,
                                   CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, window, nullptr,
                                   GetModuleHandleA(nullptr), nullptr);
    char text[] = "tool";
    for (int i = 0; i < static_cast<int>(picture.icons.size()); ++i) {
        TOOLINFOA tool = {};
        tool.cbSize = TTTOOLINFOA_V1_SIZE;
        tool.hwnd = window;
        tool.uId = static_cast<UINT_PTR>(i);
        tool.rect = {kSpacing + i * kStep, kSpacing, kSpacing + i * kStep + kIconSize, kSpacing + kIconSize};
        tool.lpszText = text;
        SendMessageA(tooltip, TTM_ADDTOOLA, 0, reinterpret_cast<LPARAM>(&tool));
    }
    UpdateWindow(window);
    GdiFlush();
    double ms = MsSince(start);
    DestroyWindow(window);
    floorPicture = nullptr;
    PumpPending();
    return ms;
}

// The host's label texture alone, into a bitmap of the panel's size: part of
// every panel paint, not of the floor; printed so an "over" can be read.
double TimeLabelTexture(const RECT& where) {
    TextureItem texture = {};
    ParseItem(kLabelTexture, &texture);
    HDC screen = GetDC(nullptr);
    LONGLONG start = Now();
    HDC memory = CreateCompatibleDC(nullptr);
    HBITMAP bitmap = CreateCompatibleBitmap(screen, Width(where), Height(where));
    HGDIOBJ replaced = SelectObject(memory, bitmap);
    RECT rect = {0, 0, Width(where), Height(where)};
    MakeGradient(memory, rect, texture.gradientType, kLabelColor, kLabelColorTo, texture.interlaced,
                 texture.bevelStyle, texture.bevelPosition, kBevelWidth, kBorderColor, kBorderWidth);
    GdiFlush();
    double ms = MsSince(start);
    SelectObject(memory, replaced);
    DeleteDC(memory);
    DeleteObject(bitmap);
    ReleaseDC(nullptr, screen);
    return ms;
}
// The host's widest gradient: a screen-wide bar, diagonal, interlaced,
// raised, with a border, as a toolbar of the shell is painted. A host that
// painted pixel by pixel through GDI would take far longer than the limit.
constexpr int kWideBarRuns = 21;
constexpr double kWideBarLimitMs = 50.0;

Figures TimeWideBar() {
    const int width = 1280, height = 70;
    HDC screen = GetDC(nullptr);
    HDC memory = CreateCompatibleDC(nullptr);
    HBITMAP bitmap = CreateCompatibleBitmap(screen, width, height);
    HGDIOBJ replaced = SelectObject(memory, bitmap);
    std::vector<double> times;
    for (int run = 0; run < kWideBarRuns; ++run) {
        LONGLONG start = Now();
        MakeGradient(memory, RECT{0, 0, width, height}, bbhost::GradientDiagonal, RGB(20, 40, 60), RGB(200, 220, 240),
                     true, bbhost::BevelRaised, bbhost::BevelPosition2, 2, RGB(0, 0, 0), 1);
        GdiFlush();
        times.push_back(MsSince(start));
    }
    SelectObject(memory, replaced);
    DeleteDC(memory);
    DeleteObject(bitmap);
    ReleaseDC(nullptr, screen);
    return Summarize(times);
}


struct Plugin {
    HMODULE module = nullptr;
    BeginPlugin begin = nullptr;
    EndPlugin end = nullptr;
    bool begun = false;

    bool Load(const std::string& path) {
        module = LoadLibraryA(path.c_str());
        if (!module) return false;
        begin = reinterpret_cast<BeginPlugin>(reinterpret_cast<void (*)()>(GetProcAddress(module, "beginPlugin")));
        end = reinterpret_cast<EndPlugin>(reinterpret_cast<void (*)()>(GetProcAddress(module, "endPlugin")));
        return begin && end;
    }
    int Begin() {
        begun = true;
        return begin(module);
    }
    void Unload() {
        if (module && begun) end(module);
        begun = false;
        PumpPending();
        if (module) FreeLibrary(module);
        module = nullptr;
    }
};


struct Bench {
    std::string folder;        // fresh, beside the program
    std::string settingsPath;  // in the host's folder: the DLL beside the program has none
    std::vector<ShelfIcon> icons;
    std::vector<std::string> programs;  // every program found, for dropping
    HWND host = nullptr;
    HWND tab = nullptr;
    std::vector<std::string> notes;

    HWND Panel() const { return OurWindow(kPanelClass); }

    void Note(const std::string& text) {
        if (std::find(notes.begin(), notes.end(), text) == notes.end()) notes.push_back(text);
    }

    // Click to painted: the panel is made, laid out, shown and painted.
    double TimeOpening(HWND& panel) {
        PumpPending();
        bbhost::ClearRecords();
        LONGLONG start = Now();
        ClickTab(tab);
        panel = Panel();
        if (panel) UpdateWindow(panel);
        GdiFlush();
        double ms = MsSince(start);
        if (!Painted(panel)) {
            Note("a click did not leave an open, painted panel");
            panel = nullptr;
        }
        return ms;
    }

    // Whether the panel still waits for pictures: its pointer says so.
    static bool PicturesArriving(HWND panel) {
        SendMessageA(panel, WM_SETCURSOR, reinterpret_cast<WPARAM>(panel), MAKELPARAM(HTCLIENT, WM_MOUSEMOVE));
        return GetCursor() == LoadCursorA(nullptr, IDC_APPSTARTING);
    }

    // An opening with no picture kept: until the panel is painted, and until
    // its last picture is in and painted.
    bool TimeColdOpening(double& shown, double& allIn) {
        ClosePanel();
        bbhost::Reconfigure();
        PumpPending();
        LONGLONG start = Now();
        ClickTab(tab);
        HWND panel = Panel();
        if (panel) UpdateWindow(panel);
        GdiFlush();
        shown = MsSince(start);
        if (!Painted(panel)) {
            Note("a click did not leave an open, painted panel");
            return false;
        }
        while (PicturesArriving(panel) && MsSince(start) < kPicturesTimeoutMs) {
            MsgWaitForMultipleObjects(0, nullptr, FALSE, 1, QS_ALLINPUT);
            PumpPending();
        }
        UpdateWindow(panel);
        GdiFlush();
        allIn = MsSince(start);
        if (PicturesArriving(panel)) {
            Note("pictures were still arriving after the time-out");
            return false;
        }
        return true;
    }

    // Cold openings at a size, each followed by the floors, so that both
    // meet the same load of the machine.
    template <typename Floors>
    void TimeColdOpenings(int iconSize, std::vector<double>& shown, std::vector<double>& allIn, Floors floors) {
        ClosePanel();
        SetIconSize(iconSize);
        for (int run = 0; run < kColdOpenings; ++run) {
            double panelShown = 0, picturesIn = 0;
            if (!TimeColdOpening(panelShown, picturesIn)) break;
            shown.push_back(panelShown);
            allIn.push_back(picturesIn);
            ClosePanel();
            floors();
        }
        ClosePanel();
        SetIconSize(kIconSize);
    }

    // As the tab's menu changes it: the tab takes the size and writes it.
    void SetIconSize(int size) {
        std::string command = "@TuckrackSize" + std::to_string(size) + " 1";
        SendMessageA(host, HostBroadcast, 0, reinterpret_cast<LPARAM>(command.c_str()));
        PumpPending();
        if (Height(WindowRect(tab)) != size + 2 * kSpacing && Width(WindowRect(tab)) != size + 2 * kSpacing)
            Note("the tab did not take the size " + std::to_string(size));
    }

    void ClosePanel() {
        if (!Panel()) return;
        ClickTab(tab);
        PumpPending();
        if (Panel()) Note("a click on the open tab did not close its panel");
    }

    HWND OpenPanel() {
        ClosePanel();
        ClickTab(tab);
        HWND panel = Panel();
        if (panel) UpdateWindow(panel);
        PumpPending();
        return panel;
    }

    // A fresh file of `count` icons and a panel that has read it.
    HWND ReopenWith(size_t count) {
        ClosePanel();
        WriteFileText(settingsPath, GlobalKeys() + ShelfKeys(1, 0, 100, icons, count));
        return OpenPanel();
    }
};

void PrintRow(const char* name, const Figures& f) {
    printf("  %-34s %5u %9.3f %9.3f %9.3f\n", name, static_cast<unsigned>(f.runs), f.median, f.min, f.max);
}

void PrintGrowth(const char* what, const Figures& full, const Figures& half) {
    if (full.runs && half.runs && half.median > 0)
        printf("  %-34s x%.2f for twice the size (2.00 is linear)\n", what, full.median / half.median);
}

// Pictures come from a worker: a change is done once the panel waits for
// none (its pointer is no longer the busy one).
void WaitForPictures(HWND panel) {
    HCURSOR arrow = LoadCursorA(nullptr, IDC_ARROW);
    for (int round = 0; round < 100000; ++round) {
        SendMessageA(panel, WM_SETCURSOR, reinterpret_cast<WPARAM>(panel), MAKELPARAM(HTCLIENT, WM_MOUSEMOVE));
        if (GetCursor() == arrow) break;
        MsgWaitForMultipleObjects(0, nullptr, FALSE, 1, QS_ALLINPUT);
        PumpPending();
    }
}

// The least a delete or a move must do: read the file once, write what it
// becomes beside it, flush it and move it over the file, the content of the
// change known in advance.
double TimeOneRewrite(Bench& bench, const std::string& before, const std::string& after) {
    const std::string temporary = bench.settingsPath + ".floor";
    WriteFileText(bench.settingsPath, before);
    LONGLONG start = Now();
    std::string read = ReadFileText(bench.settingsPath);
    HANDLE file = CreateFileA(temporary.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    DWORD written = 0;
    bool ok = file != INVALID_HANDLE_VALUE &&
              WriteFile(file, after.data(), static_cast<DWORD>(after.size()), &written, nullptr) &&
              FlushFileBuffers(file);
    if (file != INVALID_HANDLE_VALUE) CloseHandle(file);
    ok = ok && MoveFileExA(temporary.c_str(), bench.settingsPath.c_str(),
                           MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH);
    const double time = MsSince(start);
    if (!ok || read != before) bench.Note("the atomic rewrite of the floor failed");
    return time;
}

// A change is timed until the file and the panel hold it and every picture
// is in; painted is the same change until the panel has been repainted too.
// The panel's length changes by lengthChange meanwhile. When floor is given,
// each change is followed by one atomic rewrite of the same bytes, so that
// the machine's drift hits change and floor alike.
Figures TimeChange(Bench& bench, const char* what, const std::string& command, size_t count, int lengthChange,
                   int runs, Figures* painted, Figures* floor) {
    std::vector<double> times, paintedTimes, floorTimes;
    for (int run = 0; run < runs; ++run) {
        HWND panel = bench.ReopenWith(count);
        if (!panel) {
            bench.Note(std::string("the panel did not open for the ") + what);
            break;
        }
        // The opening's pictures are in before the change is timed.
        WaitForPictures(panel);
        UpdateWindow(panel);
        int before = Width(WindowRect(panel));
        const std::string file = ReadFileText(bench.settingsPath);
        bbhost::ClearRecords();
        LONGLONG start = Now();
        SendMessageA(bench.host, HostBroadcast, 0, reinterpret_cast<LPARAM>(command.c_str()));
        WaitForPictures(panel);
        times.push_back(MsSince(start));
        UpdateWindow(panel);
        GdiFlush();
        paintedTimes.push_back(MsSince(start));
        if (Width(WindowRect(panel)) != before + lengthChange)
            bench.Note(std::string("a ") + what + " in a " + std::to_string(count) +
                       "-icon shelf did not change the panel's length as it should");
        if (ReadFileText(bench.settingsPath) == file)
            bench.Note(std::string("a ") + what + " in a " + std::to_string(count) + "-icon shelf wrote nothing");
        if (floor) floorTimes.push_back(TimeOneRewrite(bench, file, ReadFileText(bench.settingsPath)));
    }
    if (painted) *painted = Summarize(paintedTimes);
    if (floor) *floor = Summarize(floorTimes);
    return Summarize(times);
}

Figures TimeDelete(Bench& bench, size_t count, int runs = kChangeRuns, Figures* painted = nullptr,
                   Figures* floor = nullptr) {
    return TimeChange(bench, "delete", "@TuckrackIconDelete 1 " + std::to_string(count / 2), count, -kStep, runs,
                      painted, floor);
}

// A move across half the shelf: every icon between is renumbered.
Figures TimeMove(Bench& bench, size_t count, int runs = kChangeRuns, Figures* painted = nullptr,
                 Figures* floor = nullptr) {
    return TimeChange(bench, "move",
                      "@TuckrackIconMove 1 " + std::to_string(count / 4) + " " + std::to_string(3 * count / 4), count,
                      0, runs, painted, floor);
}

// A real HDROP, as the shell hands it over: DROPFILES, then the paths, each
// ended by a zero, and one more zero at the end.
HGLOBAL MakeDrop(const std::vector<std::string>& paths) {
    size_t size = sizeof(DROPFILES) + 1;
    for (const std::string& path : paths) size += path.size() + 1;
    HGLOBAL drop = GlobalAlloc(GHND, size);
    if (!drop) return nullptr;
    auto* header = static_cast<DROPFILES*>(GlobalLock(drop));
    header->pFiles = sizeof(DROPFILES);
    header->fWide = FALSE;
    char* text = reinterpret_cast<char*>(header) + sizeof(DROPFILES);
    for (const std::string& path : paths) {
        memcpy(text, path.c_str(), path.size() + 1);
        text += path.size() + 1;
    }
    GlobalUnlock(drop);
    return drop;
}

std::vector<std::string> DropPaths(const Bench& bench, size_t files) {
    std::vector<std::string> paths;
    for (size_t i = 0; i < files && !bench.programs.empty(); ++i) paths.push_back(bench.programs[i % bench.programs.size()]);
    return paths;
}

// fileBefore and fileAfter, when given, receive the file around the last
// run's drop.
Figures TimeDrop(Bench& bench, size_t count, size_t files, std::string* fileBefore = nullptr,
                 std::string* fileAfter = nullptr, Figures* painted = nullptr) {
    std::vector<std::string> paths = DropPaths(bench, files);
    std::vector<double> times, paintedTimes;
    for (int run = 0; run < kChangeRuns; ++run) {
        HWND panel = bench.ReopenWith(count);
        if (!panel) {
            bench.Note("the panel did not open for the drop");
            break;
        }
        WaitForPictures(panel);
        UpdateWindow(panel);
        int before = Width(WindowRect(panel));
        HGLOBAL drop = MakeDrop(paths);
        if (fileBefore) *fileBefore = ReadFileText(bench.settingsPath);
        LONGLONG start = Now();
        SendMessageA(panel, WM_DROPFILES, reinterpret_cast<WPARAM>(drop), 0);
        WaitForPictures(panel);
        times.push_back(MsSince(start));
        UpdateWindow(panel);
        GdiFlush();
        paintedTimes.push_back(MsSince(start));
        if (Width(WindowRect(panel)) != before + static_cast<int>(files) * kStep)
            bench.Note("a drop did not grow the panel by one icon per file");
        if (fileAfter) *fileAfter = ReadFileText(bench.settingsPath);
    }
    if (painted) *painted = Summarize(paintedTimes);
    return Summarize(times);
}

// The least a drop must do: one atomic rewrite of the same change, and
// extracting the icons of the files dropped.
Figures TimeDropFloor(Bench& bench, size_t files, const std::string& before, const std::string& after) {
    std::vector<std::string> paths = DropPaths(bench, files);
    std::vector<double> times;
    HINSTANCE self = GetModuleHandleA(nullptr);
    for (int run = 0; run < kChangeRuns && after != before; ++run) {
        const double rewrite = TimeOneRewrite(bench, before, after);
        LONGLONG start = Now();
        for (const std::string& path : paths)
            if (HICON icon = ExtractIconA(self, path.c_str(), 0)) DestroyIcon(icon);
        times.push_back(rewrite + MsSince(start));
    }
    return Summarize(times);
}

// Each start loads a copy of its own, from a folder of its own: one load
// serves one start and one end.
// The live reload: how long a hand edit takes to show (the watch's checks
// included), and what one of its checks costs while nothing changes.
constexpr int kHandEdits = 6;
constexpr int kIdleChecks = 6;
constexpr char kWatchClass[] = "Tuckrack-Watch";
constexpr DWORD kEditTimeoutMs = 5000;

bool IsWatchTimer(const MSG& message) {
    if (message.message != WM_TIMER || !message.hwnd) return false;
    char name[32] = {};
    GetClassNameA(message.hwnd, name, sizeof(name));
    return strcmp(name, kWatchClass) == 0;
}

// Runs messages until the condition holds or the time is up; the watch's
// checks are timed as they are dispatched.
bool PumpTimingChecks(const std::function<bool()>& condition, DWORD timeoutMs, std::vector<double>* checks) {
    const DWORD begin = GetTickCount();
    while (!condition()) {
        if (GetTickCount() - begin >= timeoutMs) return false;
        MSG message;
        while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) {
            const bool timed = checks && IsWatchTimer(message);
            LONGLONG start = Now();
            TranslateMessage(&message);
            DispatchMessageA(&message);
            if (timed) checks->push_back(MsSince(start));
        }
        if (!condition()) MsgWaitForMultipleObjects(0, nullptr, FALSE, 10, QS_ALLINPUT);
    }
    return true;
}

struct ReloadFigures {
    Figures handEdit, idleCheck;
};

ReloadFigures TimeReloads(Bench& bench) {
    ReloadFigures figures;
    std::vector<double> edits, checks;
    for (int run = 0; run < kHandEdits; ++run) {
        const int y = run % 2 ? 100 : 300;
        LONGLONG start = Now();
        WriteFileText(bench.settingsPath, GlobalKeys() + ShelfKeys(1, 0, y, bench.icons, kIcons));
        if (!PumpTimingChecks([&] { return WindowRect(bench.tab).top == y; }, kEditTimeoutMs, nullptr)) {
            bench.Note("a hand edit did not show within " + std::to_string(kEditTimeoutMs) + " ms");
            break;
        }
        edits.push_back(MsSince(start));
    }
    PumpTimingChecks([&] { return checks.size() >= static_cast<size_t>(kIdleChecks); }, kEditTimeoutMs * 2, &checks);
    figures.handEdit = Summarize(edits);
    figures.idleCheck = Summarize(checks);
    return figures;
}

Figures TimeStarts(Bench& bench, int shelves, const std::string& dll) {
    std::string text = GlobalKeys();
    for (int shelf = 1; shelf <= shelves; ++shelf)
        text += ShelfKeys(shelf, 0, 40 + (shelf - 1) * 60, bench.icons, kStartIconsPerShelf);
    std::vector<double> times;
    for (int run = 0; run < kStarts; ++run) {
        std::string folder = bench.folder + "start" + std::to_string(shelves) + "-" + std::to_string(run) + "\\";
        CreateDirectoryA(folder.c_str(), nullptr);
        WriteFileText(folder + "Tuckrack.rc", text);
        Plugin plugin;
        std::string copy = folder + "Tuckrack.dll";
        if (!CopyFileA(dll.c_str(), copy.c_str(), FALSE) || !plugin.Load(copy)) {
            bench.Note("a copy of the DLL did not load for a start");
            break;
        }
        PumpPending();
        LONGLONG start = Now();
        int result = plugin.Begin();
        GdiFlush();
        times.push_back(MsSince(start));
        if (result != 0 || CountOurWindows(kTabClass) != static_cast<size_t>(shelves))
            bench.Note("a start did not make one tab per shelf");
        plugin.Unload();
    }
    return Summarize(times);
}

// A redraw that names the last of `shelves` shelves, sent through the host
// as a script sends it, in ms per broadcast. The repaints it asks for come
// between the runs, untimed.
Figures TimeNamedBroadcast(Bench& bench, int shelves, const std::string& dll) {
    std::string text = GlobalKeys();
    for (int shelf = 1; shelf <= shelves; ++shelf) text += ShelfKeys(shelf, 0, 40 + (shelf % 12) * 60, bench.icons, 0);
    std::string folder = bench.folder + "broadcast" + std::to_string(shelves) + "\\";
    CreateDirectoryA(folder.c_str(), nullptr);
    WriteFileText(folder + "Tuckrack.rc", text);
    Plugin plugin;
    std::string copy = folder + "Tuckrack.dll";
    std::vector<double> times;
    if (!CopyFileA(dll.c_str(), copy.c_str(), FALSE) || !plugin.Load(copy)) {
        bench.Note("a copy of the DLL did not load for the broadcasts");
        return Summarize(times);
    }
    if (plugin.Begin() != 0 || CountOurWindows(kTabClass) != static_cast<size_t>(shelves)) {
        bench.Note("a start for the broadcasts did not make one tab per shelf");
    } else {
        const std::string command = "@TuckrackRedraw " + std::to_string(shelves);
        for (int run = 0; run < kBroadcastRuns; ++run) {
            PumpPending();
            LONGLONG start = Now();
            for (int n = 0; n < kBroadcastsPerRun; ++n) bbhost::Broadcast(command);
            times.push_back(MsSince(start) / kBroadcastsPerRun);
        }
    }
    plugin.Unload();
    return Summarize(times);
}

const char* Verdict(double ratio, double goal) { return ratio <= goal ? "ok" : "over"; }

void PrintGoal(const char* name, const Figures& measured, const Figures& floor, double goal) {
    if (!measured.runs || !floor.runs || floor.median <= 0) {
        printf("  %-20s %9s %9.3f %7s %7s  at most %.1fx  %s\n", name, "-", floor.median, "-", "-", goal,
               "not measured");
        return;
    }
    double ratio = measured.median / floor.median;
    printf("  %-20s %9.3f %9.3f %6.2fx  at most %.1fx  %s\n", name, measured.median, floor.median, ratio, goal,
           Verdict(ratio, goal));
}

}  // namespace

int main() {
    setvbuf(stdout, nullptr, _IOLBF, 0);
    Bench bench;
    bench.folder = ProgramFolder() + "run\\";
    RemoveTree(bench.folder);
    CreateDirectoryA(bench.folder.c_str(), nullptr);
    std::string hostFolder = bench.folder + "host\\";
    CreateDirectoryA(hostFolder.c_str(), nullptr);
    // The DLL beside the program must find its settings in the host's folder.
    DeleteFileA((ProgramFolder() + "Tuckrack.rc").c_str());

    bbhost::SetHostFolder(hostFolder);
    bbhost::SetStyleFile(hostFolder + "bench.style");
    bbhost::SetExtensionsFile(hostFolder + "extensions.rc");
    bbhost::SetExecuteForReal(false);
    bench.host = bbhost::CreateHostWindow(GetModuleHandleA(nullptr), false);
    boxHook = SetWindowsHookExA(WH_CBT, BoxHookProc, nullptr, GetCurrentThreadId());
    RegisterFloorClass();

    WriteFileText(hostFolder + "bench.style", kStyleText);
    WriteFileText(hostFolder + "extensions.rc", "");
    bench.icons = GatherIcons(bench.programs);
    bench.settingsPath = hostFolder + "Tuckrack.rc";
    WriteFileText(bench.settingsPath, GlobalKeys() + ShelfKeys(1, 0, 100, bench.icons, kIcons));

    using WineVersion = const char*(__cdecl*)();
    auto wineVersion = reinterpret_cast<WineVersion>(
        reinterpret_cast<void (*)()>(GetProcAddress(GetModuleHandleA("ntdll.dll"), "wine_get_version")));
    RECT workArea = {};
    SystemParametersInfoA(SPI_GETWORKAREA, 0, &workArea, 0);
    size_t fromShell32 = static_cast<size_t>(
        std::count_if(bench.icons.begin(), bench.icons.end(), [](const ShelfIcon& i) { return i.image.file == kShell32; }));
    printf("Tuckrack benchmark (Wine %s, screen %dx%d, work area %ld,%ld-%ld,%ld)\n",
           wineVersion ? wineVersion() : "?", GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN),
           workArea.left, workArea.top, workArea.right, workArea.bottom);
    printf("shelf: %u icons of %d px (%u from shell32.dll, %u programs with their own icon); %u programs to drop\n",
           static_cast<unsigned>(bench.icons.size()), kIconSize, static_cast<unsigned>(fromShell32),
           static_cast<unsigned>(bench.icons.size() - fromShell32), static_cast<unsigned>(bench.programs.size()));
    if (bench.icons.size() < static_cast<size_t>(kIcons)) {
        printf("too few files with icons for a shelf of %d\n", kIcons);
        return 1;
    }

    std::string dll = ProgramFolder() + "Tuckrack.dll";
    Plugin plugin;
    if (!plugin.Load(dll)) {
        printf("cannot load %s (error %lu)\n", dll.c_str(), GetLastError());
        return 1;
    }
    int begun = plugin.Begin();
    PumpPending();
    bench.tab = OurWindow(kTabClass);
    if (begun != 0 || !bench.tab) {
        printf("beginPlugin gave %d and %s tab\n", begun, bench.tab ? "a" : "no");
        return 1;
    }
    RECT tabRect = WindowRect(bench.tab);

    // Where the panel of 100 icons goes, beside an upright tab on the left
    // edge; the floor uses the panel's own rectangle once it has one.
    RECT panelRect = {tabRect.right, tabRect.top, tabRect.right + kSpacing + kIcons * kStep, tabRect.top + kThickness};

    // Openings: the first extracts every icon for the first time in the
    // process; the later ones find them kept.
    std::vector<double> openings, floorOpenings, keptFloors;
    double cold = 0;
    HWND panel = nullptr;
    cold = bench.TimeOpening(panel);
    bool opens = panel != nullptr;
    if (opens) panelRect = WindowRect(panel);
    bench.ClosePanel();
    FloorPicture kept;
    kept.width = Width(panelRect);
    kept.height = Height(panelRect);
    kept.icons = ExtractAll(bench.icons);
    for (int run = 0; run < kOpenings; ++run) {
        if (opens) {
            double ms = bench.TimeOpening(panel);
            if (panel) openings.push_back(ms);
            bench.ClosePanel();
        }
        floorOpenings.push_back(TimeFloorOpening(bench.icons, panelRect));
        keptFloors.push_back(TimeKeptFloor(kept, panelRect));
    }

    // First openings, with nothing kept, at the bench size and the larger
    // ones; the floors are the old 32-pixel extraction's.
    struct ColdBlock {
        int size;
        std::vector<double> shown, allIn, floor, keptFloor;
    };
    std::vector<ColdBlock> coldBlocks = {{kIconSize, {}, {}, {}, {}}};
    for (int size : kLargerSizes) coldBlocks.push_back({size, {}, {}, {}, {}});
    if (opens)
        for (ColdBlock& block : coldBlocks)
            bench.TimeColdOpenings(block.size, block.shown, block.allIn, [&] {
                block.floor.push_back(TimeFloorOpening(bench.icons, panelRect));
                block.keptFloor.push_back(TimeKeptFloor(kept, panelRect));
            });
    DestroyAll(kept.icons);

    // Repaints: the panel and its floor take turns in blocks, each alone on the screen.
    std::vector<double> repaints, floorRepaints, textures;
    FloorPicture picture;
    picture.width = Width(panelRect);
    picture.height = Height(panelRect);
    picture.icons = ExtractAll(bench.icons);
    size_t missing = static_cast<size_t>(std::count(picture.icons.begin(), picture.icons.end(), nullptr));
    if (missing) bench.Note(std::to_string(missing) + " image texts gave the floor no icon");
    for (int block = 0; block < kRepaintBlocks; ++block) {
        if (opens) {
            HWND open = bench.OpenPanel();
            for (int i = 0; open && i < kRepaintsPerBlock; ++i) repaints.push_back(TimeRepaint(open));
            bench.ClosePanel();
        }
        floorPicture = &picture;
        HWND floorWindow = CreateFloorWindow(panelRect);
        UpdateWindow(floorWindow);
        for (int i = 0; i < kRepaintsPerBlock; ++i) floorRepaints.push_back(TimeRepaint(floorWindow));
        DestroyWindow(floorWindow);
        floorPicture = nullptr;
        PumpPending();
        for (int i = 0; i < kRepaintsPerBlock; ++i) textures.push_back(TimeLabelTexture(panelRect));
    }
    DestroyAll(picture.icons);

    // Changes, each at full and at half size, from a restored file each run.
    Figures delete100, delete50, drop100, drop50, deleteFloor, dropFloor, deleteLong;
    Figures delete100Painted, drop100Painted, deleteLongPainted;
    Figures move100, move50, moveFloor, move100Painted;
    if (opens) {
        delete100 = TimeDelete(bench, kIcons, kChangeRuns, &delete100Painted, &deleteFloor);
        delete50 = TimeDelete(bench, kIcons / 2);
        std::string dropBefore, dropAfter;
        drop100 = TimeDrop(bench, kIcons, kDropFiles, &dropBefore, &dropAfter, &drop100Painted);
        drop50 = TimeDrop(bench, kIcons / 2, kDropFiles / 2);
        deleteLong = TimeDelete(bench, kLongShelf, kLongShelfRuns, &deleteLongPainted);
        move100 = TimeMove(bench, kIcons, kChangeRuns, &move100Painted, &moveFloor);
        move50 = TimeMove(bench, kIcons / 2);
        bench.ClosePanel();
        dropFloor = TimeDropFloor(bench, kDropFiles, dropBefore, dropAfter);
        bench.ClosePanel();
        WriteFileText(bench.settingsPath, GlobalKeys() + ShelfKeys(1, 0, 100, bench.icons, kIcons));
    }
    ReloadFigures reloads = TimeReloads(bench);
    plugin.Unload();

    Figures start10 = TimeStarts(bench, kStartShelves, dll);
    Figures start5 = TimeStarts(bench, kStartShelves / 2, dll);
    Figures namedOfMany = TimeNamedBroadcast(bench, kManyShelves, dll);
    Figures namedOfOne = TimeNamedBroadcast(bench, 1, dll);

    Figures opening = Summarize(openings), floorOpening = Summarize(floorOpenings);
    Figures keptFloor = Summarize(keptFloors);
    Figures repaint = Summarize(repaints), floorRepaint = Summarize(floorRepaints), texture = Summarize(textures);

    printf("tab %ld,%ld %dx%d; panel %ld,%ld %dx%d%s\n\n", tabRect.left, tabRect.top, Width(tabRect), Height(tabRect),
           panelRect.left, panelRect.top, Width(panelRect), Height(panelRect),
           opens ? "" : " (computed: the panel did not open)");

    printf("  %-34s %5s %9s %9s %9s   (ms)\n", "", "runs", "median", "min", "max");
    if (opens) printf("  %-34s %5u %9.3f\n", "opening, first (cold)", 1u, cold);
    PrintRow("reopening (pictures kept)", opening);
    PrintRow("  floor: window, tooltips, paint", keptFloor);
    PrintRow("  floor: window, extract, paint", floorOpening);
    for (const ColdBlock& block : coldBlocks) {
        std::string at = " at " + std::to_string(block.size) + " px";
        PrintRow(("first opening" + at + ": shown").c_str(), Summarize(block.shown));
        PrintRow(("first opening" + at + ": all in").c_str(), Summarize(block.allIn));
        PrintRow("  floor: window, extract 32 px, paint", Summarize(block.floor));
        PrintRow("  floor: window, tooltips, paint", Summarize(block.keptFloor));
    }
    PrintRow("repaint", repaint);
    PrintRow("  floor: draw icons, one BitBlt", floorRepaint);
    PrintRow("  for reference: label texture", texture);
    printf("\n  %-20s %9s %9s %7s\n", "goal", "median", "floor", "ratio");
    PrintGoal("repaint", repaint, floorRepaint, kRepaintGoal);
    PrintGoal("reopening", opening, keptFloor, kReopenGoal);
    PrintGoal("delete (100 icons)", delete100, deleteFloor, kDeleteGoal);
    PrintGoal("move (100 icons)", move100, moveFloor, kMoveGoal);
    PrintGoal("drop (20 on 100)", drop100, dropFloor, kDropGoal);
    PrintGoal("broadcast to 1 of 1000", namedOfMany, namedOfOne, kNamedBroadcastGoal);
    if (deleteLong.runs)
        printf("  %-20s %9.3f %9s %7s  at most %.0f ms  %s\n", "delete (1000 icons)", deleteLong.median, "-", "-",
               kLongDeleteMs, deleteLong.median <= kLongDeleteMs ? "ok" : "over");
    for (const ColdBlock& block : coldBlocks) {
        std::string at = " " + std::to_string(block.size);
        if (block.size == kIconSize) {
            PrintGoal(("first:" + at + " shown").c_str(), Summarize(block.shown), Summarize(block.keptFloor),
                      kFirstShownGoal);
            PrintGoal(("first:" + at + " all in").c_str(), Summarize(block.allIn), Summarize(block.floor), kAllInGoal);
        } else {
            PrintGoal(("first:" + at + " all in").c_str(), Summarize(block.allIn), Summarize(block.floor),
                      kLargerGoal);
        }
    }
    printf("\n  %-34s %5s %9s %9s %9s   (ms)\n", "", "runs", "median", "min", "max");
    PrintRow("start, 10 shelves x 20 icons", start10);
    PrintRow("start, 5 shelves x 20 icons", start5);
    PrintRow("delete in a 100-icon shelf", delete100);
    PrintRow("delete in a 50-icon shelf", delete50);
    PrintRow("drop of 20 files on 100 icons", drop100);
    PrintRow("drop of 10 files on 50 icons", drop50);
    PrintRow("delete in a 1000-icon shelf", deleteLong);
    PrintRow("move in a 100-icon shelf", move100);
    PrintRow("move in a 50-icon shelf", move50);
    PrintRow("  100-icon delete, repainted", delete100Painted);
    PrintRow("  20-file drop, repainted", drop100Painted);
    PrintRow("  1000-icon delete, repainted", deleteLongPainted);
    PrintRow("  100-icon move, repainted", move100Painted);
    PrintRow("  floor: one atomic rewrite", deleteFloor);
    PrintRow("  floor: the move's atomic rewrite", moveFloor);
    PrintRow("  floor: one rewrite, new icons", dropFloor);
    PrintRow("broadcast naming shelf 1000 of 1000", namedOfMany);
    PrintRow("  floor: the same with one shelf", namedOfOne);
    printf("\n");
    PrintGrowth("start", start10, start5);
    PrintGrowth("delete", delete100, delete50);
    PrintGrowth("move", move100, move50);
    PrintGrowth("drop", drop100, drop50);
    printf("  (delete, move and drop are timed until file and panel hold the change and every picture is in;\n"
           "   \"repainted\" adds the repaint that follows, which the repaint goal above covers)\n");

    Figures wideBar = TimeWideBar();
    printf("\n  %-34s %5s %9s %9s %9s   (ms)\n", "host", "runs", "median", "min", "max");
    PrintRow("gradient bar 1280x70, interlaced", wideBar);
    printf("  %-34s at most %.0f ms  %s\n", "", kWideBarLimitMs, wideBar.median <= kWideBarLimitMs ? "ok" : "over");

    printf("\n  %-34s %5s %9s %9s %9s   (ms)\n", "", "runs", "median", "min", "max");
    PrintRow("hand edit until the tab moved", reloads.handEdit);
    PrintRow("  one check of an unchanged file", reloads.idleCheck);
    printf("  (the watch checks every 500 ms and applies a change once two checks agree)\n");

    for (const std::string& note : bench.notes) printf("note: %s\n", note.c_str());
    for (const std::string& text : boxTexts) printf("note: a message box said: %s\n", text.c_str());

    UnhookWindowsHookEx(boxHook);
    bbhost::DestroyHostWindow();
    RemoveTree(bench.folder);
    return opens ? 0 : 2;
}
