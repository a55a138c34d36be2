// What the integration tests share: the built DLL, a fresh folder per test
// with its own copy of it, the host's knobs, a message pump, and hooks that
// catch message boxes and make window creation fail.
#pragma once

#include <windows.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "HostControl.h"

// Full Windows path of the Tuckrack.dll the build made.
std::string BuiltDllPath();
// The folder of the test program, with a trailing backslash.
std::string ProgramFolder();

std::string ReadFileText(const std::string& path);
void WriteFileText(const std::string& path, const std::string& text);
bool PathExists(const std::string& path);
bool MakeFolder(const std::string& path);
std::vector<std::string> FolderEntries(const std::string& folder);
void RemoveTree(const std::string& path);

// Runs messages until the condition holds or the time is up; the answer is
// the condition's, and every caller asserts it with a message.
[[nodiscard]] bool PumpUntil(const std::function<bool()>& condition, DWORD timeoutMs = 5000);
// Runs the messages now waiting.
void PumpPending();
// Presses or lets go of Ctrl through the system's input, as a hand does,
// and waits until the system reports the key so.
void PressControl(bool down);

// A real drop handle as the shell makes it: DROPFILES, then the ANSI paths,
// each ended by a zero, and one more zero.
HGLOBAL MakeDrop(const std::vector<std::string>& files);

using Pixels = std::vector<uint32_t>;
// What the screen shows of a window's client rectangle, as 0xRRGGBB; empty
// when no bitmap could be had to read into.
Pixels Capture(HWND window, int left, int top, int width, int height);

// The icon as DrawIconEx draws it at size on a background of one colour.
Pixels Reference(HICON icon, int size, uint32_t background);

// Whether a panel still waits for pictures: its pointer then shows the
// system's "working in the background" cursor.
bool PicturesArriving(HWND panel);
// Runs messages until every picture of the panel is in and painted.
[[nodiscard]] bool WaitForPictures(HWND panel, DWORD timeoutMs = 10000);

// One of a panel's tools, by identifier.
struct Tool {
    bool found = false;
    RECT rect = {};
    std::string text;
};
Tool ToolOf(HWND panel, int id);

// The icon editor this process shows, or null.
HWND IconEditorWindow();
// Its fields.
constexpr int kEditorTooltipField = 1001;
constexpr int kEditorCommandField = 1002;
constexpr int kEditorParamsField = 1003;
constexpr int kEditorImageField = 1004;
constexpr int kEditorPickIcon = 1007;

// Top-level windows of this process with the class name.
std::vector<HWND> WindowsOfClass(const char* className);
// A panel's tooltip control, or null; and the tools it holds, or -1 without one.
HWND TooltipOf(HWND panel);
int ToolCount(HWND panel);

// Sets the work area for this process while it lives.
class WorkAreaScope {
public:
    explicit WorkAreaScope(RECT area);
    ~WorkAreaScope();
    WorkAreaScope(const WorkAreaScope&) = delete;
    WorkAreaScope& operator=(const WorkAreaScope&) = delete;

private:
    RECT saved_;
};

RECT WindowRect(HWND window);
// Whether a window is layered (shown transparent), and whether it is in the topmost band.
bool Layered(HWND window);
bool Topmost(HWND window);
// The box around what waits to be painted in a window; empty when nothing does.
RECT PendingPaintBox(HWND window);
// Whether the client point waits to be painted.
bool PendingPaintAt(HWND window, int x, int y);
// "(left, top, width, height)", for messages that show a rectangle whole.
std::string Rect(RECT rect);
// The tabs in the order they were made: the host keeps registrations in order.
std::vector<HWND> TabsInOrder();
// The value of the first line that starts with key in the file, or "(none)".
std::string FileValue(const std::string& path, const std::string& key);
// What the host was asked to launch since its records were cleared, as
// "verb file", in order.
std::vector<std::string> OpenedFiles();

struct CaughtBox {
    std::string caption, text;
    HWND owner;
    HWND window;
};

// Closes every message box shown on this thread while it lives, with the
// button answer (IDOK, IDYES, IDNO, ...), and keeps what it showed.
class MessageBoxCatcher {
public:
    explicit MessageBoxCatcher(int answer = IDOK);
    ~MessageBoxCatcher();
    MessageBoxCatcher(const MessageBoxCatcher&) = delete;
    MessageBoxCatcher& operator=(const MessageBoxCatcher&) = delete;
    const std::vector<CaughtBox>& Boxes() const;
};

// Makes the nth creation (from 1) of a window of the class fail, on this thread.
class CreateWindowFailer {
public:
    CreateWindowFailer(const char* className, int nth);
    ~CreateWindowFailer();
    CreateWindowFailer(const CreateWindowFailer&) = delete;
    CreateWindowFailer& operator=(const CreateWindowFailer&) = delete;
};

// While it lives, holds all but `room` of the handles Wine's table of one
// kind can give, so that a leak of one handle per cycle runs the table dry
// within `room` cycles. Wine's GDI table belongs to the process; its USER
// table is the Wine server's, shared by every process on the display, so a
// test that fills it must run alone.
class HandleTableFill {
public:
    enum Kind { Gdi, User };
    HandleTableFill(Kind kind, int room);
    ~HandleTableFill();
    HandleTableFill(const HandleTableFill&) = delete;
    HandleTableFill& operator=(const HandleTableFill&) = delete;
    // How many handles of the kind could be made now (made and freed again).
    int Free() const;
    size_t Held() const { return held_.size(); }

private:
    Kind kind_;
    std::vector<void*> held_;
};

// A fresh folder per test: module\ holds a copy of the real DLL, host\ is the
// host's folder. The plugin is driven only through its exports.
class PluginTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    std::string ModuleFolder() const { return folder_ + "module\\"; }
    std::string HostFolder() const { return folder_ + "host\\"; }
    std::string ModuleSettings() const { return ModuleFolder() + "Tuckrack.rc"; }
    std::string HostSettings() const { return HostFolder() + "Tuckrack.rc"; }
    const std::string& Folder() const { return folder_; }

    // Puts the DLL copy at another path (before Load).
    void UseModuleFolder(const std::string& folder);

    void Load();
    int Begin();                 // beginPlugin
    int BeginVariant(const char* entry);  // beginPluginEx or beginSlitPlugin
    void End();
    void Unload();
    HMODULE Module() const { return module_; }
    template <typename F>
    F Entry(const char* name) const {
        return reinterpret_cast<F>(reinterpret_cast<void (*)()>(GetProcAddress(module_, name)));
    }
    const char* Info(int type) const;

    std::vector<HWND> Tabs() const { return WindowsOfClass("Tuckrack"); }

private:
    // After the plugin ended and was unloaded: no window it made, no menu it
    // had the host make, no class it registered is left.
    void ExpectNothingLeft();

    std::string folder_;
    std::string moduleFolder_;
    HMODULE module_ = nullptr;
    HMODULE loadedModule_ = nullptr;  // the last one loaded, kept past its unload
    size_t menusBefore_ = 0;
    bool begun_ = false;
    bool ended_ = false;
};
