// A shelf's icon keys in a real settings file: loading, deleting with
// renumbering, dropped files and real shortcut files.
#include <objbase.h>
#include <shlobj.h>

#include <deque>
#include <map>
#include <random>

#include "Harness.h"
#include "core/Handles.h"
#include "core/PluginState.h"
#include "settings/ChangeJournal.h"
#include "settings/DroppedFiles.h"
#include "settings/SettingsDocument.h"
#include "settings/IconEntries.h"

namespace {

// Indexed by the numeric value of IconKeyName in the random walk below, so the order here has to
// follow that enumeration.
const char* const kKeyNames[] = {"command", "params", "image", "rollover", "tooltip"};

// One icon as the file holds it: the keys present, with their values.
using IconKeys = std::map<std::string, std::string>;

// The result ends in the colon without a blank: Key(1, 2, "tooltip") gives
// "tuckrack.shelf1.icon2.tooltip:". Callers add the space and the value themselves, which lets a
// test write a key with nothing at all behind it.
std::string Key(int shelf, int icon, const std::string& name) {
    return "tuckrack.shelf" + std::to_string(shelf) + ".icon" + std::to_string(icon) + "." + name + ":";
}

// Every "key value" line of the file whose key starts with prefix, in file order.
std::vector<std::pair<std::string, std::string>> LinesWithPrefix(const std::string& text, const std::string& prefix) {
    std::vector<std::pair<std::string, std::string>> lines;
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find('\n', start);
        // The last line may lack a line end; it then runs to the end of the text, and start = end
        // + 1 ends the loop.
        if (end == std::string::npos) end = text.size();
        std::string line = text.substr(start, end - start);
        // One CR before the LF belongs to the line end, so CRLF and LF files give the same values.
        // A CR elsewhere in the line stays in the value.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        // rfind with position 0 tests the very start of the line only, so a key glued behind
        // another byte is not taken as a key.
        if (line.rfind(prefix, 0) == 0) {
            // The first colon ends the key. Later ones belong to the value, as in "C:\a.exe".
            size_t colon = line.find(':');
            std::string value = line.substr(colon + 1);
            // One blank at most is the separator. "key:" and "key: " both read as an empty value,
            // while a second blank would count as part of the value.
            if (!value.empty() && value[0] == ' ') value.erase(0, 1);
            lines.emplace_back(line.substr(0, colon + 1), value);
        }
        start = end + 1;
    }
    return lines;
}

class IconEntries : public PluginTest {
protected:
    // COM has to be running on this thread before MakeShortcut can create a shell link object.
    void SetUp() override {
        PluginTest::SetUp();
        CoInitialize(nullptr);
        settings_ = ModuleSettings();
    }
    // Undoes SetUp in reverse: the loaded list goes first, then COM, then the base fixture.
    void TearDown() override {
        icons_.Clear();
        CoUninitialize();
        PluginTest::TearDown();
    }

    // Writes shelf 1's icons and, as a bystander, two icons of shelf 2.
    void WriteShelf(const std::vector<IconKeys>& icons) {
        // Ordinary settings lines without an icon number stand before the icons, so the icon keys
        // are not the first thing in the file.
        std::string text = "tuckrack.shelf1.x: 0\r\ntuckrack.shelf2.x: 0\r\n";
        // Position n in the vector becomes icon n + 1 in the file. The keys of one icon come out
        // in the map's alphabetical order: command, image, params, rollover, tooltip.
        for (size_t n = 0; n < icons.size(); ++n)
            for (const auto& key : icons[n]) text += Key(1, static_cast<int>(n) + 1, key.first) + " " + key.second + "\r\n";
        text += Key(2, 1, "command") + " C:\\other\\one.exe\r\n" + Key(2, 1, "tooltip") + " one\r\n" +
                Key(2, 2, "command") + " C:\\other\\two.exe\r\n";
        WriteFileText(ModuleSettings(), text);
    }

