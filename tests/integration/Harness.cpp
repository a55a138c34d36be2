/*
 * Loads the built plugin DLL into a test host and gives the tests the means to drive it and to
 * look at its windows, files and pixels. main makes one host window for the whole run; for each
 * test PluginTest makes a fresh folder, loads a copy of the DLL at the first Begin, and in
 * TearDown ends and unloads it and checks that no window, menu or window class is left. Message
 * boxes, failing windows and the plugin's classes are caught by thread hooks that keep their state
 * in variables of this file. Waiting is done by dispatching messages, so that windows of this
 * thread go on working.
 */
#include "Harness.h"

#include <commctrl.h>
#include <shlobj.h>

#include <algorithm>
#include <cstdio>
#include <set>

#include "core/PluginState.h"
#include "icons/PictureImage.h"

namespace {

// Set once in main before the tests run; SetUp checks that it is still a window.
HWND hostWindow = nullptr;

// Hooks are per thread and take plain functions; one of each kind lives at a time.
HHOOK boxHook = nullptr;
// Belongs to the living MessageBoxCatcher and is null when there is none, which the hook checks
// for.
std::vector<CaughtBox>* caughtBoxes = nullptr;
int boxAnswer = IDOK;

HHOOK failHook = nullptr;
std::string failClass;
// Creations of failClass still to go, the failing one included. With 2, the first brings it to 1
// and passes, the second to 0 and fails, the third to -1 and passes again.
int failCountdown = 0;

// Gives an empty string for a window that no longer exists, since the buffer starts zeroed.
std::string ClassOf(HWND window) {
    char name[256] = {};
    GetClassNameA(window, name, sizeof(name));
    return name;
}

// Joins the texts of a box's static controls, one to a line, and skips those without text. It
// returns TRUE on each path because FALSE would end the enumeration.
BOOL CALLBACK CollectStaticText(HWND child, LPARAM lParam) {
    auto* text = reinterpret_cast<std::string*>(lParam);
    if (_stricmp(ClassOf(child).c_str(), "Static") != 0) return TRUE;
    char buffer[4096] = {};
    GetWindowTextA(child, buffer, sizeof(buffer));
    if (buffer[0]) {
        if (!text->empty()) *text += "\n";
        *text += buffer;
    }
    return TRUE;
}

// Reads a message box when it is activated, as its caption and controls exist by then, and closes
// it with the chosen answer, so the code that opened it gets its result without a user.
LRESULT CALLBACK BoxHookProc(int code, WPARAM wParam, LPARAM lParam) {
    if (code == HCBT_ACTIVATE) {
        HWND window = reinterpret_cast<HWND>(wParam);
        // A box may be activated more than once before it closes.
        bool seen = false;
        if (caughtBoxes)
            for (const CaughtBox& box : *caughtBoxes) seen = seen || box.window == window;
        // A message box holds no edit field; a dialog that does is no box.
        const bool box = ClassOf(window) == "#32770" && !FindWindowExA(window, nullptr, "Edit", nullptr);
        if (box && caughtBoxes && !seen) {
            CaughtBox box;
            char caption[1024] = {};
            GetWindowTextA(window, caption, sizeof(caption));
            box.caption = caption;
            EnumChildWindows(window, CollectStaticText, reinterpret_cast<LPARAM>(&box.text));
            box.owner = GetWindow(window, GW_OWNER);
            box.window = window;
            caughtBoxes->push_back(box);
            // Acts as a press of the button with that id. It is posted, not sent, so the box
            // finishes its activation before it closes.
            PostMessageA(window, WM_COMMAND, boxAnswer, 0);
        }
    }
    return CallNextHookEx(boxHook, code, wParam, lParam);
}

LRESULT CALLBACK FailHookProc(int code, WPARAM wParam, LPARAM lParam) {
    // The countdown comes last in the condition, so windows of other classes don't use it up.
    if (code == HCBT_CREATEWND && ClassOf(reinterpret_cast<HWND>(wParam)) == failClass && --failCountdown == 0) {
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        // A nonzero answer to HCBT_CREATEWND makes the system destroy the new window, and the
        // creating call returns null.
        return 1;
    }
    return CallNextHookEx(failHook, code, wParam, lParam);
}

// Top-level windows of this process (owned ones too, such as tooltip controls).
BOOL CALLBACK CollectOfProcess(HWND window, LPARAM lParam) {
    DWORD process = 0;
    GetWindowThreadProcessId(window, &process);
    // The enumeration runs over the windows of every process on the desktop, so those of others
    // are left out.
    if (process == GetCurrentProcessId()) reinterpret_cast<std::vector<HWND>*>(lParam)->push_back(window);
    return TRUE;
}

// Every window of this process that a plugin could have made: top-level,
// owned and message-only ones.
std::vector<HWND> WindowsOfProcess() {
    std::vector<HWND> windows;
    EnumWindows(CollectOfProcess, reinterpret_cast<LPARAM>(&windows));
    // EnumWindows leaves out message-only windows. They are children of HWND_MESSAGE and are
    // walked by searching on from the last one found.
    for (HWND window = nullptr; (window = FindWindowExA(HWND_MESSAGE, window, nullptr, nullptr)) != nullptr;)
        CollectOfProcess(window, reinterpret_cast<LPARAM>(&windows));
    return windows;
}

// The classes of the loaded module, noted as windows of them are made on
// this thread, so that the teardown knows every class the plugin used.
HHOOK classHook = nullptr;
HMODULE watchedModule = nullptr;
std::set<std::string> moduleClasses;

LRESULT CALLBACK ClassHookProc(int code, WPARAM wParam, LPARAM lParam) {
    // watchedModule is null from SetUp until Load has the module's handle, so nothing is noted
    // before that.
    if (code == HCBT_CREATEWND && watchedModule) {
        HWND window = reinterpret_cast<HWND>(wParam);
        // This is the module that registered the class, not the one that made the window, so
        // system classes which the plugin uses are not noted.
        if (reinterpret_cast<HMODULE>(GetClassLongPtrA(window, GCLP_HMODULE)) == watchedModule)
            moduleClasses.insert(ClassOf(window));
    }
    return CallNextHookEx(classHook, code, wParam, lParam);
}

BOOL CALLBACK CollectOfClass(HWND window, LPARAM lParam) {
    // The class name looked for and the list to fill, both kept by WindowsOfClass until the
    // enumeration returns.
    auto* found = reinterpret_cast<std::pair<const char*, std::vector<HWND>*>*>(lParam);
    DWORD process = 0;
    GetWindowThreadProcessId(window, &process);
    if (process == GetCurrentProcessId() && ClassOf(window) == found->first) found->second->push_back(window);
    return TRUE;
}

// A name fit for a folder, built from the running test; outside a test there is no info to read.
// In parameterised tests the slashes become underscores: "HostThread/ScreenReader" turns into
// "HostThread_ScreenReader".
std::string TestName() {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    std::string name = std::string(info->test_suite_name()) + "." + info->name();
    for (char& c : name)
        if (!isalnum(static_cast<unsigned char>(c)) && c != '.' && c != '_') c = '_';
    return name;
}

}  // namespace

