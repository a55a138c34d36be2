// The icon editor, driven through its controls as a user fills them: what
// it shows, what OK writes (only the changed keys, every other byte kept),
// what it refuses, Cancel, what the panel shows afterwards, and the panel
// staying open while it is open.
#include "Harness.h"
#include "IconFiles.h"
#include "core/Handles.h"

#include <dlgs.h>
#include <objbase.h>
#include <shlobj.h>

#include <memory>

namespace {

// The work area that SetUp puts in force, so that the shelf's place does not depend on the desktop
// the test runs on.
const RECT kScreenAtZero = {0, 0, 800, 600};
constexpr int kSpacing = 3;
constexpr int kStep = 35;  // icon size 32 plus the gap
constexpr char kPanelClass[] = "Tuckrack-Shelf";

constexpr int kTooltipField = kEditorTooltipField;
constexpr int kCommandField = kEditorCommandField;
constexpr int kParamsField = kEditorParamsField;
constexpr int kImageField = kEditorImageField;
constexpr int kPickIcon = kEditorPickIcon;
// These two are spelt out here and must match the control ids in the plugin's dialog.
constexpr int kBrowseCommand = 1005;
constexpr int kBrowseImage = 1006;

// Ends with a line feed, so a test can append its icon lines directly.
constexpr char kShelf[] = "tuckrack.shelf1.x: 0\ntuckrack.shelf1.y: 300\ntuckrack.shelf1.maxWidth: false\n";

// The centre of icon i, counted from 0, packed as mouse messages carry it: i = 1 gives x = 3 + 35
// + 16 = 54 and y = 19.
LPARAM RowCell(int i) { return MAKELPARAM(kSpacing + i * kStep + 16, kSpacing + 16); }

// "Edit Icon…" as the menu carries it in this system's code page.
std::string EditLabel() {
    char label[64] = {};
    BOOL defaulted = FALSE;
    // Without WC_NO_BEST_FIT_CHARS the ellipsis could quietly turn into a lookalike. With it,
    // defaulted tells whether the code page lacks the character, and then three dots are expected.
    WideCharToMultiByte(CP_ACP, WC_NO_BEST_FIT_CHARS, L"Edit Icon\u2026", -1, label, sizeof(label), nullptr, &defaulted);
    return defaulted ? "Edit Icon..." : label;
}

// Text is cut at 1023 characters; a missing control gives an empty string, as the buffer starts
// zeroed.
std::string Text(HWND dialog, int id) {
    char text[1024] = {};
    GetDlgItemTextA(dialog, id, text, sizeof(text));
    return text;
}

// SendMessage returns only when the button's handler has finished. A click that opens a message
// box or a system dialog therefore stays here until that closes, so whatever answers it must be
// set up beforehand.
void Click(HWND dialog, int id) { SendMessageA(GetDlgItem(dialog, id), BM_CLICK, 0, 0); }

std::string ToolText(HWND panel, int id) { return ToolOf(panel, id).text; }

class IconEditorTest : public PluginTest {
protected:
    void SetUp() override {
        PluginTest::SetUp();
        // Made after the base class has set up, and released after it has torn down, so the work
        // area holds for as long as the plugin runs.
        area_ = std::make_unique<WorkAreaScope>(kScreenAtZero);
    }
    void TearDown() override {
        PluginTest::TearDown();
        area_.reset();
    }
    HWND Tab() const {
        auto tabs = Tabs();
        return tabs.empty() ? nullptr : tabs[0];
    }
    // Null when no panel is open and also when there are two, so the tests use it to see that a
    // panel closed as well as to find one.
    HWND Panel() const {
        auto panels = WindowsOfClass(kPanelClass);
        return panels.size() == 1 ? panels[0] : nullptr;
    }
    // Starts the plugin on the file and opens shelf 1 with a click on its tab.
    HWND StartAndOpen(const std::string& settings) {
        // The settings must be on disk before Begin, as the plugin starts on what the file holds.
        // A start that fails gives null, which stops the caller at its ASSERT_NE.
        WriteFileText(ModuleSettings(), settings);
        if (Begin() != 0) return nullptr;
        SendMessageA(Tab(), WM_NCLBUTTONUP, HTCAPTION, 0);
        return Panel();
    }
    HWND Editor() const { return IconEditorWindow(); }
    // "Edit Icon…" chosen from the icon's menu, as the user does.
    HWND OpenEditor(HWND panel, int position) {
        // The position counts from 0 while the keys in the file count from 1, so position 1 is
        // icon2.
        SendMessageA(panel, WM_RBUTTONUP, 0, RowCell(position));
        EXPECT_TRUE(bbhost::ChooseMenuItem(bbhost::LastShownMenu(), EditLabel())) << "the menu has the item";
        HWND editor = Editor();
        EXPECT_NE(editor, nullptr) << "the editor is open";
        return editor;
    }