    // Shelf 1's icons as the file holds them, by icon number; fails on a key
    // outside the numbers 1..count or a key given twice.
    std::vector<IconKeys> ReadShelf() {
        // Icon n goes to index n - 1. A number missing in between leaves an empty map there, so a
        // gap in the numbering shows up as a difference when the result is compared with the
        // expected icons.
        std::vector<IconKeys> icons;
        for (const auto& line : LinesWithPrefix(ReadFileText(ModuleSettings()), "tuckrack.shelf1.icon")) {
            int icon = 0;
            char name[64] = {};
            // Two conversions must succeed, the number and the name. %63 leaves room for the
            // terminator in the 64 byte buffer.
            EXPECT_EQ(sscanf(line.first.c_str(), "tuckrack.shelf1.icon%d.%63[a-z]:", &icon, name), 2) << line.first;
            // A number that was not read stays 0 and is skipped here, as icon - 1 would be no
            // valid index. The upper limit keeps a wildly wrong number from growing the vector
            // without bound.
            if (icon < 1 || icon > 100000) continue;
            if (icons.size() < static_cast<size_t>(icon)) icons.resize(icon);
            EXPECT_EQ(icons[icon - 1].count(name), 0u) << "twice: " << line.first;
            icons[icon - 1][name] = line.second;
        }
        return icons;
    }

    // Shelf 2's lines joined into one string, to be compared before and after a change to shelf 1.
    // Line ends and the blank after the colon are dropped, so this compares keys, values and their
    // order, not bytes.
    std::string Bystanders() {
        std::string all;
        for (const auto& line : LinesWithPrefix(ReadFileText(ModuleSettings()), "tuckrack.shelf2"))
            all += line.first + line.second + "\n";
        return all;
    }

    // Saves a real shortcut file in the test folder through the shell's own COM object and returns
    // its path. A failed step is reported as a test failure, but the path is returned all the
    // same.
    std::string MakeShortcut(const std::string& name, const std::string& target, const std::string& args,
                             const std::string& description) {
        std::string path = Folder() + name;
        ComPtr<IShellLinkA> link;
        EXPECT_TRUE(SUCCEEDED(
            CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER, IID_IShellLinkA, link.Out())));
        ComPtr<IPersistFile> file;
        EXPECT_TRUE(link.QueryInterface(IID_IPersistFile, file));
        // Without the file interface there is nothing to save through, and the Save call below
        // would go through a null pointer.
        if (!file) return path;
        link->SetPath(target.c_str());
        link->SetArguments(args.c_str());
        link->SetDescription(description.c_str());
        // IPersistFile::Save takes a wide path, while the tests work with ANSI ones.
        wchar_t wide[MAX_PATH];
        MultiByteToWideChar(CP_ACP, 0, path.c_str(), -1, wide, MAX_PATH);
        EXPECT_EQ(file->Save(wide, TRUE), S_OK) << path;
        return path;
    }

    // Shelf 1's list as an open panel loads it.
    void Load() { iconCount_ = LoadIconList(settings_.c_str(), 1, icons_); }
    // The file with the journal, or without one.
    SettingsDocument Document(const std::string& path, ChangeJournal* journal = nullptr) {
        SettingsDocument document;
        document.path = path.c_str();
        document.journal = journal;
        return document;
    }
    // The position counts from 0. The count comes from the last Load, so a test has to load again
    // after changing the file and before deleting. The result is dropped; the tests that use this
    // look at the file instead.
    void Delete(int position) { DeleteIconKeys(Document(settings_, &journal_), 1, position, iconCount_); }
    // As the move command makes it: one change in the journal.
    EditResult Move(int from, int to) {
        // Both positions count from 0. The label given here is what LastLabel answers afterwards.
        return journal_.Edit(settings_.c_str(), "Move Icon", MoveIconEdit(1, from, to));
    }
    // The drop of one file as the tab and the panel make it, one change
    // remembered under label when given.
    void Drop(const std::string& path, const char* label = nullptr) {
        // A file that yields no icon ends the drop before the document is touched, so no settings
        // file comes into being either.
        NewIcon icon;
        if (!DroppedIcon(path.c_str(), icon)) return;
        Document(settings_, label ? &journal_ : nullptr).Change(label, [&icon](SettingsLines& lines) {
            return AddIconLines(lines, 1, {icon});
        });
    }
    // A real drop handle, as the tab and the panel take it, journalled.
    void DropOnShelf(const std::string& path) {
        // Only the settings path and the journal are filled in; the icon goes to shelf 1 of that
        // file, and the change can be taken back through journal_ like the others.
        PluginState plugin;
        CopyText(plugin.settingsPath, settings_.c_str());
        plugin.journal = &journal_;
        AddDroppedFiles(plugin, 1, 0, 0, reinterpret_cast<HDROP>(MakeDrop({path})));
    }

    std::string settings_;
    // One journal for the whole test, so changes made by Delete, Move, Drop and DropOnShelf lie in
    // one undo history.
    ChangeJournal journal_;
    IconList icons_;
    // The number of icons found by the last Load, not kept up to date by Delete, Move or Drop.
    int iconCount_ = 0;
};