std::string ProgramFolder() {
    char path[MAX_PATH] = {};
    GetModuleFileNameA(nullptr, path, MAX_PATH);
    std::string folder = path;
    // Keeps the last backslash, so callers can append a name directly: "C:\t\run.exe" gives
    // "C:\t\".
    return folder.substr(0, folder.find_last_of('\\') + 1);
}

std::string BuiltDllPath() {
    char full[MAX_PATH] = {};
    // Resolves the "..": a program in "C:\build\tests\" gives "C:\build\Tuckrack.dll". The file
    // itself is not looked for.
    GetFullPathNameA((ProgramFolder() + "..\\Tuckrack.dll").c_str(), MAX_PATH, full, nullptr);
    return full;
}

// Wide, prefixed paths: test folders may be longer than the ANSI functions allow.
std::wstring LongPath(const std::string& path) {
    // The length counts the terminator and is 0 on failure: "ab" gives 3 and a string of 2
    // characters. An empty text gives 1 and needs no second call.
    int length = MultiByteToWideChar(CP_ACP, 0, path.c_str(), -1, nullptr, 0);
    std::wstring wide(length > 0 ? length - 1 : 0, L'\0');
    if (length > 1) MultiByteToWideChar(CP_ACP, 0, path.c_str(), -1, &wide[0], length);
    // Folders may be shorter than files, MAX_PATH - 12 or 248 characters, so the prefix is added
    // from there on, and not twice. Prefixed paths are taken literally, so a long path must be
    // absolute and use backslashes.
    return wide.size() >= MAX_PATH - 12 && wide.rfind(L"\\\\?\\", 0) != 0 ? L"\\\\?\\" + wide : wide;
}

