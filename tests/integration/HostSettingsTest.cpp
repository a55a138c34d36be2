// The stand-in host's settings files, tokenizer and menu model, which every
// plugin test relies on.
#include "Harness.h"

namespace {

using HostFiles = PluginTest;

TEST_F(HostFiles, KeysMatchWithoutCaseAtTheStartOfALine) {
    std::string path = HostFolder() + "a.rc";
    // Holds the awkward cases together: an indented key, one key in two spellings, blanks around
    // values, both line ends and a short colour.
    WriteFileText(path, "  indented.key: 1\nSome.Key: 42\nsome.key: 7\nflag:   TRUE  \ncolor: #0a0B0c\nshort: #abc\n"
                        "text:  hello world \r\n");
    EXPECT_EQ(ReadInt(path.c_str(), "some.key:", -1), 42) << "first line of the key, any case";
    EXPECT_EQ(ReadInt(path.c_str(), "indented.key:", -1), -1) << "only at the start of a line";
    EXPECT_TRUE(ReadBool(path.c_str(), "flag:", false));
    EXPECT_FALSE(ReadBool(path.c_str(), "text:", false)) << "not a boolean: default";
    EXPECT_EQ(ReadColor(path.c_str(), "color:", "#000000"), RGB(0x0a, 0x0b, 0x0c));
    // Each digit of the short form is doubled: #abc reads as #aabbcc.
    EXPECT_EQ(ReadColor(path.c_str(), "short:", "#000000"), RGB(0xaa, 0xbb, 0xcc));
    EXPECT_EQ(ReadColor(path.c_str(), "missing:", "#FFFFFF"), RGB(255, 255, 255));
    // A value that is no colour gives the default, just as a missing key does.
    EXPECT_EQ(ReadColor(path.c_str(), "text:", "#102030"), RGB(0x10, 0x20, 0x30));
    // The blanks around the value and the carriage return are cut off; the blank between the words
    // stays.
    EXPECT_STREQ(ReadString(path.c_str(), "text:", ""), "hello world");
    EXPECT_STREQ(ReadString(path.c_str(), "missing:", "fallback"), "fallback");
    EXPECT_EQ(ReadInt((HostFolder() + "none.rc").c_str(), "x:", 5), 5);
}

TEST_F(HostFiles, WritesReplaceTheFirstLineOrAppendAndAreOnDiskAtOnce) {
    std::string path = HostFolder() + "w.rc";
    WriteInt(path.c_str(), "a.key:", 1);
    EXPECT_EQ(ReadFileText(path), "a.key: 1\r\n") << "a new file";
    // The last line has no line end, so the first append must end that line before it adds its
    // own.
    WriteFileText(path, "# comment\nA.KEY: 5\na.key: 6\nlast: x");
    WriteInt(path.c_str(), "a.key:", 9);
    WriteBool(path.c_str(), "b.key:", true);
    WriteString(path.c_str(), "c.key:", "two\r\nlines");
    // The carriage return and the line feed each become a blank, hence the two blanks in the last
    // value. The second a.key line stays as it was.
    EXPECT_EQ(ReadFileText(path), "# comment\na.key: 9\na.key: 6\nlast: x\nb.key: true\nc.key: two  lines\n")
        << "the first line is replaced with the key as passed; appends follow the file's line ends; a value "
           "never breaks its line";
    EXPECT_EQ(ReadInt(path.c_str(), "a.key:", 0), 9) << "reads see the write";
    EXPECT_EQ(FolderEntries(HostFolder()), std::vector<std::string>{"w.rc"}) << "no temporary file left";
}

TEST_F(HostFiles, ReadsNoticeAChangeMadeBehindTheHostsBack) {
    std::string path = HostFolder() + "c.rc";
    WriteFileText(path, "n: 1\n");
    EXPECT_EQ(ReadInt(path.c_str(), "n:", 0), 1);
    // The file grows from 5 bytes to 6, so the change shows in its size even where the two write
    // times are equal.
    WriteFileText(path, "n: 22\n");
    EXPECT_EQ(ReadInt(path.c_str(), "n:", 0), 22);
}

TEST_F(HostFiles, TokenizerSplitsTwoWordsAndTheRestWithinItsBuffers) {
    char word[4096], number[4096], rest[4096];
    char* buffers[] = {word, number};
    // Two words fill the two buffers and the rest keeps its trailing blanks; the result is the
    // number of words stored.
    EXPECT_EQ(BBTokenize("  @TuckrackIconDelete 2 5 more  ", buffers, 2, rest), 2);
    EXPECT_STREQ(word, "@TuckrackIconDelete");
    EXPECT_STREQ(number, "2");
    EXPECT_STREQ(rest, "5 more  ");
    // The buffers still hold the words of the call before, so the unused ones must be emptied, not
    // just left.
    EXPECT_EQ(BBTokenize("@Only", buffers, 2, rest), 1);
    EXPECT_STREQ(number, "");
    EXPECT_STREQ(rest, "");
    EXPECT_EQ(BBTokenize("\"quoted word\" 3", buffers, 2, rest), 2);
    EXPECT_STREQ(word, "quoted word");
    EXPECT_EQ(BBTokenize("", buffers, 2, rest), 0);

    std::string huge(10000, 'w');
    std::string text = huge + " " + huge + " " + huge;
    // Guard bytes behind each buffer show any write past 4096.
    struct Guarded {
        char text[4096];
        char guard[64];
    } a, b, c;
    // The text part is filled too, so a length of 4095 proves that a terminator was written in the
    // last of the 4096 bytes. Each of the 10000-letter words, and the rest, is cut to that.
    memset(&a, 'G', sizeof(a)), memset(&b, 'G', sizeof(b)), memset(&c, 'G', sizeof(c));
    char* guarded[] = {a.text, b.text};
    EXPECT_EQ(BBTokenize(text.c_str(), guarded, 2, c.text), 2);
    for (const Guarded* g : {&a, &b, &c}) {
        EXPECT_EQ(strlen(g->text), 4095u);
        EXPECT_EQ(std::string(g->guard, sizeof(g->guard)), std::string(sizeof(g->guard), 'G'));
    }
}

TEST_F(HostFiles, MenusAreAModelReleasedWithTheirSubmenus) {
    // The count is compared with its value at the start, so menus that exist already do not
    // matter.
    size_t before = bbhost::LiveMenuCount();
    Menu* main = MakeMenu("Main");
    Menu* sub = MakeMenu("Sub");
    MakeMenuItem(sub, "Inner", "@Inner 1", true);
    MakeSubmenu(main, sub, "Sub title");
    MakeMenuItem(main, "Outer", "@Outer 1", false);
    ShowMenu(main);
    EXPECT_EQ(bbhost::LastShownMenu(), main);
    EXPECT_EQ(bbhost::LiveMenuCount(), before + 2);
    auto items = bbhost::MenuItems(main);
    ASSERT_EQ(items.size(), 2u);
    EXPECT_EQ(items[0].label, "Sub title");
    EXPECT_EQ(items[0].submenu, sub);
    EXPECT_EQ(items[1].command, "@Outer 1");
    EXPECT_TRUE(bbhost::MenuItems(sub)[0].checked);
    // The choice is made on the main menu but the label is in the submenu, so the search must go
    // down into it; choosing broadcasts the item's command.
    EXPECT_TRUE(bbhost::ChooseMenuItem(main, "Inner"));
    EXPECT_EQ(bbhost::GetRecords().broadcasts, std::vector<std::string>{"@Inner 1"});
    EXPECT_FALSE(bbhost::ChooseMenuItem(main, "Nothing"));
    // Releasing the main menu takes the attached submenu with it, so the submenu must not be
    // released by itself.
    DelMenu(main);
    EXPECT_EQ(bbhost::LiveMenuCount(), before);
    EXPECT_EQ(bbhost::LastShownMenu(), nullptr);
    DelMenu(main);  // a second release is harmless
}

TEST_F(HostFiles, ACacheIsRevalidatedByTimeEvenWhenTheSizeStays) {
    std::string path = HostFolder() + "t.rc";
    WriteFileText(path, "n: 1\n");
    EXPECT_EQ(ReadInt(path.c_str(), "n:", 0), 1);
    WriteFileText(path, "n: 2\n");
    // The same size, and a last-write time surely other than the first's.
    HANDLE file = CreateFileA(path.c_str(), FILE_WRITE_ATTRIBUTES, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                              OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(file, INVALID_HANDLE_VALUE);
    FILETIME later;
    GetSystemTimeAsFileTime(&later);
    // One step of the high word is 2^32 units of 100 nanoseconds, about seven minutes, far more
    // than any rounding of file times.
    later.dwHighDateTime += 1;
    EXPECT_TRUE(SetFileTime(file, nullptr, nullptr, &later));
    CloseHandle(file);
    EXPECT_EQ(ReadInt(path.c_str(), "n:", 0), 2);
}

TEST_F(HostFiles, InPlaceWritesRewriteTheFileItselfWhereSharingAllows) {
    std::string path = HostFolder() + "p.rc";
    WriteFileText(path, "a: 1\nb: 2\n");
    bbhost::SetWritesInPlace(true);
    const struct {
        // How the test's own handle shares the file. Windows refuses a writer unless the handles
        // already open share writing, so just the first row lets the host's write through.
        DWORD sharing;
        bool written;
    } cases[] = {{FILE_SHARE_READ | FILE_SHARE_WRITE, true}, {FILE_SHARE_READ, false}, {0, false}};
    int value = 10;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.sharing);
        std::string before = ReadFileText(path);
        HANDLE held = CreateFileA(path.c_str(), GENERIC_READ, c.sharing, nullptr, OPEN_EXISTING, 0, nullptr);
        ASSERT_NE(held, INVALID_HANDLE_VALUE);
        // The number goes up on every pass, 11 to 13, so a write that should have been refused
        // would show in the file.
        WriteInt(path.c_str(), "a:", ++value);
        // Closed before the file is read back, because a handle that shares nothing would keep the
        // test's own read out as well.
        CloseHandle(held);
        EXPECT_EQ(ReadFileText(path), c.written ? "a: " + std::to_string(value) + "\nb: 2\n" : before);
    }
    EXPECT_EQ(FolderEntries(HostFolder()), std::vector<std::string>{"p.rc"});
}

TEST_F(HostFiles, AFileThatCannotBeReadIsNeverReplacedByOneLine) {
    std::string path = HostFolder() + "r.rc";
    WriteFileText(path, "a: 1\nb: 2\n");
    // Reading is refused but replacing the file is not. A host that took the unreadable file for
    // an empty one could put a lone "c: 3" in its place.
    HANDLE held = CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_DELETE, nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(held, INVALID_HANDLE_VALUE);
    WriteInt(path.c_str(), "c:", 3);
    CloseHandle(held);
    EXPECT_EQ(ReadFileText(path), "a: 1\nb: 2\n");
    // A folder under a settings file's name cannot be opened as a file; the write must fail and
    // leave nothing inside it.
    ASSERT_TRUE(MakeFolder(HostFolder() + "folder.rc"));
    WriteInt((HostFolder() + "folder.rc").c_str(), "c:", 3);
    EXPECT_TRUE(FolderEntries(HostFolder() + "folder.rc\\").empty());
}

}  // namespace