// Builds an icon from its command and optional further keys. The command is set last, so it wins
// over a "command" among the further keys.
IconKeys Icon(const std::string& command, std::initializer_list<std::pair<const std::string, std::string>> more = {}) {
    IconKeys icon(more);
    icon["command"] = command;
    return icon;
}

// Writes a shelf, deletes one position and compares the keys of the remaining icons exactly, so a
// value left over from the old holder of a number fails as surely as a lost one.
TEST_F(IconEntries, DeletingRenumbersTheIconsBehindWithExactlyTheirKeys) {
    const IconKeys a = Icon("C:\\a.exe", {{"tooltip", "Alpha"}, {"params", "-a"}});
    const IconKeys b = Icon("C:\\b.exe", {{"image", "shell32.dll,3"}, {"rollover", "r.ico"}});
    const IconKeys c = Icon("C:\\c.exe");
    const IconKeys d = Icon("", {{"tooltip", "Empty command"}});
    struct Case {
        std::string what;
        std::vector<IconKeys> before;
        int position;
        std::vector<IconKeys> after;
    };
    // Positions count from 0 while the file counts from 1: position 1 of a, b, c, d is icon2, and
    // afterwards c is icon2 and d is icon3.
    std::vector<Case> cases = {
        {"only icon", {a}, 0, {}},
        {"last of four", {a, b, c, d}, 3, {a, b, c}},
        {"2 of four", {a, b, c, d}, 1, {a, c, d}},
        {"first of four", {a, b, c, d}, 0, {b, c, d}},
        {"empty command moves as well", {a, d, c}, 0, {d, c}},
    };
    // Icon 2 holds an optional key that icon 3 lacks: after deleting icon 1,
    // the new icon 2 (the old icon 3) must not keep the old icon 2's value.
    for (const char* name : {"params", "image", "rollover", "tooltip"})
        cases.push_back({std::string("1 of three, only icon 2 has ") + name,
                         {Icon("C:\\x\\one.exe"), Icon("C:\\x\\two.exe", {{name, "two's"}}), Icon("C:\\x\\three.exe")},
                         0,
                         {Icon("C:\\x\\two.exe", {{name, "two's"}}), Icon("C:\\x\\three.exe")}});
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        WriteShelf(c.before);
        // Taken after WriteShelf and before the delete, as the delete under test must leave shelf
        // 2 alone.
        std::string bystanders = Bystanders();
        Load();
        ASSERT_EQ(iconCount_, static_cast<int>(c.before.size()));
        Delete(c.position);
        EXPECT_EQ(ReadShelf(), c.after);
        EXPECT_EQ(Bystanders(), bystanders);
        // Loading again checks that the loader finds the renumbered icons as one unbroken list,
        // beyond the file text being right.
        Load();
        EXPECT_EQ(iconCount_, static_cast<int>(c.after.size()));
    }
    // The new icon 2 of the last case shows its own file name as tooltip.
    EXPECT_STREQ(icons_.At(1)->tooltip, "three.exe");
}