// The way back from LongPath's conversion. A character that the ANSI code page lacks is replaced,
// so such a name no longer finds its file.
std::string Narrow(const wchar_t* text) {
    int length = WideCharToMultiByte(CP_ACP, 0, text, -1, nullptr, 0, nullptr, nullptr);
    std::string narrow(length > 0 ? length - 1 : 0, '\0');
    if (length > 1) WideCharToMultiByte(CP_ACP, 0, text, -1, &narrow[0], length, nullptr, nullptr);
    return narrow;
}

// Binary mode keeps line ends as they are on disk. A file that can't be opened gives an empty
// text, just like an empty file; PathExists tells the two apart.
std::string ReadFileText(const std::string& path) {
    std::string text;
    if (FILE* file = _wfopen(LongPath(path).c_str(), L"rb")) {
        char buffer[65536];
        size_t n;
        while ((n = fread(buffer, 1, sizeof(buffer), file)) > 0) text.append(buffer, n);
        fclose(file);
    }
    return text;
}

void WriteFileText(const std::string& path, const std::string& text) {
    FILE* file = _wfopen(LongPath(path).c_str(), L"wb");
    // A failure marks the test as failed but leaves only this function; the caller goes on.
    ASSERT_NE(file, nullptr) << path;
    fwrite(text.data(), 1, text.size(), file);
    fclose(file);
}

bool PathExists(const std::string& path) {
    return GetFileAttributesW(LongPath(path).c_str()) != INVALID_FILE_ATTRIBUTES;
}

// Makes the last folder of the path only, and returns false if it exists already or its parent
// doesn't.
bool MakeFolder(const std::string& path) { return CreateDirectoryW(LongPath(path).c_str(), nullptr) != FALSE; }

// The folder must end in a backslash, because the search pattern is appended to it directly. The
// names are sorted, since the order of a search depends on the file system; a missing folder gives
// an empty list.
std::vector<std::string> FolderEntries(const std::string& folder) {
    std::vector<std::string> names;
    WIN32_FIND_DATAW data;
    HANDLE search = FindFirstFileW(LongPath(folder + "*").c_str(), &data);
    if (search == INVALID_HANDLE_VALUE) return names;
    do {
        // RemoveTree recurses into what is returned here, so these two entries would lead it back
        // into the folder and up out of it.
        if (wcscmp(data.cFileName, L".") && wcscmp(data.cFileName, L"..")) names.push_back(Narrow(data.cFileName));
    } while (FindNextFileW(search, &data));
    FindClose(search);
    std::sort(names.begin(), names.end());
    return names;
}

void RemoveTree(const std::string& path) {
    std::wstring wide = LongPath(path);
    DWORD attributes = GetFileAttributesW(wide.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES) return;
    // A read-only file can't be deleted, so the attributes are reset first; the folder bit is
    // tested on the value read before.
    SetFileAttributesW(wide.c_str(), FILE_ATTRIBUTE_NORMAL);
    if (attributes & FILE_ATTRIBUTE_DIRECTORY) {
        std::string folder = path;
        if (folder.back() != '\\') folder += "\\";
        // The list is complete and its search closed before anything is deleted; an open search
        // would keep the folder in use.
        for (const std::string& name : FolderEntries(folder)) RemoveTree(folder + name);
        RemoveDirectoryW(wide.c_str());
    } else {
        DeleteFileW(wide.c_str());
    }
}

