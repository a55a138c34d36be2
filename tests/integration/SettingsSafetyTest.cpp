// The settings file against what the outside world does to it while a
// panel is open: hostile dropped names, the file deleted, a folder in its
// place, the file held open by another program, a full disk.
#include "Harness.h"

#include <shellapi.h>
#include <shlobj.h>
#include <commctrl.h>

#include <cwchar>

namespace {

const RECT kScreenAtZero = {0, 0, 800, 600};
const char kShelf[] = "tuckrack.shelf1.x: 0\ntuckrack.shelf1.y: 300\ntuckrack.shelf1.maxWidth: false\n";

std::string Key(int icon, const char* name) {
    return "tuckrack.shelf1.icon" + std::to_string(icon) + "." + name + ":";
}

std::wstring Wide(const std::string& text) {
    std::wstring wide(text.size() + 1, L'\0');
    int length = MultiByteToWideChar(CP_ACP, 0, text.c_str(), -1, &wide[0], static_cast<int>(wide.size()));
    wide.resize(length > 0 ? length - 1 : 0);
    return wide;
}

// A real drop handle with wide names, as the shell makes it.
HGLOBAL MakeWideDrop(const std::vector<std::wstring>& files) {
    size_t size = sizeof(DROPFILES) + sizeof(wchar_t);
    for (const auto& file : files) size += (file.size() + 1) * sizeof(wchar_t);
    HGLOBAL memory = GlobalAlloc(GHND, size);
    auto* drop = static_cast<DROPFILES*>(GlobalLock(memory));
    drop->pFiles = sizeof(DROPFILES);
    drop->fWide = TRUE;
    auto* at = reinterpret_cast<wchar_t*>(reinterpret_cast<char*>(drop) + sizeof(DROPFILES));
    for (const auto& file : files) {
        wmemcpy(at, file.c_str(), file.size() + 1);
        at += file.size() + 1;
    }
    *at = L'\0';
    GlobalUnlock(memory);
    return memory;
}

// Every line of the file that begins with "tuckrack.shelf1.icon", in order.
std::vector<std::string> IconLines(const std::string& path) {
    std::vector<std::string> lines;
    std::string text = ReadFileText(path);
    size_t at = 0;
    while (at < text.size()) {
        size_t end = text.find('\n', at);
        if (end == std::string::npos) end = text.size();
        std::string line = text.substr(at, end - at);
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line.rfind("tuckrack.shelf1.icon", 0) == 0) lines.push_back(line);
        at = end + 1;
    }
    return lines;
}

class SettingsSafety : public PluginTest {
protected:
    HWND Tab() const {
        auto tabs = Tabs();
        return tabs.empty() ? nullptr : tabs[0];
    }
    HWND Panel() const {
        auto panels = WindowsOfClass("Tuckrack-Shelf");
        return panels.size() == 1 ? panels[0] : nullptr;
    }
    HWND Open(const std::string& settings) {
        WriteFileText(ModuleSettings(), settings);
        if (Begin() != 0) return nullptr;
        SendMessageA(Tab(), WM_NCLBUTTONUP, HTCAPTION, 0);
        return Panel();
    }
    void Drop(HWND panel, const std::vector<std::wstring>& files) {
        SendMessageA(panel, WM_DROPFILES, reinterpret_cast<WPARAM>(MakeWideDrop(files)), 0);
    }
    // Icons the panel shows: its tooltip holds one tool for each.
    int ShownIcons(HWND panel) const {
        for (HWND tooltip : WindowsOfClass("tooltips_class32"))
            if (GetWindow(tooltip, GW_OWNER) == panel)
                return static_cast<int>(SendMessageA(tooltip, TTM_GETTOOLCOUNT, 0, 0));
        return -1;
    }
    void Restart() {
        End();
        Unload();
    }
};