    // A pointer, so that the work area changes in SetUp and not already when the fixture is built.
    std::unique_ptr<WorkAreaScope> area_;
};

TEST_F(IconEditorTest, TheMenuItemOpensTheEditorWithWhatTheFileHolds) {
    // The first icon has just a command and the second all four keys, so both missing and present
    // values are seen in the fields.
    HWND panel = StartAndOpen(std::string(kShelf) +
                              "tuckrack.shelf1.icon1.command: C:\\apps\\a.exe\n"
                              "tuckrack.shelf1.icon2.command: C:\\apps\\b.exe\n"
                              "tuckrack.shelf1.icon2.params: -b \"two words\"\n"
                              "tuckrack.shelf1.icon2.image: shell32.dll,4\n"
                              "tuckrack.shelf1.icon2.tooltip: Bee\n");
    ASSERT_NE(panel, nullptr);
    SendMessageA(panel, WM_RBUTTONUP, 0, RowCell(1));
    auto items = bbhost::MenuItems(bbhost::LastShownMenu());
    ASSERT_EQ(items.size(), 3u);
    EXPECT_EQ(items[1].label, EditLabel());
    // The command carries the shelf's number and then the icon's position from 0: "1 1" is icon2
    // of shelf 1.
    EXPECT_EQ(items[1].command, "@TuckrackIconEdit 1 1");

    const struct {
        int position;
        std::string tooltip, command, params, image;
    } cases[] = {
        // What the file holds, not what the panel makes of a missing key.
        {0, "", "C:\\apps\\a.exe", "", ""},
        {1, "Bee", "C:\\apps\\b.exe", "-b \"two words\"", "shell32.dll,4"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.position);
        HWND editor = OpenEditor(panel, c.position);
        ASSERT_NE(editor, nullptr);
        EXPECT_EQ(GetWindow(editor, GW_OWNER), panel);
        EXPECT_EQ(Text(editor, kTooltipField), c.tooltip);
        EXPECT_EQ(Text(editor, kCommandField), c.command);
        EXPECT_EQ(Text(editor, kParamsField), c.params);
        EXPECT_EQ(Text(editor, kImageField), c.image);
        EXPECT_FALSE(IsWindowEnabled(panel)) << "the panel waits for its editor, as a dialog's owner does";
        // Closed on every pass, because the panel stays disabled while its editor is open and the
        // next icon's menu is needed.
        Click(editor, IDCANCEL);
        EXPECT_EQ(Editor(), nullptr);
        EXPECT_TRUE(IsWindowEnabled(panel));
    }
}

// The system's dialog font, and the layout in dialog units that follow it.
TEST_F(IconEditorTest, UsesTheSystemsDialogFont) {
    HWND panel = StartAndOpen(std::string(kShelf) + "tuckrack.shelf1.icon1.command: C:\\apps\\a.exe\n");
    ASSERT_NE(panel, nullptr);
    HWND editor = OpenEditor(panel, 0);
    ASSERT_NE(editor, nullptr);
    NONCLIENTMETRICSW metrics = {};
    // SystemParametersInfoW goes by this size and fails when it is not set.
    metrics.cbSize = sizeof(metrics);
    ASSERT_TRUE(SystemParametersInfoW(SPI_GETNONCLIENTMETRICS, sizeof(metrics), &metrics, 0));
    // The dialog keeps ownership of this font, so it must not be deleted here.
    HFONT font = reinterpret_cast<HFONT>(SendMessageA(editor, WM_GETFONT, 0, 0));
    ASSERT_NE(font, nullptr);
    LOGFONTW used = {};
    ASSERT_TRUE(GetObjectW(font, sizeof(used), &used));
    EXPECT_STREQ(used.lfFaceName, metrics.lfMessageFont.lfFaceName);
    // The fields stand in dialog units: a row is 14 of them high.
    RECT row = {0, 0, 4, 14};
    // The conversion follows the dialog's own font. The rect starts at 0, so its bottom becomes
    // the height of 14 units in pixels.
    MapDialogRect(editor, &row);
    RECT field = WindowRect(GetDlgItem(editor, kCommandField));
    EXPECT_EQ(field.bottom - field.top, row.bottom);
    Click(editor, IDCANCEL);
}

TEST_F(IconEditorTest, OkWritesOnlyTheChangedKeysAndKeepsEveryOtherByte) {
    // The text mixes what a rewrite could spoil: a comment, another shelf's line, a tab after a
    // key, a key in odd capitals and a last line without an end.
    const std::string head = "tuckrack.shelf1.x: 0\r\ntuckrack.shelf1.y: 300\r\ntuckrack.shelf1.maxWidth: false\r\n"
                             "tuckrack.shelf1.icon1.command: C:\\apps\\a.exe\r\n";
    // These stand right behind the lines of icon2, so a key added to that icon must go in before
    // them and push them down unchanged.
    const std::string bystanders = "# a comment\r\ntuckrack.shelf2.icon1.tooltip: other shelf\r\n";
    // The count reads keys as spelt, the host in any case.
    const std::string icon2 = "tuckrack.shelf1.icon2.command:\tC:\\apps\\b.exe\r\n"
                              "TUCKRACK.Shelf1.Icon2.Params: -b\r\n";
    const std::string tail = "tuckrack.shelf1.icon3.command: C:\\apps\\c.exe";  // no line end
    const struct {
        const char* what;
        // The fields to type into before OK; the others keep what the dialog loaded, and their
        // keys must not be touched.
        std::vector<std::pair<int, std::string>> fields;
        std::string after;
    } cases[] = {
        {"nothing changed", {{kCommandField, "C:\\apps\\b.exe"}}, head + icon2 + bystanders + tail},
        {"the command and the parameters in their own lines, each key's spelling and gap kept",
         {{kCommandField, "C:\\apps\\new.exe"}, {kParamsField, "-n"}},
         head + "tuckrack.shelf1.icon2.command:\tC:\\apps\\new.exe\r\nTUCKRACK.Shelf1.Icon2.Params: -n\r\n" +
             bystanders + tail},
        {"a tooltip and an image added after the icon's lines, the parameters emptied",
         {{kTooltipField, "  Bee  "}, {kImageField, "shell32.dll,4"}, {kParamsField, ""}},
         head + "tuckrack.shelf1.icon2.command:\tC:\\apps\\b.exe\r\n" +
             "tuckrack.shelf1.icon2.image: shell32.dll,4\r\ntuckrack.shelf1.icon2.tooltip: Bee\r\n" + bystanders +
             tail},
    };
    // Each case starts the plugin afresh on the original text, so an earlier case cannot hide an
    // error in a later one.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        HWND panel = StartAndOpen(head + icon2 + bystanders + tail);
        ASSERT_NE(panel, nullptr);
        HWND editor = OpenEditor(panel, 1);
        ASSERT_NE(editor, nullptr);
        for (const auto& field : c.fields) SetDlgItemTextA(editor, field.first, field.second.c_str());
        Click(editor, IDOK);
        EXPECT_EQ(Editor(), nullptr) << "OK closes the editor";
        // In the last case the blanks around "Bee" are gone, the emptied parameters take their
        // line with them, and the two new lines end as the file's others do.
        EXPECT_EQ(ReadFileText(ModuleSettings()), c.after);
        EXPECT_EQ(FolderEntries(ModuleFolder()), (std::vector<std::string>{"Tuckrack.dll", "Tuckrack.rc"}))
            << "no temporary file left";
        End();
        // The next pass writes the settings file and starts again, so the plugin must be ended and
        // unloaded first.
        Unload();
    }
}