void PumpPending() {
    MSG message;
    while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) {
        TranslateMessage(&message);
        DispatchMessageA(&message);
    }
}

// Dispatches messages until the condition holds or the time is up, and tests it after each round
// of messages. The difference of two unsigned tick counts stays right when the counter wraps.
bool PumpUntil(const std::function<bool()>& condition, DWORD timeoutMs) {
    DWORD start = GetTickCount();
    for (;;) {
        PumpPending();
        if (condition()) return true;
        DWORD elapsed = GetTickCount() - start;
        if (elapsed >= timeoutMs) return condition();
        // Wakes early for a message, but after 50 ms at the latest, since a condition such as
        // another process's event can change without one. With 20 ms left it waits no longer than
        // 20.
        MsgWaitForMultipleObjects(0, nullptr, FALSE, std::min<DWORD>(timeoutMs - elapsed, 50), QS_ALLINPUT);
    }
}

// When the X input focus reaches a window of ours, Wine takes the modifier
// keys' state from the X server's keymap, where a key sent with keybd_event
// was never pressed. After a test that left the focus with another program,
// that focus change can arrive after the key and release it again. So the key
// is sent again whenever the state it set has been taken back, until the
// system reports it.
void PressControl(bool down) {
    // The top bit tells whether the key is down now; the lower bits say other things and are
    // masked off.
    auto seen = [down] { return ((GetAsyncKeyState(VK_CONTROL) & 0x8000) != 0) == down; };
    bool reported = false;
    // Ten tries of up to half a second each, so a system that doesn't take the key fails the test
    // after about five seconds.
    for (int attempt = 0; attempt < 10 && !reported; ++attempt) {
        keybd_event(VK_CONTROL, 0, down ? 0 : KEYEVENTF_KEYUP, 0);
        reported = PumpUntil(seen, 500);
    }
    ASSERT_TRUE(reported) << "the system saw Ctrl " << (down ? "pressed" : "released");
}

Tool ToolOf(HWND panel, int id) {
    Tool tool;
    HWND tooltip = TooltipOf(panel);
    if (!tooltip) return tool;
    char text[1024] = {};
    TOOLINFOA info = {};
    // The older size is accepted by version 5 of the common controls as well; the full size of a
    // newer structure would be refused there and no tool found.
    info.cbSize = TTTOOLINFOA_V2_SIZE;
    info.hwnd = panel;
    info.uId = static_cast<UINT_PTR>(id);
    // The tooltip control copies the text into this buffer. If the tool is unknown, the buffer and
    // the rectangle keep their zeros.
    info.lpszText = text;
    tool.found = SendMessageA(tooltip, TTM_GETTOOLINFOA, 0, reinterpret_cast<LPARAM>(&info)) != 0;
    tool.rect = info.rect;
    tool.text = text;
    return tool;
}

// Message boxes and other dialogs have the same class, so the caption and the visibility decide.
HWND IconEditorWindow() {
    for (HWND dialog : WindowsOfClass("#32770")) {
        char caption[64] = {};
        GetWindowTextA(dialog, caption, sizeof(caption));
        if (strcmp(caption, "Edit Icon") == 0 && IsWindowVisible(dialog)) return dialog;
    }
    return nullptr;
}

std::vector<HWND> WindowsOfClass(const char* className) {
    std::vector<HWND> windows;
    std::pair<const char*, std::vector<HWND>*> search(className, &windows);
    EnumWindows(CollectOfClass, reinterpret_cast<LPARAM>(&search));
    return windows;
}

// Tooltips are top-level windows and not children of the panel, so the right one is known by its
// owner.
HWND TooltipOf(HWND panel) {
    for (HWND window : WindowsOfClass("tooltips_class32"))
        if (GetWindow(window, GW_OWNER) == panel) return window;
    return nullptr;
}

// Returns -1 when the panel has no tooltip window, to tell that from a tooltip with 0 tools.
int ToolCount(HWND panel) {
    HWND tooltip = TooltipOf(panel);
    return tooltip ? static_cast<int>(SendMessageA(tooltip, TTM_GETTOOLCOUNT, 0, 0)) : -1;
}