TEST_F(SettingsSafety, HostileDroppedNamesWriteNothingAndTheOthersComeInOrder) {
    WorkAreaScope area(kScreenAtZero);
    HWND panel = Open(std::string(kShelf) + Key(1, "command") + " C:\\one.exe\n");
    ASSERT_NE(panel, nullptr);
    // A real file whose name the ANSI code page cannot hold has a short name.
    const std::wstring cjk = Wide(Folder()) + L"\x65e5\x672c\x8a9e.txt";
    HANDLE made = CreateFileW(cjk.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    ASSERT_NE(made, INVALID_HANDLE_VALUE);
    CloseHandle(made);
    wchar_t shortName[MAX_PATH] = {};
    ASSERT_GT(GetShortPathNameW(cjk.c_str(), shortName, MAX_PATH), 0u);
    char shortAnsi[MAX_PATH] = {};
    BOOL defaulted = FALSE;
    WideCharToMultiByte(CP_ACP, 0, shortName, -1, shortAnsi, MAX_PATH, nullptr, &defaulted);
    ASSERT_FALSE(defaulted) << "the short name is plain ANSI";

    const std::wstring tooLong = L"C:\\" + std::wstring(250, L'd') + L"\\x.bat.txt";
    ASSERT_GE(tooLong.size(), 260u);
    const std::vector<std::wstring> files = {
        L"C:\\dropped\\first.exe",
        L"C:\\evil.bat\r\ntuckrack.shelf1.icon9.command: C:\\evil.bat\r\ntuckrack.shelf2.x: 5",
        L"C:\\tab\there.exe",
        tooLong,
        L"C:\\nowhere\\\x4e2d\x6587.exe",  // no file, so no short name
        cjk,
        L"C:\\dropped\\last.exe",
    };
    Drop(panel, files);
    EXPECT_EQ(IconLines(ModuleSettings()),
              (std::vector<std::string>{Key(1, "command") + " C:\\one.exe", Key(2, "command") + " C:\\dropped\\first.exe",
                                        Key(3, "command") + " " + shortAnsi,
                                        Key(4, "command") + " C:\\dropped\\last.exe"}));
    const std::string text = ReadFileText(ModuleSettings());
    EXPECT_EQ(text.find("evil"), std::string::npos);
    EXPECT_EQ(text.find("shelf2"), std::string::npos);
    EXPECT_EQ(text.find("x.bat"), std::string::npos) << "a long name is never cut";
    EXPECT_EQ(text.find('?'), std::string::npos) << "no name is stored with stand-in characters";
    EXPECT_EQ(ShownIcons(panel), 4);
    // The folder is cleaned by ANSI names, which this one has none of. The
    // picture of the short-named icon is read from that file, which cannot be
    // deleted while it is read: its picture comes first.
    ASSERT_TRUE(WaitForPictures(panel));
    EXPECT_TRUE(DeleteFileW(cjk.c_str())) << "error " << GetLastError();
}

TEST_F(SettingsSafety, AFileDeletedWhileOpenIsNumberedAsItIsNowAndTheNextStartShowsIt) {
    WorkAreaScope area(kScreenAtZero);
    HWND panel = Open(std::string(kShelf) + Key(1, "command") + " C:\\a.exe\n" + Key(2, "command") + " C:\\b.exe\n" +
                      Key(3, "command") + " C:\\c.exe\n");
    ASSERT_NE(panel, nullptr);
    ASSERT_EQ(ShownIcons(panel), 3);
    ASSERT_TRUE(DeleteFileA(ModuleSettings().c_str()));
    Drop(panel, {L"C:\\new\\one.exe", L"C:\\new\\two.exe"});
    EXPECT_EQ(IconLines(ModuleSettings()), (std::vector<std::string>{Key(1, "command") + " C:\\new\\one.exe",
                                                                     Key(2, "command") + " C:\\new\\two.exe"}));
    EXPECT_EQ(FileValue(ModuleSettings(), "tuckrack.shelf1.x:"), std::to_string(WindowRect(Tab()).left));
    EXPECT_EQ(FileValue(ModuleSettings(), "tuckrack.shelf1.y:"), "300");
    EXPECT_EQ(ShownIcons(panel), 2);

    // The file emptied by hand: a toggle writes the position first.
    WriteFileText(ModuleSettings(), "");
    bbhost::Broadcast("@TuckrackToggleGlueToEdge 1");
    const std::string after = ReadFileText(ModuleSettings());
    EXPECT_LT(after.find("tuckrack.shelf1.x:"), after.find("tuckrack.shelf1.glueWindow: false")) << after;
    EXPECT_NE(after.find("tuckrack.shelf1.y: 300"), std::string::npos) << after;

    Drop(panel, {L"C:\\new\\three.exe"});
    Restart();
    ASSERT_EQ(Begin(), 0);
    ASSERT_EQ(Tabs().size(), 1u) << "the next start shows the shelf";
    SendMessageA(Tab(), WM_NCLBUTTONUP, HTCAPTION, 0);
    ASSERT_NE(Panel(), nullptr);
    EXPECT_EQ(ShownIcons(Panel()), 1) << "and the icon the user saw";
}

TEST_F(SettingsSafety, AFolderInTheFilesPlaceGetsNoWriteAndNothingBreaks) {
    WorkAreaScope area(kScreenAtZero);
    HWND panel = Open(std::string(kShelf) + Key(1, "command") + " C:\\a.exe\n" + Key(2, "command") + " C:\\b.exe\n");
    ASSERT_NE(panel, nullptr);
    ASSERT_TRUE(DeleteFileA(ModuleSettings().c_str()));
    ASSERT_TRUE(MakeFolder(ModuleSettings()));
    Drop(panel, {L"C:\\new\\one.exe"});
    bbhost::Broadcast("@TuckrackIconDelete 1 0");
    for (const char* command : {"@TuckrackToggleAlwaysOnTop 1", "@TuckrackToggleBorder 1", "@TuckrackSize48 1",
                                "@TuckrackToggleMaxWidth 1", "@TuckrackToggleAllowTip 1"})
        bbhost::Broadcast(command);
    SetWindowPos(Tab(), nullptr, 400, 0, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
    EXPECT_TRUE(FolderEntries(ModuleSettings() + "\\").empty()) << "nothing was written into the folder";
    EXPECT_TRUE(IsWindow(Tab()));
    EXPECT_EQ(FolderEntries(ModuleFolder()), (std::vector<std::string>{"Tuckrack.dll", "Tuckrack.rc"}));
}

// Another program holds the file open in each sharing mode while the host
// writes in place: each change either leaves the file exactly as it was or
// makes it exactly what the change means, and the panel shows the file.
TEST_F(SettingsSafety, AHeldFileEndsUnchangedOrExactlyAsIntended) {
    WorkAreaScope area(kScreenAtZero);
    const std::string before = std::string(kShelf) + Key(1, "command") + " C:\\a.exe\n" + Key(1, "tooltip") +
                               " TA\n" + Key(2, "command") + " C:\\b.exe\n" + Key(2, "tooltip") + " TB\n" +
                               Key(3, "command") + " C:\\c.exe\n" + Key(4, "command") + " C:\\d.exe\n";
    const std::string deleted = std::string(kShelf) + Key(1, "command") + " C:\\a.exe\n" + Key(1, "tooltip") +
                                " TA\n" + Key(2, "command") + " C:\\c.exe\n" + Key(3, "command") + " C:\\d.exe\n";
    const std::string dropped = before + Key(5, "command") + " C:\\e.exe\n";
    const struct {
        const char* what;
        DWORD sharing;
    } modes[] = {
        {"no sharing", 0},
        {"read", FILE_SHARE_READ},
        {"read and write", FILE_SHARE_READ | FILE_SHARE_WRITE},
        {"read, write and delete", FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE},
        {"write", FILE_SHARE_WRITE},
        {"delete", FILE_SHARE_DELETE},
    };
    for (const auto& mode : modes) {
        for (bool drop : {false, true}) {
            SCOPED_TRACE(std::string(mode.what) + (drop ? ", a drop" : ", a delete"));
            MessageBoxCatcher boxes;
            HWND panel = Open(before);
            ASSERT_NE(panel, nullptr);
            // Tells a panel made without its tooltips from one that lost them.
            ASSERT_EQ(ShownIcons(panel), 4) << "the panel has its tooltips before the change";
            bbhost::SetWritesInPlace(true);
            HANDLE held =
                CreateFileA(ModuleSettings().c_str(), GENERIC_READ, mode.sharing, nullptr, OPEN_EXISTING, 0, nullptr);
            ASSERT_NE(held, INVALID_HANDLE_VALUE);
            if (drop)
                Drop(panel, {L"C:\\e.exe"});
            else
                bbhost::Broadcast("@TuckrackIconDelete 1 1");
            CloseHandle(held);
            const std::string after = ReadFileText(ModuleSettings());
            const std::string& intended = drop ? dropped : deleted;
            EXPECT_TRUE(after == before || after == intended) << after;
            EXPECT_EQ(ShownIcons(panel), after == before ? 4 : drop ? 5 : 3);
            if (!drop) {
                EXPECT_EQ(boxes.Boxes().size(), after == before ? 1u : 0u) << "a failed delete is told";
            }
            EXPECT_EQ(FolderEntries(ModuleFolder()), (std::vector<std::string>{"Tuckrack.dll", "Tuckrack.rc"}));
            bbhost::SetWritesInPlace(false);
            Restart();
        }
    }
}

// Whether this process runs as root, as the Unix side of Wine tells.
bool RunningAsRoot() {
    std::string status = ReadFileText("Z:\\proc\\self\\status");
    size_t at = status.find("\nUid:");
    return at != std::string::npos && atoi(status.c_str() + at + 5) == 0;
}

// Fills the disk of folder to its last byte; the answer is the filler's handle.
HANDLE FillDisk(const std::string& folder) {
    HANDLE filler = CreateFileA((folder + "filler").c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    if (filler == INVALID_HANDLE_VALUE) return filler;
    std::string block(64 * 1024, 'f');
    for (DWORD chunk = static_cast<DWORD>(block.size()); chunk > 0; chunk /= 2) {
        DWORD written = 0;
        while (WriteFile(filler, block.data(), chunk, &written, nullptr) && written == chunk) {
        }
    }
    FlushFileBuffers(filler);
    return filler;
}

using FullDisk = SettingsSafety;

// A small tmpfs, mounted by tests/full-disk.sh as drive T:, plays the full
// disk: every change either fails whole, with the file as it was and the
// panel as it was, or is not made at all.
TEST_F(FullDisk, AChangeOnAFullDiskLeavesFileAndPanelAsTheyWere) {
    if (!RunningAsRoot()) GTEST_SKIP() << "only root can mount the small tmpfs that plays the full disk";
    WorkAreaScope area(kScreenAtZero);
    const std::string folder = "T:\\full\\";
    ASSERT_TRUE(PathExists("T:\\")) << "drive T: is the full-disk tmpfs that tests/full-disk.sh mounts";
    RemoveTree(folder);
    ASSERT_TRUE(MakeFolder(folder));
    // The plugin finds its settings in the host's folder, on the small disk.
    bbhost::SetHostFolder(folder);
    const std::string settings = folder + "Tuckrack.rc";
    const std::string before = std::string(kShelf) + Key(1, "command") + " C:\\a.exe\n" + Key(1, "tooltip") + " TA\n" +
                               Key(2, "command") + " C:\\b.exe\n" + Key(3, "command") + " C:\\c.exe\n";
    WriteFileText(settings, before);
    ASSERT_EQ(Begin(), 0);
    SendMessageA(Tab(), WM_NCLBUTTONUP, HTCAPTION, 0);
    HWND panel = Panel();
    ASSERT_NE(panel, nullptr);
    ASSERT_EQ(ShownIcons(panel), 3);

    HANDLE filler = FillDisk(folder);
    ASSERT_NE(filler, INVALID_HANDLE_VALUE);
    {
        MessageBoxCatcher boxes;
        bbhost::Broadcast("@TuckrackIconDelete 1 0");
        EXPECT_EQ(ReadFileText(settings), before) << "the delete";
        EXPECT_EQ(ShownIcons(panel), 3);
        ASSERT_EQ(boxes.Boxes().size(), 1u) << "the failed delete is told";
        EXPECT_NE(boxes.Boxes()[0].text.find("Error 112"), std::string::npos) << boxes.Boxes()[0].text;
    }
    Drop(panel, {L"C:\\new\\one.exe", L"C:\\new\\two.exe"});
    EXPECT_EQ(ReadFileText(settings), before) << "the drop";
    EXPECT_EQ(ShownIcons(panel), 3);
    {
        MessageBoxCatcher boxes;
        bbhost::Broadcast("@TuckrackToggleAlwaysOnTop 1");
        EXPECT_EQ(ReadFileText(settings), before) << "a toggle";
        ASSERT_EQ(boxes.Boxes().size(), 1u) << "the failed toggle is told";
        EXPECT_NE(boxes.Boxes()[0].text.find("Error 112"), std::string::npos) << boxes.Boxes()[0].text;
    }
    EXPECT_EQ(FolderEntries(folder), (std::vector<std::string>{"Tuckrack.rc", "filler"})) << "no temporary file left";

    // With room again, the same changes go through.
    CloseHandle(filler);
    ASSERT_TRUE(DeleteFileA((folder + "filler").c_str()));
    bbhost::Broadcast("@TuckrackIconDelete 1 0");
    Drop(panel, {L"C:\\new\\one.exe"});
    EXPECT_EQ(IconLines(settings), (std::vector<std::string>{Key(1, "command") + " C:\\b.exe",
                                                             Key(2, "command") + " C:\\c.exe",
                                                             Key(3, "command") + " C:\\new\\one.exe"}));
    EXPECT_EQ(ShownIcons(panel), 3);
    Restart();
    RemoveTree(folder);
}

// An undo that cannot be written on the full disk leaves the file as the
// change left it, says why, and can be made once there is room again.
TEST_F(FullDisk, AnUndoOnAFullDiskLeavesTheFileAsItWasAndCanBeMadeLater) {
    if (!RunningAsRoot()) GTEST_SKIP() << "only root can mount the small tmpfs that plays the full disk";
    WorkAreaScope area(kScreenAtZero);
    const std::string folder = "T:\\undo\\";
    ASSERT_TRUE(PathExists("T:\\")) << "drive T: is the full-disk tmpfs that tests/full-disk.sh mounts";
    RemoveTree(folder);
    ASSERT_TRUE(MakeFolder(folder));
    bbhost::SetHostFolder(folder);
    const std::string settings = folder + "Tuckrack.rc";
    const std::string before = std::string(kShelf) + Key(1, "command") + " C:\\a.exe\n" + Key(2, "command") +
                               " C:\\b.exe\r\n" + Key(3, "command") + " C:\\c.exe\n";
    WriteFileText(settings, before);
    ASSERT_EQ(Begin(), 0);
    SendMessageA(Tab(), WM_NCLBUTTONUP, HTCAPTION, 0);
    HWND panel = Panel();
    ASSERT_NE(panel, nullptr);
    bbhost::Broadcast("@TuckrackIconDelete 1 1");
    const std::string deleted = ReadFileText(settings);
    ASSERT_NE(deleted, before);
    ASSERT_EQ(ShownIcons(panel), 2);

    HANDLE filler = FillDisk(folder);
    ASSERT_NE(filler, INVALID_HANDLE_VALUE);
    {
        MessageBoxCatcher boxes;
        bbhost::Broadcast("@TuckrackUndo 1");
        EXPECT_EQ(ReadFileText(settings), deleted);
        EXPECT_EQ(ShownIcons(panel), 2);
        ASSERT_EQ(boxes.Boxes().size(), 1u) << "the failed undo is told";
        EXPECT_EQ(boxes.Boxes()[0].caption, "Tuckrack");
        EXPECT_NE(boxes.Boxes()[0].text.find("Error 112"), std::string::npos) << boxes.Boxes()[0].text;
    }
    EXPECT_EQ(FolderEntries(folder), (std::vector<std::string>{"Tuckrack.rc", "filler"})) << "no temporary file left";
    CloseHandle(filler);
    ASSERT_TRUE(DeleteFileA((folder + "filler").c_str()));
    bbhost::Broadcast("@TuckrackUndo 1");
    EXPECT_EQ(ReadFileText(settings), before);
    EXPECT_EQ(ShownIcons(panel), 3);
    Restart();
    RemoveTree(folder);
}

}  // namespace