// The file is first written with icon 3's key glued to a 0x1A byte, then with a line end between
// them. After that a delete is compared byte for byte, so anything that stops at 0x1A or NUL, or
// splits at a lone CR, shows up.
TEST_F(IconEntries, CtrlZNulAndCrAreOrdinaryBytesToTheCountAndTheDelete) {
    using namespace std::string_literals;
    // The s suffix matters: it makes strings of known length, so the NUL before "junk" is kept
    // instead of ending the literal.
    const std::string head = "tuckrack.shelf1.x: 0\n\x1a\n"s + Key(1, 1, "command") + " C:\\a.exe\n" + "\0junk\r\n"s;
    // Ends in 0x1A without a line end. What is appended next therefore starts in the middle of a
    // line, unless a "\n" is put in between.
    const std::string middle = Key(2, 1, "command") + " C:\\other.exe\rnot a line end\n" +
                               "tuckrack.shelf2.iconSize: 48\r\n\x1a";
    // The file's last line has no line end, and the delete must not add one.
    const std::string tail = "\n"s + "last: \x1a";
    WriteFileText(ModuleSettings(), head + Key(1, 2, "command") + " C:\\b.exe\n" + Key(1, 2, "tooltip") + " B\n" +
                                        middle + Key(1, 3, "command") + " C:\\c.exe" + tail);
    Load();
    ASSERT_EQ(iconCount_, 2) << "a key behind 0x1A on its own line is seen; one glued to it is not";
    WriteFileText(ModuleSettings(), head + Key(1, 2, "command") + " C:\\b.exe\n" + Key(1, 2, "tooltip") + " B\n" +
                                        middle + "\n" + Key(1, 3, "command") + " C:\\c.exe" + tail);
    Load();
    ASSERT_EQ(iconCount_, 3);
    EXPECT_EQ(DeleteIconKeys(Document(ModuleSettings()), 1, 1, iconCount_), EditResult::Written);
    // Position 1 is icon 2: its two lines vanish, icon 3's command becomes icon 2's, and the bytes
    // around them stay the same, mixed line ends included.
    EXPECT_EQ(ReadFileText(ModuleSettings()), head + middle + "\n" + Key(1, 2, "command") + " C:\\c.exe" + tail);
    Load();
    EXPECT_EQ(iconCount_, 2);
}

// Held open by another program, the file either takes the whole delete or
// stays exactly as it was, and the answer says which.
TEST_F(IconEntries, ADeleteOfAHeldFileIsWholeOrNothing) {
    const std::vector<IconKeys> before = {Icon("C:\\a.exe", {{"tooltip", "TA"}}), Icon("C:\\b.exe", {{"tooltip", "TB"}}),
                                          Icon("C:\\c.exe"), Icon("C:\\d.exe")};
    const std::vector<IconKeys> after = {Icon("C:\\a.exe", {{"tooltip", "TA"}}), Icon("C:\\c.exe"), Icon("C:\\d.exe")};
    // The flags say what the holder lets others do, from nothing at all (0) to reading, writing
    // and deleting together. Which of them let the delete through is left open; the test fixes
    // only what must hold in either case.
    for (DWORD sharing : {DWORD{0}, DWORD{FILE_SHARE_READ}, DWORD{FILE_SHARE_READ | FILE_SHARE_WRITE},
                          DWORD{FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE}, DWORD{FILE_SHARE_DELETE}}) {
        SCOPED_TRACE(sharing);
        WriteShelf(before);
        const std::string bytes = ReadFileText(ModuleSettings());
        Load();
        HANDLE held = CreateFileA(ModuleSettings().c_str(), GENERIC_READ, sharing, nullptr, OPEN_EXISTING, 0, nullptr);
        ASSERT_NE(held, INVALID_HANDLE_VALUE);
        // Starts at 0, so a value other than 0 after a failure must have come from the call.
        unsigned long error = 0;
        EditResult result = DeleteIconKeys(Document(ModuleSettings()), 1, 1, iconCount_, &error);
        // Closed before the file is read again, as a holder that shares nothing would keep the
        // checks below from opening it.
        CloseHandle(held);
        if (result == EditResult::Failed) {
            EXPECT_EQ(ReadFileText(ModuleSettings()), bytes);
            EXPECT_NE(error, 0u);
        } else {
            EXPECT_EQ(result, EditResult::Written);
            EXPECT_EQ(ReadShelf(), after);
        }
        // Holds for success and failure alike: the settings file is the one entry left in the
        // folder.
        EXPECT_EQ(FolderEntries(ModuleFolder()), std::vector<std::string>{"Tuckrack.rc"}) << "no temporary file left";
    }
}

TEST_F(IconEntries, DeletingOutsideTheListChangesNothing) {
    WriteShelf({Icon("C:\\a.exe"), Icon("C:\\b.exe")});
    Load();
    std::string before = ReadFileText(ModuleSettings());
    // With two icons the valid positions are 0 and 1, so 2 is the first one behind the end. The
    // far values would show arithmetic done on a position before it is checked.
    for (int position : {-1, 2, 3, -100, 1 << 30}) {
        Delete(position);
        EXPECT_EQ(ReadFileText(ModuleSettings()), before) << position;
    }
}