// The work area belongs to the whole desktop, so the old one is read before the change and put
// back by the destructor.
WorkAreaScope::WorkAreaScope(RECT area) {
    SystemParametersInfoA(SPI_GETWORKAREA, 0, &saved_, 0);
    SystemParametersInfoA(SPI_SETWORKAREA, 0, &area, 0);
}

WorkAreaScope::~WorkAreaScope() { SystemParametersInfoA(SPI_SETWORKAREA, 0, &saved_, 0); }

// The box around what the window still has to paint, in client coordinates, or zeros if there is
// nothing. Asking does not validate the region, so the paint stays pending.
RECT PendingPaintBox(HWND window) {
    RECT box = {};
    HRGN region = CreateRectRgn(0, 0, 0, 0);
    if (region && GetUpdateRgn(window, region, FALSE) != ERROR) GetRgnBox(region, &box);
    if (region) DeleteObject(region);
    return box;
}

// Tests the exact region: a point between two separate invalid areas lies in PendingPaintBox but
// is not pending here.
bool PendingPaintAt(HWND window, int x, int y) {
    HRGN region = CreateRectRgn(0, 0, 0, 0);
    const bool pending = region && GetUpdateRgn(window, region, FALSE) != ERROR && PtInRegion(region, x, y);
    if (region) DeleteObject(region);
    return pending;
}

bool Layered(HWND window) { return (GetWindowLongA(window, GWL_EXSTYLE) & WS_EX_LAYERED) != 0; }

bool Topmost(HWND window) { return (GetWindowLongA(window, GWL_EXSTYLE) & WS_EX_TOPMOST) != 0; }

RECT WindowRect(HWND window) {
    RECT rect = {};
    GetWindowRect(window, &rect);
    return rect;
}

std::string Rect(RECT r) {
    return "(" + std::to_string(r.left) + ", " + std::to_string(r.top) + ", " + std::to_string(r.right - r.left) +
           ", " + std::to_string(r.bottom - r.top) + ")";
}

// Tabs are made sticky as they are made, and the shelves keep their order
// when one goes: the host's order of sticky windows is shelf-number order.
std::vector<HWND> TabsInOrder() {
    std::vector<HWND> tabs;
    // The host's list can hold sticky windows of other classes, so only those of the tab's class
    // are kept.
    for (HWND window : bbhost::StickyInOrder())
        if (ClassOf(window) == info::kName) tabs.push_back(window);
    return tabs;
}

// The key is compared as the start of a line and should include its colon: "icon1" would also find
// "icon10". The first match counts, and one space after the key is dropped, so "x: 0" asked with
// "x:" gives "0". An empty value comes back empty, a missing key as "(none)".
std::string FileValue(const std::string& path, const std::string& key) {
    std::string text = ReadFileText(path);
    size_t at = 0;
    while (at < text.size()) {
        size_t end = text.find('\n', at);
        if (end == std::string::npos) end = text.size();
        std::string line = text.substr(at, end - at);
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line.rfind(key, 0) == 0) {
            std::string value = line.substr(key.size());
            return value.empty() || value[0] != ' ' ? value : value.substr(1);
        }
        at = end + 1;
    }
    return "(none)";
}

std::vector<std::string> OpenedFiles() {
    std::vector<std::string> files;
    // With an empty verb the entry begins with the space.
    for (const auto& call : bbhost::GetRecords().executes) files.push_back(call.verb + " " + call.file);
    return files;
}

// The answer and the list are in place before the hook is set, because the hook reads both.
MessageBoxCatcher::MessageBoxCatcher(int answer) {
    boxAnswer = answer;
    caughtBoxes = new std::vector<CaughtBox>;
    boxHook = SetWindowsHookExA(WH_CBT, BoxHookProc, nullptr, GetCurrentThreadId());
}

MessageBoxCatcher::~MessageBoxCatcher() {
    // The hook goes first, so that it can't run on a list that has been deleted.
    UnhookWindowsHookEx(boxHook);
    boxHook = nullptr;
    delete caughtBoxes;
    caughtBoxes = nullptr;
}