TEST_F(IconEditorTest, RefusesAFieldItCannotWriteNamingItAndStaysOpen) {
    const std::string settings = std::string(kShelf) + "tuckrack.shelf1.icon1.command: C:\\apps\\a.exe\n" +
                                 "tuckrack.shelf1.icon1.tooltip: A\n";
    HWND panel = StartAndOpen(settings);
    ASSERT_NE(panel, nullptr);
    HWND editor = OpenEditor(panel, 0);
    ASSERT_NE(editor, nullptr);
    const struct {
        const char* what;
        int field;
        std::wstring text;
        // The name by which the message must call the field; the test looks for it between "The
        // field " and a blank, so a longer word beginning the same way does not pass.
        const char* named;
    } cases[] = {
        {"an empty command", kCommandField, L"", "Command"},
        {"a command of blanks", kCommandField, L"   ", "Command"},
        {"a tab in the tooltip", kTooltipField, L"A\tB", "Tooltip"},
        {"a control character in the command", kCommandField, L"C:\\a\x01.exe", "Command"},
        {"a line break in the parameters", kParamsField, L"-a\r\n-b", "Parameters"},
        {"an image longer than an icon's text", kImageField, std::wstring(260, L'i'), "Image"},
        {"a character the code page lacks", kTooltipField, L"\u4e00\u4e8c", "Tooltip"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The other fields as they were, so that only this one is wrong.
        SetDlgItemTextA(editor, kTooltipField, "A");
        SetDlgItemTextA(editor, kCommandField, "C:\\apps\\a.exe");
        SetDlgItemTextA(editor, kParamsField, "");
        SetDlgItemTextA(editor, kImageField, "");
        // Set as wide text, because the narrow call would turn characters the code page lacks into
        // others before the editor could refuse them.
        SetDlgItemTextW(editor, c.field, c.text.c_str());
        // In place before the click, since the box comes up inside it, and new for each case, so
        // that the count of 1 covers this case alone.
        MessageBoxCatcher boxes;
        Click(editor, IDOK);
        ASSERT_EQ(boxes.Boxes().size(), 1u);
        EXPECT_EQ(boxes.Boxes()[0].caption, "Tuckrack");
        EXPECT_NE(boxes.Boxes()[0].text.find(std::string("The field ") + c.named + " "), std::string::npos)
            << boxes.Boxes()[0].text;
        EXPECT_EQ(boxes.Boxes()[0].owner, editor);
        EXPECT_EQ(Editor(), editor) << "the dialog stays open";
        EXPECT_EQ(GetFocus(), GetDlgItem(editor, c.field)) << "on the field that was refused";
        // Compared with the whole original text, so a refused field must also keep the valid ones
        // from being written.
        EXPECT_EQ(ReadFileText(ModuleSettings()), settings);
    }
    Click(editor, IDCANCEL);
    EXPECT_EQ(Editor(), nullptr);
    EXPECT_EQ(ReadFileText(ModuleSettings()), settings) << "Cancel writes nothing";
}

TEST_F(IconEditorTest, CancelWritesNothingWhateverTheFieldsHold) {
    const std::string settings = std::string(kShelf) + "tuckrack.shelf1.icon1.command: C:\\apps\\a.exe\n";
    HWND panel = StartAndOpen(settings);
    ASSERT_NE(panel, nullptr);
    // Pass 0 presses Cancel and pass 1 closes the window; both must drop the edits.
    for (int way = 0; way < 2; ++way) {
        HWND editor = OpenEditor(panel, 0);
        ASSERT_NE(editor, nullptr);
        SetDlgItemTextA(editor, kTooltipField, "changed");
        SetDlgItemTextA(editor, kCommandField, "C:\\apps\\changed.exe");
        if (way == 0)
            Click(editor, IDCANCEL);
        else
            SendMessageA(editor, WM_CLOSE, 0, 0);  // the caption's close box
        // Lets messages that are still queued run, so a late write or refresh would be seen by the
        // checks.
        PumpPending();
        EXPECT_EQ(Editor(), nullptr) << way;
        EXPECT_EQ(ReadFileText(ModuleSettings()), settings) << way;
        // The icon has no tooltip key, so the panel shows the file name of its command, and still
        // the old one.
        EXPECT_EQ(ToolText(panel, 0), "a.exe");
    }
}

TEST_F(IconEditorTest, ThePanelShowsTheChangeAtOnce) {
    const std::string red = Folder() + "red.ico";
    // The image is exactly 32 pixels wide, the size it is drawn at, so no scaling blurs the colour
    // and every pixel can be compared.
    ASSERT_TRUE(WriteBytes(red, SolidIconFile({32}, 0xCC2222)));
    HWND panel = StartAndOpen(std::string(kShelf) + "tuckrack.shelf1.icon1.command: C:\\apps\\a.exe\n" +
                              "tuckrack.shelf1.icon2.command: C:\\apps\\b.exe\n");
    ASSERT_NE(panel, nullptr);
    ASSERT_TRUE(WaitForPictures(panel));
    // Without a tooltip key the text comes from the command; checked first, so that "Bee" below is
    // known to be a change.
    ASSERT_EQ(ToolText(panel, 1), "b.exe");
    HWND editor = OpenEditor(panel, 1);
    ASSERT_NE(editor, nullptr);
    SetDlgItemTextA(editor, kTooltipField, "Bee");
    SetDlgItemTextA(editor, kCommandField, "C:\\apps\\bee.exe");
    SetDlgItemTextA(editor, kParamsField, "--buzz");
    SetDlgItemTextA(editor, kImageField, red.c_str());
    Click(editor, IDOK);
    ASSERT_EQ(Editor(), nullptr);
    EXPECT_EQ(ToolText(panel, 1), "Bee") << "the tooltip";
    EXPECT_EQ(ToolText(panel, 0), "a.exe");
    ASSERT_TRUE(WaitForPictures(panel));
    // The second icon starts at x = 3 + 35 = 38, and all 1024 pixels of its cell must be the new
    // colour.
    EXPECT_EQ(Capture(panel, kSpacing + kStep, kSpacing, 32, 32), Pixels(32 * 32, 0xCC2222)) << "the new picture";
    // Drops earlier launches, so the one counted below comes from this click.
    bbhost::ClearRecords();
    SendMessageA(panel, WM_LBUTTONDOWN, MK_LBUTTON, RowCell(1));
    SendMessageA(panel, WM_LBUTTONUP, 0, RowCell(1));
    EXPECT_EQ(OpenedFiles(), std::vector<std::string>{"open C:\\apps\\bee.exe"}) << "the new command";
    ASSERT_EQ(bbhost::GetRecords().executes.size(), 1u);
    EXPECT_EQ(bbhost::GetRecords().executes[0].args, "--buzz");
}

TEST_F(IconEditorTest, ThePanelStaysOpenWhileItsEditorIs) {
    HWND panel = StartAndOpen(std::string(kShelf) + "tuckrack.shelf1.icon1.command: C:\\apps\\a.exe\n");
    ASSERT_NE(panel, nullptr);
    HWND editor = OpenEditor(panel, 0);
    ASSERT_NE(editor, nullptr);
    // A click on the tab, the keyboard's close and the focus command leave it.
    SendMessageA(Tab(), WM_NCLBUTTONUP, HTCAPTION, 0);
    bbhost::Broadcast("@TuckrackFocus 1");
    SendMessageA(Tab(), WM_APP + 1, 1, 0);
    PumpPending();
    // The same window must still be there; a panel that was closed and opened again would have
    // taken its editor with it.
    EXPECT_EQ(Panel(), panel);
    EXPECT_EQ(Editor(), editor);
    // Another request for the editor brings the open one forward.
    bbhost::Broadcast("@TuckrackIconEdit 1 0");
    // The editor is a window of the system's dialog class #32770, so a count of 1 means that no
    // second one was opened.
    EXPECT_EQ(WindowsOfClass("#32770").size(), 1u);
    Click(editor, IDCANCEL);
    EXPECT_EQ(Editor(), nullptr);
    // The same click that was ignored above now closes the panel, which shows that the open editor
    // was what held it.
    SendMessageA(Tab(), WM_NCLBUTTONUP, HTCAPTION, 0);
    EXPECT_EQ(Panel(), nullptr) << "without the editor the tab closes its panel again";
}

TEST_F(IconEditorTest, TheEditorGoesWithThePluginAndBadCommandsOpenNothing) {
    HWND panel = StartAndOpen(std::string(kShelf) + "tuckrack.shelf1.icon1.command: C:\\apps\\a.exe\n");
    ASSERT_NE(panel, nullptr);
    // The bad commands are a position past the one icon, a negative one, a letter, none at all, a
    // shelf that is not in the file, and a name with a small "e" in "edit", so command names match
    // by case.
    for (const char* command : {"@TuckrackIconEdit 1 1", "@TuckrackIconEdit 1 -1", "@TuckrackIconEdit 1 x",
                                "@TuckrackIconEdit 1", "@TuckrackIconEdit 2 0", "@TuckrackIconedit 1 0"}) {
        bbhost::Broadcast(command);
        EXPECT_EQ(Editor(), nullptr) << command;
    }
    // The first valid command of the test opens the editor without the menu, so the refusals above
    // were not for want of a working command.
    bbhost::Broadcast("@TuckrackIconEdit 1 0");
    HWND editor = Editor();
    ASSERT_NE(editor, nullptr);
    End();
    EXPECT_FALSE(IsWindow(editor)) << "endPlugin ends the editor with its panel";
}

// The picker's choice, from a timer that runs in its loop: the icon at
// this place in its list, then OK.
HWND pickerOwner = nullptr;
// These are globals because a timer procedure gets no pointer of the caller's.
int pickedIcon = 0;
bool pickerSeen = false;

// Runs every 50 milliseconds inside the picker's own message loop and does nothing until the
// picker is ready; then it chooses and presses OK, which lets the blocked click return.
void CALLBACK AnswerPicker(HWND, UINT, UINT_PTR timer, DWORD) {
    for (HWND dialog : WindowsOfClass("#32770")) {
        // The editor has the same window class, but its owner is the panel; the dialog sought is
        // owned by the editor.
        if (GetWindow(dialog, GW_OWNER) != pickerOwner || !IsWindowVisible(dialog)) continue;
        HWND list = FindWindowExA(dialog, nullptr, "ListBox", nullptr);
        // The list may still be filling: to choose index 3 it must hold at least 4 icons, or the
        // next tick tries again.
        if (!list || SendMessageA(list, LB_GETCOUNT, 0, 0) <= pickedIcon) continue;
        // Stopped before OK is pressed, so that no further tick answers the dialog while it
        // closes.
        KillTimer(nullptr, timer);
        pickerSeen = true;
        SendMessageA(list, LB_SETCURSEL, pickedIcon, 0);
        SendMessageA(GetDlgItem(dialog, IDOK), BM_CLICK, 0, 0);
        return;
    }
}

// Without the system's picker the button is there but greyed; with it (Wine's
// shell32 has it), the icon picked comes back as "file,index", starting from
// the image's file, and a picker that cannot show itself says so.
TEST_F(IconEditorTest, ThePickerButtonFollowsTheSystemsPicker) {
    HWND panel = StartAndOpen(std::string(kShelf) + "tuckrack.shelf1.icon1.command: C:\\apps\\a.exe\n");
    ASSERT_NE(panel, nullptr);
    HWND editor = OpenEditor(panel, 0);
    ASSERT_NE(editor, nullptr);
    // The system itself gives the expected state: the button is enabled exactly when shell32.dll
    // exports ordinal 62.
    const bool present = GetProcAddress(GetModuleHandleA("shell32.dll"), MAKEINTRESOURCEA(62)) != nullptr;
    EXPECT_EQ(IsWindowEnabled(GetDlgItem(editor, kPickIcon)) != FALSE, present);
    if (present) {
        char system[MAX_PATH] = {};
        GetSystemDirectoryA(system, MAX_PATH);
        const std::string shell = std::string(system) + "\\shell32.dll";
        // Starts at index 1 while the timer picks 3, so the picker's answer cannot be mistaken for
        // the old text.
        SetDlgItemTextA(editor, kImageField, (shell + ",1").c_str());
        pickerOwner = editor;
        pickedIcon = 3;
        pickerSeen = false;
        // Set before the click, which does not return until the picker is closed.
        const UINT_PTR timer = SetTimer(nullptr, 0, 50, AnswerPicker);
        MessageBoxCatcher boxes;
        Click(editor, kPickIcon);
        // Needed when the picker never came up and the timer is still running; otherwise it has
        // been stopped already and this call merely fails.
        KillTimer(nullptr, timer);
        // Wine 8's picker cannot show its dialog: the user is told, and the
        // field stays as it was.
        if (pickerSeen) {
            // Compared without case, since the picker may spell the path differently from the
            // system folder's name.
            EXPECT_EQ(_stricmp(Text(editor, kImageField).c_str(), (shell + ",3").c_str()), 0)
                << Text(editor, kImageField);
        } else {
            ASSERT_EQ(boxes.Boxes().size(), 1u);
            EXPECT_NE(boxes.Boxes()[0].text.find("icon picker could not be shown"), std::string::npos);
            EXPECT_EQ(Text(editor, kImageField), shell + ",1");
        }
    }
    Click(editor, IDCANCEL);
}

}  // namespace