TEST_F(IconEntries, EntriesFillImageAndTooltipFromTheCommand) {
    const struct {
        const char* command;
        const char* image;
        const char* tooltip;
        const char* expectedImage;
        const char* expectedTooltip;
    } cases[] = {
        {"C:\\Tools\\app.exe", "", "", "C:\\Tools\\app.exe", "app.exe"},
        {"notepad.exe", "", "", "notepad.exe", "notepad.exe"},
        {"C:\\Folder\\", "", "", "C:\\Folder\\", ""},
        {"", "", "", "", ""},
        {"C:\\a.exe", "shell32.dll,4", "Mine", "shell32.dll,4", "Mine"},
    };
    for (const auto& c : cases) {
        // An empty image takes the whole command, and an empty tooltip takes what follows the last
        // backslash: "C:\Tools\app.exe" gives "app.exe", "C:\Folder\" gives nothing, and
        // "notepad.exe" stays whole. Given values are kept, and params and rollover pass through
        // unchanged.
        IconEntry entry(c.command, "p", c.image, "r", c.tooltip);
        EXPECT_STREQ(entry.image, c.expectedImage) << c.command;
        EXPECT_STREQ(entry.tooltip, c.expectedTooltip) << c.command;
        EXPECT_STREQ(entry.params, "p");
        EXPECT_STREQ(entry.rollover, "r");
    }
}

TEST_F(IconEntries, LoadingHandEditedFilesFollowsTheNumbering) {
    // Far longer than an entry can hold, to see that values are cut and still terminated.
    const std::string huge(100000, 'h');
    WriteFileText(ModuleSettings(),
                  Key(1, 1, "command") + "\n" +                                  // empty value counts
                  Key(1, 2, "command") + " C:\\first.exe\n" + Key(1, 2, "command") + " C:\\second.exe\n" +
                  Key(1, 3, "command") + " C:\\" + huge + "\n" + Key(1, 3, "tooltip") + " " + huge + "\n" +
                  Key(1, 5, "command") + " C:\\after-the-gap.exe\n");
    Load();
    ASSERT_EQ(iconCount_, 3) << "the gap at 4 ends the list";
    EXPECT_STREQ(icons_.At(0)->command, "");
    EXPECT_STREQ(icons_.At(1)->command, "C:\\first.exe") << "a duplicated key: the first line counts";
    const IconEntry* longOne = icons_.At(2);
    // 259 characters and the terminator make MAX_PATH, 260.
    EXPECT_EQ(strlen(longOne->command), 259u);
    EXPECT_EQ(strlen(longOne->tooltip), 259u);
    // No image key was written for this icon, so its image comes from the long command and is cut
    // to the same length.
    EXPECT_EQ(strlen(longOne->image), 259u);
    // Asking for the entry just behind the last one gives null.
    EXPECT_EQ(icons_.At(3), nullptr);
}

TEST_F(IconEntries, LoadsTenThousandIcons) {
    std::string text;
    for (int n = 1; n <= 10000; ++n) text += Key(1, n, "command") + " C:\\apps\\app" + std::to_string(n) + ".exe\n";
    WriteFileText(ModuleSettings(), text);
    Load();
    ASSERT_EQ(iconCount_, 10000);
    // No tooltip was written, so the last icon shows its file name, which also proves that
    // position 9999 is icon 10000.
    EXPECT_STREQ(icons_.At(9999)->tooltip, "app10000.exe");
    // Walks the chain itself, so the count that Load returned is checked against the entries
    // really linked.
    int entries = 0;
    for (const IconEntry* e = icons_.head; e; e = e->next) ++entries;
    EXPECT_EQ(entries, 10000);
}