// The reference points into the catcher's list and must not be kept after the catcher is gone.
const std::vector<CaughtBox>& MessageBoxCatcher::Boxes() const { return *caughtBoxes; }

// nth counts from 1, and just that one creation of the class fails while the object lives.
CreateWindowFailer::CreateWindowFailer(const char* className, int nth) {
    failClass = className;
    failCountdown = nth;
    failHook = SetWindowsHookExA(WH_CBT, FailHookProc, nullptr, GetCurrentThreadId());
}

CreateWindowFailer::~CreateWindowFailer() {
    UnhookWindowsHookEx(failHook);
    failHook = nullptr;
}

namespace {

// The cheapest handle of each kind: a brush lives in the process, a menu in the server.
void* MakeHandle(HandleTableFill::Kind kind) {
    if (kind == HandleTableFill::Gdi) return CreateSolidBrush(RGB(1, 2, 3));
    return CreateMenu();
}

void FreeHandle(HandleTableFill::Kind kind, void* handle) {
    if (kind == HandleTableFill::Gdi)
        DeleteObject(static_cast<HGDIOBJ>(handle));
    else
        DestroyMenu(static_cast<HMENU>(handle));
}

}  // namespace

// Makes handles until the system refuses, then frees some: with a room of 2, code under test can
// make two more before it fails. The handles are held until the destructor runs.
HandleTableFill::HandleTableFill(Kind kind, int room) : kind_(kind) {
    while (void* handle = MakeHandle(kind_)) held_.push_back(handle);
    for (int n = 0; n < room && !held_.empty(); ++n) {
        FreeHandle(kind_, held_.back());
        held_.pop_back();
    }
}

HandleTableFill::~HandleTableFill() {
    for (void* handle : held_) FreeHandle(kind_, handle);
}

int HandleTableFill::Free() const {
    // Counts what is left by using it up and giving it back, so the number of free handles is the
    // same afterwards.
    std::vector<void*> probe;
    while (void* handle = MakeHandle(kind_)) probe.push_back(handle);
    for (void* handle : probe) FreeHandle(kind_, handle);
    return static_cast<int>(probe.size());
}

void PluginTest::SetUp() {
    folder_ = ProgramFolder() + "scratch\\" + TestName() + "\\";
    // TearDown keeps the folder of a failed test, so the leavings of an earlier run are cleared
    // here.
    RemoveTree(folder_);
    // MakeFolder makes one level, so the parent has to come first. It exists after the first test,
    // which is why the result is not checked.
    CreateDirectoryA((ProgramFolder() + "scratch").c_str(), nullptr);
    ASSERT_TRUE(MakeFolder(folder_)) << folder_;
    MakeFolder(ModuleFolder());
    MakeFolder(HostFolder());
    moduleFolder_ = ModuleFolder();
    bbhost::SetHostFolder(HostFolder());
    // The host lives through the whole run, so its switches are set anew; otherwise one test's
    // choice would reach the next.
    bbhost::SetBlackboxPathAnswer(bbhost::PathAnswer::Buffer);
    bbhost::SetStyleFile(HostFolder() + "test.style");
    bbhost::SetExtensionsFile(HostFolder() + "extensions.rc");
    bbhost::SetExecuteForReal(false);
    bbhost::SetWritesInPlace(false);
    bbhost::ClearRecords();
    // Menus are compared with this count at the end and not with zero.
    menusBefore_ = bbhost::LiveMenuCount();
    // These two are checked at the end even if the test makes no such window; the hook adds others
    // as they appear.
    moduleClasses = {info::kName, info::kPanelClassName};
    watchedModule = nullptr;
    classHook = SetWindowsHookExA(WH_CBT, ClassHookProc, nullptr, GetCurrentThreadId());
    ASSERT_TRUE(IsWindow(hostWindow)) << "the host window exists before any plugin loads";
}

void PluginTest::TearDown() {
    // A test may have ended the plugin itself, or never begun it; endPlugin is called only when it
    // is still due.
    if (module_ && begun_ && !ended_) End();
    Unload();
    // Lets messages still in the queue be handled before anything left over is counted.
    PumpPending();
    ExpectNothingLeft();
    UnhookWindowsHookEx(classHook);
    classHook = nullptr;
    if (!HasFailure()) RemoveTree(folder_);
}