namespace {

// A file that cannot be replaced now stays exactly as it was, the user is
// told, and the editor stays open with the fields as they were typed; once
// the file is free, OK writes them.
TEST_F(IconEditorTest, AWriteThatFailsLeavesTheFileAndTheEditorAsTheyWere) {
    const std::string settings = std::string(kShelf) + "tuckrack.shelf1.icon1.command: C:\\apps\\a.exe\n";
    HWND panel = StartAndOpen(settings);
    ASSERT_NE(panel, nullptr);
    HWND editor = OpenEditor(panel, 0);
    ASSERT_NE(editor, nullptr);
    SetDlgItemTextA(editor, kTooltipField, "Ay");
    // Opened with no sharing, so until the handle is closed the plugin can neither open the file
    // nor replace it.
    HANDLE held = CreateFileA(ModuleSettings().c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(held, INVALID_HANDLE_VALUE);
    {
        // The catcher lives in this block alone, so the second OK further down runs without it.
        MessageBoxCatcher boxes;
        Click(editor, IDOK);
        ASSERT_EQ(boxes.Boxes().size(), 1u);
        EXPECT_EQ(boxes.Boxes()[0].caption, "Tuckrack");
        EXPECT_EQ(boxes.Boxes()[0].text.rfind("Error ", 0), 0u) << boxes.Boxes()[0].text;
    }
    // Released before the check, as the handle would refuse the test's own read too, and so that
    // the second OK can write.
    CloseHandle(held);
    EXPECT_EQ(ReadFileText(ModuleSettings()), settings);
    EXPECT_EQ(Editor(), editor) << "the editor stays open";
    EXPECT_EQ(Text(editor, kTooltipField), "Ay");
    EXPECT_EQ(FolderEntries(ModuleFolder()), (std::vector<std::string>{"Tuckrack.dll", "Tuckrack.rc"}));
    // Nothing is typed again: the text kept in the field is what gets written now.
    Click(editor, IDOK);
    EXPECT_EQ(Editor(), nullptr);
    // The new key comes after the icon's last line, which here is the end of the file.
    EXPECT_EQ(ReadFileText(ModuleSettings()), settings + "tuckrack.shelf1.icon1.tooltip: Ay\n");
    EXPECT_EQ(ToolText(panel, 0), "Ay");
}

}  // namespace

namespace {

// What the system's file dialog is answered with, from a timer that runs
// in its loop: the file typed into its name field, then Open. The timer
// answers at every tick while the dialog stands, since a dialog still
// setting itself up may let the first Open go unheard; the test stops it
// once the dialog is gone.
struct FileDialogAnswer {
    // Tells the file dialog from the editor, which is of the same window class but has the panel
    // as its owner.
    HWND owner = nullptr;
    std::string file;
    std::string caption;  // of the dialog, once it was seen
};
// Points at an answer on the test's stack while a Browse click runs and is null otherwise, so a
// late tick finds nothing to do.
FileDialogAnswer* fileAnswer = nullptr;

void CALLBACK AnswerFileDialog(HWND, UINT, UINT_PTR, DWORD) {
    if (!fileAnswer) return;
    for (HWND dialog : WindowsOfClass("#32770")) {
        if (GetWindow(dialog, GW_OWNER) != fileAnswer->owner || !IsWindowVisible(dialog)) continue;
        HWND name = GetDlgItem(dialog, edt1);
        if (!name) name = GetDlgItem(dialog, cmb13);
        if (!name) continue;
        char caption[64] = {};
        GetWindowTextA(dialog, caption, sizeof(caption));
        fileAnswer->caption = caption;
        SetWindowTextA(name, fileAnswer->file.c_str());
        SendMessageA(GetDlgItem(dialog, IDOK), BM_CLICK, 0, 0);
        return;
    }
}

TEST_F(IconEditorTest, BrowsePutsTheChosenFileInItsField) {
    const std::string tool = Folder() + "tool.exe";
    const std::string picture = Folder() + "picture.ico";
    // The file has to exist to be chosen, but it is not run, so two bytes will do.
    WriteFileText(tool, "MZ");
    ASSERT_TRUE(WriteBytes(picture, SolidIconFile({32}, 0x22CC22)));
    HWND panel = StartAndOpen(std::string(kShelf) + "tuckrack.shelf1.icon1.command: C:\\apps\\a.exe\n");
    ASSERT_NE(panel, nullptr);
    HWND editor = OpenEditor(panel, 0);
    ASSERT_NE(editor, nullptr);
    // A shortcut is followed to its target, as a dropped one is, and brings
    // its arguments and its description for the empty tooltip.
    const std::string shortcut = Folder() + "tool.lnk";
    {
        // The scope releases both interfaces before the dialog opens the saved shortcut.
        ComPtr<IShellLinkA> link;
        ASSERT_TRUE(SUCCEEDED(
            CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER, IID_IShellLinkA, link.Out())));
        ComPtr<IPersistFile> file;
        ASSERT_TRUE(link.QueryInterface(IID_IPersistFile, file));
        link->SetPath(tool.c_str());
        link->SetArguments("--go");
        link->SetDescription("The tool");
        // IPersistFile takes wide paths, while the rest of the test works in the system's code
        // page.
        wchar_t wide[MAX_PATH];
        MultiByteToWideChar(CP_ACP, 0, shortcut.c_str(), -1, wide, MAX_PATH);
        ASSERT_EQ(file->Save(wide, TRUE), S_OK);
    }
    // For the command the file chosen is the shortcut but the field must show its target; an image
    // is shown as chosen.
    const struct {
        int button, field;
        std::string file, shown;
        const char* caption;
    } cases[] = {
        {kBrowseCommand, kCommandField, shortcut, tool, "Command"},
        {kBrowseImage, kImageField, picture, picture, "Image"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.caption);
        FileDialogAnswer answer;
        answer.owner = editor;
        answer.file = c.file;
        // Set before the timer starts and cleared after it is stopped, as the answer lives for
        // just one pass of the loop.
        fileAnswer = &answer;
        const UINT_PTR timer = SetTimer(nullptr, 0, 50, AnswerFileDialog);
        Click(editor, c.button);
        KillTimer(nullptr, timer);
        fileAnswer = nullptr;
        EXPECT_EQ(answer.caption, c.caption) << "the dialog says what it is for";
        EXPECT_EQ(Text(editor, c.field), c.shown);
    }
    EXPECT_EQ(Text(editor, kParamsField), "--go");
    EXPECT_EQ(Text(editor, kTooltipField), "The tool");
    Click(editor, IDOK);
    // OK must write both browsed values, and for the command the target's path rather than the
    // shortcut's.
    EXPECT_EQ(FileValue(ModuleSettings(), "tuckrack.shelf1.icon1.command:"), tool);
    EXPECT_EQ(FileValue(ModuleSettings(), "tuckrack.shelf1.icon1.image:"), picture);
}

}  // namespace