TEST_F(IconEntries, DroppedFilesAndShortcuts) {
    // The shortcuts below point to a file that exists.
    std::string target = Folder() + "target.exe";
    WriteFileText(target, "MZ");
    // A shortcut yields command, params and tooltip, the last two even when empty; another file
    // yields its own path as command alone. The ending is compared without regard to case, and
    // only a final .lnk makes a shortcut. A line break in a description becomes a blank, as it
    // would otherwise start a new line in the settings file.
    const struct {
        const char* what;
        std::string dropped;
        std::vector<std::pair<std::string, std::string>> written;  // in write order
    } cases[] = {
        {"shortcut", MakeShortcut("full.lnk", target, "-x \"y z\"", "Target tool"),
         {{"command", target}, {"params", "-x \"y z\""}, {"tooltip", "Target tool"}}},
        {"shortcut in capitals", MakeShortcut("CAPS.LNK", target, "", ""),
         {{"command", target}, {"params", ""}, {"tooltip", ""}}},
        {"a line break in a description stays on its line", MakeShortcut("lines.lnk", target, "", "one\ntwo"),
         {{"command", target}, {"params", ""}, {"tooltip", "one two"}}},
        {".lnk before another extension", Folder() + "a.lnk.txt", {{"command", Folder() + "a.lnk.txt"}}},
        {"no dot at all", "C:\\Tools\\make", {{"command", "C:\\Tools\\make"}}},
    };
    // In the order of IconKeyName, whose value is used as the index below.
    const char* const names[] = {"command", "params", "image", "rollover", "tooltip"};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        NewIcon icon;
        ASSERT_TRUE(DroppedIcon(c.dropped.c_str(), icon));
        // Has to stop the test when the sizes differ, as the loop below indexes both lists with
        // the same n.
        ASSERT_EQ(icon.size(), c.written.size());
        for (size_t n = 0; n < icon.size(); ++n) {
            EXPECT_EQ(names[static_cast<int>(icon[n].name)], c.written[n].first);
            EXPECT_EQ(icon[n].value, c.written[n].second);
        }
        // Without a label the drop is not journalled. The icons pile up on shelf 1, one for each
        // case, which the count after the loop relies on.
        Drop(c.dropped);
    }
    Load();
    EXPECT_EQ(iconCount_, 5);
    EXPECT_STREQ(icons_.At(1)->tooltip, "target.exe") << "an empty description shows the target's name";
}

// Covers a .lnk with foreign content, an empty one and one that does not exist.
TEST_F(IconEntries, ShortcutsThatCannotBeResolvedWriteNothing) {
    std::string fake = Folder() + "fake.lnk";
    WriteFileText(fake, "this is not a shortcut");
    std::string empty = Folder() + "empty.lnk";
    WriteFileText(empty, "");
    for (const std::string& path : {fake, empty, Folder() + "missing.lnk"}) {
        NewIcon icon;
        EXPECT_FALSE(DroppedIcon(path.c_str(), icon)) << path;
        Drop(path);
    }
    // This test writes no settings file itself, so one found here could only come from a drop.
    EXPECT_FALSE(PathExists(ModuleSettings()));
}