void PluginTest::ExpectNothingLeft() {
    for (HWND window : WindowsOfProcess()) {
        const std::string name = ClassOf(window);
        // A window counts as the plugin's by its class, by being a tooltip, or by its instance
        // handle. The tooltip class belongs to the common controls, so it has to be named here.
        const bool ofPlugin =
            moduleClasses.count(name) || name == TOOLTIPS_CLASSA ||
            (loadedModule_ && reinterpret_cast<HMODULE>(GetWindowLongPtrA(window, GWLP_HINSTANCE)) == loadedModule_);
        EXPECT_FALSE(ofPlugin) << "a window of class " << name << " outlives the plugin";
    }
    EXPECT_EQ(bbhost::LiveMenuCount(), menusBefore_) << "every menu the plugin had the host make is deleted";
    if (!loadedModule_) return;
    for (const std::string& name : moduleClasses) {
        WNDCLASSA registered;
        // The system does not unregister a DLL's classes when it is unloaded, so a forgotten one
        // can still be found under the old module handle, which serves here as a mere value.
        EXPECT_FALSE(GetClassInfoA(loadedModule_, name.c_str(), &registered))
            << "the class " << name << " is still registered";
    }
}

// Takes effect at the next Load. The folder must end in a backslash, because the DLL's name is
// appended to it.
void PluginTest::UseModuleFolder(const std::string& folder) { moduleFolder_ = folder; }

void PluginTest::Load() {
    std::string target = moduleFolder_ + "Tuckrack.dll";
    ASSERT_TRUE(CopyFileW(LongPath(BuiltDllPath()).c_str(), LongPath(target).c_str(), FALSE))
        << BuiltDllPath() << " -> " << target;
    module_ = LoadLibraryW(LongPath(target).c_str());
    // Unload clears module_, but ExpectNothingLeft still needs the handle's value afterwards.
    loadedModule_ = module_;
    watchedModule = module_;
    ASSERT_NE(module_, nullptr) << "LoadLibrary " << target << " error " << GetLastError();
}

int PluginTest::Begin() { return BeginVariant("beginPlugin"); }

// Loads the DLL if it isn't loaded, so a plugin that was ended but not unloaded begins again in
// the same module.
int PluginTest::BeginVariant(const char* entry) {
    if (!module_) Load();
    // Set before the call, so TearDown ends the plugin even when its begin reports an error.
    begun_ = true;
    ended_ = false;
    // beginPlugin takes the instance alone; the other entries also take a window, which is null
    // here.
    if (strcmp(entry, "beginPlugin") == 0) return Entry<int(__cdecl*)(HINSTANCE)>(entry)(module_);
    return Entry<int(__cdecl*)(HINSTANCE, HWND)>(entry)(module_, nullptr);
}

void PluginTest::End() {
    Entry<void(__cdecl*)(HINSTANCE)>("endPlugin")(module_);
    ended_ = true;
    PumpPending();
}

void PluginTest::Unload() {
    if (module_) FreeLibrary(module_);
    // Makes a second Unload do nothing, as in TearDown after a test's own, and lets the next Begin
    // load afresh.
    module_ = nullptr;
}

const char* PluginTest::Info(int type) const { return Entry<const char*(__cdecl*)(int)>("pluginInfo")(type); }

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    hostWindow = bbhost::CreateHostWindow(GetModuleHandleA(nullptr), false);
    int result = RUN_ALL_TESTS();
    bbhost::DestroyHostWindow();
    return result;
}

// Sends the message the system sends when the mouse moves over the panel and looks at the cursor
// the panel then sets: the arrow with the busy sign means pictures are still loading. System
// cursors are shared, so the handles can be compared.
bool PicturesArriving(HWND panel) {
    SendMessageA(panel, WM_SETCURSOR, reinterpret_cast<WPARAM>(panel), MAKELPARAM(HTCLIENT, WM_MOUSEMOVE));
    return GetCursor() == LoadCursorA(nullptr, IDC_APPSTARTING);
}