namespace {

// The edit names its icon by place: when the icon moved, changed or went
// while the dialog was open, OK writes nothing to whatever icon is there
// now, and says so.
TEST_F(IconEditorTest, AnIconThatMovedOrWentMeanwhileGetsNothingWritten) {
    // Two icons, so that after the move another icon stands at the place the open editor was
    // opened for.
    const std::string settings = std::string(kShelf) + "tuckrack.shelf1.icon1.command: C:\\apps\\a.exe\n" +
                                 "tuckrack.shelf1.icon2.command: C:\\apps\\b.exe\n";
    const struct {
        const char* what;
        std::string meanwhile;  // a broadcast, or else the file written by hand
        const char* told;
    } cases[] = {
        {"moved", "@TuckrackIconMove 1 0 1", "changed or moved"},
        {"changed by hand", settings + "tuckrack.shelf1.icon1.params: -x\n", "changed or moved"},
        {"deleted", "@TuckrackIconDelete 1 1", "no longer in the settings file"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        HWND panel = StartAndOpen(settings);
        ASSERT_NE(panel, nullptr);
        // The deletion edits the last icon, position 1, so that its place is empty afterwards. The
        // other cases edit position 0, which then holds b.exe or the icon with its new parameters.
        HWND editor = OpenEditor(panel, c.meanwhile.find("Delete") != std::string::npos ? 1 : 0);
        ASSERT_NE(editor, nullptr);
        SetDlgItemTextA(editor, kTooltipField, "Edited");
        if (c.meanwhile[0] == '@')
            bbhost::Broadcast(c.meanwhile);
        else
            WriteFileText(ModuleSettings(), c.meanwhile);
        // Taken after the outside change and before OK, so it is that change that must survive.
        const std::string before = ReadFileText(ModuleSettings());
        // Without a real change in between, the comparison below would prove nothing.
        ASSERT_NE(before, settings);
        MessageBoxCatcher boxes;
        Click(editor, IDOK);
        ASSERT_EQ(boxes.Boxes().size(), 1u);
        EXPECT_NE(boxes.Boxes()[0].text.find(c.told), std::string::npos) << boxes.Boxes()[0].text;
        EXPECT_EQ(ReadFileText(ModuleSettings()), before) << "nothing written";
        // The editor closes here, unlike after a failed write, because the icon it was opened for
        // is no longer there as it was.
        EXPECT_EQ(Editor(), nullptr);
        End();
        Unload();
    }
}

}  // namespace

namespace {

// An edit is one change for Undo: the tab menu names it, and its Undo puts
// back the file byte for byte, which the panel shows at once.
TEST_F(IconEditorTest, TheTabMenusUndoTakesAnEditBackByteForByte) {
    // The shelf lines end in a line feed and the icon lines in a carriage return and a line feed,
    // so an Undo that evened out the line ends would not match.
    const std::string settings = std::string(kShelf) + "tuckrack.shelf1.icon1.command: C:\\apps\\a.exe\r\n" +
                                 "tuckrack.shelf1.icon2.command: C:\\apps\\b.exe\r\n" +
                                 "tuckrack.shelf1.icon2.params: -b\r\n";
    HWND panel = StartAndOpen(settings);
    ASSERT_NE(panel, nullptr);
    HWND editor = OpenEditor(panel, 1);
    ASSERT_NE(editor, nullptr);
    SetDlgItemTextA(editor, kTooltipField, "Bee");
    // The edit adds one line and removes another, and one Undo must take back both.
    SetDlgItemTextA(editor, kParamsField, "");
    Click(editor, IDOK);
    // Shows that the edit reached the file, so finding the old text later is the work of Undo.
    ASSERT_NE(ReadFileText(ModuleSettings()), settings);
    ASSERT_EQ(ToolText(panel, 1), "Bee");
    SendMessageA(Tab(), WM_NCRBUTTONUP, HTCAPTION, 0);
    ASSERT_TRUE(bbhost::ChooseMenuItem(bbhost::LastShownMenu(), "Undo Edit Icon")) << "the menu names the edit";
    EXPECT_EQ(ReadFileText(ModuleSettings()), settings);
    // With the tooltip key gone again, the text falls back to the file name of the command.
    EXPECT_EQ(ToolText(panel, 1), "b.exe") << "the panel shows the file as it was";
}

}  // namespace