// A few hundred drops, deletes, moves, edits and undos, the file compared
// after every step with what the icons must be; some drops come as a real
// drop handle, as on a tab, the others are one file's drop edit,
// remembered as a drop. Some drops, moves and edits are taken
// back at once; besides, an undo step takes back whatever change is last,
// and each undo must give back the model and the exact bytes from before
// that change, for as many changes as the journal keeps.
TEST_F(IconEntries, DropsDeletesMovesEditsAndUndosKeepTheFileEqualToTheModel) {
    // The fixed seed gives the same walk on each run. Plain remainders are used instead of the
    // library's distributions, whose results may differ between implementations, so a failing step
    // number can be reproduced.
    std::mt19937 random(20261218);
    std::vector<IconKeys> model = {Icon("C:\\m\\0.exe", {{"tooltip", "zero"}, {"params", "-0"}}),
                                   Icon("C:\\m\\1.exe", {{"image", "shell32.dll,1"}}), Icon("C:\\m\\2.exe"),
                                   Icon("C:\\m\\3.exe", {{"rollover", "3.ico"}, {"tooltip", "three"}})};
    WriteShelf(model);
    const std::string bystanders = Bystanders();
    std::string target = Folder() + "tool.exe";
    WriteFileText(target, "MZ");
    const std::string withArgs = MakeShortcut("args.lnk", target, "--go", "Tool");
    // Its params and tooltip are empty, which brings empty optional keys into the file for the
    // edits and deletes to deal with.
    const std::string bare = MakeShortcut("bare.lnk", target, "", "");
    // What the journal can take back, newest last.
    struct Change {
        std::vector<IconKeys> model;
        std::string bytes;
        std::string label;
    };
    // Mirrors the journal's history. Both must drop their oldest entry at the same moment, or the
    // labels and bytes compared later no longer belong together.
    std::deque<Change> undoable;
    // A change taken back at once still pushed the oldest out of a full journal.
    auto takenBackAtOnce = [&undoable] {
        // With a full history of kDepth changes, a new one pushes out the oldest and the undo
        // removes the new one again, leaving kDepth - 1. A history that is not yet full ends up as
        // it was.
        if (undoable.size() == ChangeJournal::kDepth) undoable.pop_front();
    };
    int undos = 0;

    Load();
    for (int step = 0; step < 450; ++step) {
        SCOPED_TRACE("step " + std::to_string(step));
        // 0 and 1 drop through a handle, 2 to 5 drop by the edit, 6 to 9 delete, 10 to 12 move, 13
        // to 15 edit and 16 or 17 undo. On an empty shelf 2 to 15 all become plain drops, so the
        // walk cannot get stuck there.
        int choice = static_cast<int>(random() % 18);
        int count = static_cast<int>(model.size());
        const std::vector<IconKeys> was = model;
        const std::string bytes = ReadFileText(ModuleSettings());
        // The label of the change this step leaves in the journal, if any.
        std::string recorded;
        // The label stays empty in this branch, so an undo is not itself put into the history.
        if (choice >= 16) {
            ASSERT_EQ(journal_.LastLabel(), undoable.empty() ? "" : undoable.back().label);
            const UndoResult result = journal_.Undo(settings_.c_str());
            if (undoable.empty()) {
                ASSERT_EQ(result, UndoResult::Nothing);
                ASSERT_EQ(ReadFileText(ModuleSettings()), bytes) << "nothing to undo writes nothing";
            } else {
                ASSERT_EQ(result, UndoResult::Undone);
                ASSERT_EQ(ReadFileText(ModuleSettings()), undoable.back().bytes) << "byte for byte";
                // The model goes back to its own snapshot rather than being read from the file, so
                // the check at the end of the step still compares two independent sources.
                model = undoable.back().model;
                undoable.pop_back();
                ++undos;
            }
        } else if (choice >= 13 && count > 0) {
            // Some of the four keys the editor writes, now and then of an
            // icon that is not there; an emptied optional key goes.
            const int position = static_cast<int>(random() % (count + 1));
            const std::string tag = std::to_string(step);
            const std::vector<IconValue> offered = {
                {IconKeyName::Command, "C:\\edited\\" + tag + ".exe"},
                {IconKeyName::Params, random() % 2 ? "" : "-e " + tag},
                {IconKeyName::Image, random() % 2 ? "" : "shell32.dll," + std::to_string(step % 7)},
                {IconKeyName::Tooltip, random() % 2 ? "" : "Edited " + tag},
            };
            // May stay empty, in which case the edit has to answer Unchanged.
            std::vector<IconValue> values;
            for (const IconValue& value : offered)
                if (random() % 2) values.push_back(value);
            const EditResult result = EditIconKeys(Document(settings_, &journal_), 1, position, values);
            // Makes the same change to the model. A position equal to count names no icon and
            // changes nothing.
            for (const IconValue& value : values) {
                if (position >= count) break;
                const std::string name = kKeyNames[static_cast<int>(value.name)];
                if (value.value.empty() && value.name != IconKeyName::Command)
                    model[position].erase(name);
                else
                    model[position][name] = value.value;
            }
            // Comparing the models also covers edits without effect, such as erasing a key that is
            // not there. Erasing a key present with an empty value, as bare.lnk leaves it, does
            // count as a change.
            ASSERT_EQ(result, model == was ? EditResult::Unchanged : EditResult::Written);
            if (result == EditResult::Written && choice == 15) {
                ASSERT_EQ(journal_.LastLabel(), "Edit Icon");
                takenBackAtOnce();
                ASSERT_EQ(journal_.Undo(settings_.c_str()), UndoResult::Undone);
                ASSERT_EQ(ReadFileText(ModuleSettings()), bytes) << "the edit taken back byte for byte";
                model = was;
            } else if (result == EditResult::Written) {
                recorded = change_label::kEditIcon;
            }
        } else if (choice < 2) {
            // As on a tab or a panel: one change in the journal, which takes it back.
            std::string path = "C:\\dropped\\shelf" + std::to_string(step) + (choice % 2 ? ".txt" : "");
            DropOnShelf(path);
            ASSERT_EQ(journal_.LastLabel(), "Drop");
            // Such a step leaves the model alone and records nothing, so the check at the end
            // expects the old icons.
            if (step % 5 == 0) {
                takenBackAtOnce();
                ASSERT_EQ(journal_.Undo(settings_.c_str()), UndoResult::Undone);
                ASSERT_EQ(ReadFileText(ModuleSettings()), bytes) << "the drop taken back byte for byte";
            } else {
                model.push_back(Icon(path));
                recorded = change_label::kDrop;
            }
        } else if (choice < 6 || count == 0) {
            // 4 drops the shortcut with arguments, 5 the bare one. On an empty shelf this branch
            // also takes higher choices, and all of them drop a plain path.
            const bool shortcut = choice >= 4 && count > 0, args = choice == 4;
            std::string path = "C:\\dropped\\file" + std::to_string(step) + (choice % 2 ? ".txt" : "");
            Drop(shortcut ? (args ? withArgs : bare) : path, change_label::kDrop);
            if (shortcut)
                model.push_back(Icon(target, {{"params", args ? "--go" : ""}, {"tooltip", args ? "Tool" : ""}}));
            else
                model.push_back(Icon(path));
            recorded = change_label::kDrop;
        } else if (choice >= 10 && choice < 13) {
            // Now and then out of range, or onto itself: nothing changes then.
            int from = static_cast<int>(random() % (count + 2)) - 1;
            int to = static_cast<int>(random() % (count + 2)) - 1;
            const bool moves = from >= 0 && from < count && to >= 0 && to < count && from != to;
            ASSERT_EQ(Move(from, to), moves ? EditResult::Written : EditResult::Unchanged);
            if (moves && step % 4 == 0) {
                ASSERT_EQ(journal_.LastLabel(), "Move Icon");
                takenBackAtOnce();
                ASSERT_EQ(journal_.Undo(settings_.c_str()), UndoResult::Undone);
                ASSERT_EQ(ReadFileText(ModuleSettings()), bytes) << "the move taken back byte for byte";
            } else if (moves) {
                // The target is the position the icon has afterwards: moving 0 to 2 in A, B, C, D
                // leaves B, C, D after the erase and gives B, C, A, D. The copy is needed because
                // the erase destroys the original.
                IconKeys moved = model[from];
                model.erase(model.begin() + from);
                model.insert(model.begin() + to, moved);
                recorded = change_label::kMoveIcon;
            }
        } else {
            int position = static_cast<int>(random() % (count + 2)) - 1;
            Delete(position);
            if (position >= 0 && position < count) {
                // Icons in front of the deleted one are not rewritten and keep their empty keys,
                // so the cleaning below starts at position. Deleting the last icon therefore
                // cleans nothing.
                model.erase(model.begin() + position);
                // Moved icons lose their empty optional keys.
                for (int n = position; n < static_cast<int>(model.size()); ++n)
                    for (auto key = model[n].begin(); key != model[n].end();)
                        key = key->first != "command" && key->second.empty() ? model[n].erase(key) : std::next(key);
                recorded = change_label::kDeleteIcon;
            }
        }
        if (!recorded.empty()) {
            // Stores the state from before the step, which is what an undo must bring back.
            undoable.push_back({was, bytes, recorded});
            if (undoable.size() > ChangeJournal::kDepth) undoable.pop_front();
        }
        // Also renews iconCount_, which the next step's Delete passes on.
        Load();
        ASSERT_EQ(ReadShelf(), model);
        ASSERT_EQ(Bystanders(), bystanders);
        ASSERT_EQ(iconCount_, static_cast<int>(model.size()));
        ASSERT_EQ(journal_.CanUndo(), !undoable.empty());
    }
    // Guards the test itself: a walk that hardly ever undid a change would pass without proving
    // much.
    EXPECT_GT(undos, 20) << "the walk took many changes back";
}

}  // namespace