bool WaitForPictures(HWND panel, DWORD timeoutMs) {
    bool in = PumpUntil([panel] { return IsWindow(panel) && !PicturesArriving(panel); }, timeoutMs);
    // Paints at once, so a Capture that follows sees the pictures. A panel that closes meanwhile
    // never meets the condition, and the wait ends in false.
    if (in) UpdateWindow(panel);
    return in;
}

// Copies part of the window's client area from the screen as 0xRRGGBB values. The result is empty
// if a bitmap or device context couldn't be made, so callers should check its size before
// indexing.
Pixels Capture(HWND window, int left, int top, int width, int height) {
    Pixels pixels(static_cast<size_t>(width) * height);
    BITMAPINFO info = TopDown32(width, height);
    HDC screen = GetDC(window);
    void* bits = nullptr;
    HBITMAP dib = CreateDIBSection(screen, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    HDC memory = CreateCompatibleDC(screen);
    // With the handle tables full there is nothing to read into.
    if (!dib || !bits || !memory) pixels.clear();
    if (!pixels.empty()) {
        HGDIOBJ old = SelectObject(memory, dib);
        BitBlt(memory, 0, 0, width, height, screen, left, top, SRCCOPY);
        // GDI may hold drawing calls back in a batch; they must be done before the bits are read
        // directly.
        GdiFlush();
        // The top byte holds no colour and is cleared, so pixels can be compared as plain numbers.
        for (size_t n = 0; n < pixels.size(); ++n) pixels[n] = static_cast<uint32_t*>(bits)[n] & 0xFFFFFF;
        // A bitmap can't be deleted while it is selected into a device context, so the old one
        // goes back first.
        SelectObject(memory, old);
    }
    if (memory) DeleteDC(memory);
    if (dib) DeleteObject(dib);
    ReleaseDC(window, screen);
    return pixels;
}


// Builds the memory block of a WM_DROPFILES message: the header, then each name with its zero,
// then one more zero as the end of the list. "a.txt" and "b.txt" take 6 + 6 + 1 = 13 bytes after
// the header. The block is handed to the caller unlocked.
HGLOBAL MakeDrop(const std::vector<std::string>& files) {
    size_t size = sizeof(DROPFILES) + 1;
    for (const auto& file : files) size += file.size() + 1;
    // GHND gives zeroed memory, so the header's drop point and its other flag need not be set.
    HGLOBAL memory = GlobalAlloc(GHND, size);
    auto* drop = static_cast<DROPFILES*>(GlobalLock(memory));
    drop->pFiles = sizeof(DROPFILES);
    drop->fWide = FALSE;
    char* at = reinterpret_cast<char*>(drop) + sizeof(DROPFILES);
    for (const auto& file : files) {
        memcpy(at, file.c_str(), file.size() + 1);
        at += file.size() + 1;
    }
    *at = '\0';
    GlobalUnlock(memory);
    return memory;
}


// The picture an icon should give on a plain background, in the same form as Capture, so the two
// can be compared pixel by pixel. It too is empty when GDI has no handles left.
Pixels Reference(HICON icon, int size, uint32_t background) {
    Pixels pixels(static_cast<size_t>(size) * size);
    BITMAPINFO info = TopDown32(size, size);
    void* bits = nullptr;
    HBITMAP dib = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    HDC memory = CreateCompatibleDC(nullptr);
    if (!dib || !bits || !memory) pixels.clear();
    if (!pixels.empty()) {
        // The background is filled in before the icon is drawn, since the icon's transparent parts
        // let it show through.
        for (size_t n = 0; n < pixels.size(); ++n) static_cast<uint32_t*>(bits)[n] = background;
        HGDIOBJ old = SelectObject(memory, dib);
        DrawIconEx(memory, 0, 0, icon, size, size, 0, nullptr, DI_NORMAL);
        GdiFlush();
        for (size_t n = 0; n < pixels.size(); ++n) pixels[n] = static_cast<uint32_t*>(bits)[n] & 0xFFFFFF;
        SelectObject(memory, old);
    }
    if (memory) DeleteDC(memory);
    if (dib) DeleteObject(dib);
    return pixels;
}

