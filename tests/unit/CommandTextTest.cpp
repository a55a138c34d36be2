/*
 * Checks the reading and writing of text commands: numbers are parsed, a first word is matched
 * against a prefix and a command word, one shelf is picked to act, and finished commands are
 * formatted. The tests share no state, so they can run in any order. Most walk a local table of
 * cases and stream the input into the check, so a failure names the row that caused it. The later
 * tests build on the earlier rules: formatted text is fed back through NamesCommand and
 * WholeNumbers to show that writer and reader agree.
 */
#include <climits>
#include <cstring>
#include <string>

#include <gtest/gtest.h>

#include "core/CommandText.h"

namespace {

// Parsing stops at the first character that doesn't fit, so "12abc" gives 12 and text without
// leading digits gives 0. Values out of range clamp to the nearest limit: 4294967297 is 2^32 + 1
// and would come out as 1 if it wrapped in 32 bits, but INT_MAX is expected.
TEST(CommandText, LeadingNumberReadsLikeAtoiWithoutOverflow) {
    const struct {
        const char* text;
        int number;
    } cases[] = {
        {"2", 2}, {"  17", 17}, {"-3", -3}, {"+4", 4}, {"12abc", 12}, {"", 0}, {"x", 0}, {"-", 0},
        {"4294967297", INT_MAX}, {"-99999999999999999999", INT_MIN}, {"007", 7},
    };
    for (const auto& c : cases) EXPECT_EQ(LeadingNumber(c.text), c.number) << c.text;
    EXPECT_EQ(LeadingNumber(nullptr), 0);
}

// Stricter than LeadingNumber: blanks may surround the number, but trailing text, a second number
// or a value outside int is refused, not clamped. The longest cases put further digits after a
// value already at the limit, such as 2147483647 followed by 0, so the range has to hold at every
// digit.
TEST(CommandText, WholeNumberTakesExactlyOneNumber) {
    const struct {
        const char* text;
        bool whole;
        int number;
    } cases[] = {
        {"5", true, 5},     {" 5 ", true, 5},   {"-1", true, -1},        {"0", true, 0},
        {"", false, 0},     {"x", false, 0},    {"5x", false, 0},        {"5 6", false, 0},
        {"1.5", false, 0},  {"4294967296", false, 0}, {"-4294967296", false, 0},
        {"2147483647", true, INT_MAX}, {"-2147483648", true, INT_MIN},
        {"2147483648", false, 0}, {"-2147483649", false, 0},
        {"-21474836480", false, 0}, {"-214748364848", false, 0}, {"21474836470", false, 0},
    };
    for (const auto& c : cases) {
        // A start value that no row expects, so a refused text that still wrote to the output
        // would show up.
        int number = 12345;
        EXPECT_EQ(WholeNumber(c.text, number), c.whole) << c.text;
        if (c.whole) EXPECT_EQ(number, c.number) << c.text;
        else EXPECT_EQ(number, 12345) << "left alone: " << c.text;
    }
}

// The count must match exactly, and numbers need blanks between them, so "1-2" is not two numbers.
// A count of 0 accepts empty or blank text.
TEST(CommandText, WholeNumbersTakesExactlyThatManyNumbers) {
    const struct {
        const char* text;
        int count;
        bool whole;
        int numbers[3];
    } cases[] = {
        {"1 2", 2, true, {1, 2}},          {" 0\t-3  ", 2, true, {0, -3}},
        {"4 0 2", 3, true, {4, 0, 2}},     {"1", 2, false, {}},
        {"1 2 3", 2, false, {}},           {"1-2", 2, false, {}},
        {"1 x", 2, false, {}},             {"1 2x", 2, false, {}},
        {"1 2147483648", 2, false, {}},    {"", 1, false, {}},
        {"", 0, true, {}},                 {"  ", 0, true, {}},
        {"2147483647 -2147483648", 2, true, {INT_MAX, INT_MIN}},
    };
    for (const auto& c : cases) {
        // Refusal is all or nothing: for "1 2x" the first number is readable, yet both slots must
        // still hold 7 afterwards.
        int numbers[3] = {7, 7, 7};
        EXPECT_EQ(WholeNumbers(c.text, numbers, c.count), c.whole) << c.text;
        for (int n = 0; n < c.count; ++n)
            EXPECT_EQ(numbers[n], c.whole ? c.numbers[n] : 7) << c.text << " number " << n;
    }
    int one = 0;
    EXPECT_FALSE(WholeNumbers(nullptr, &one, 1));
}

// The prefix needs its "@" and matches in any case, while the rest comes back as it was spelled.
// The prefix alone gives an empty command word, which is a different answer from null.
TEST(CommandText, OnlyOurOwnPrefixGivesACommandWord) {
    const struct {
        const char* word;
        const char* command;  // null: not ours
    } cases[] = {
        {"@TuckrackSize48", "Size48"},   {"@TUCKRACKtoggleborder", "toggleborder"},
        {"@Tuckrack", ""},               {"@BBLeanBaSize48", nullptr},
        {"TuckrackSize48", nullptr},     {"@Tuck", nullptr},
        {"", nullptr},                   {"@", nullptr},
    };
    for (const auto& c : cases) {
        const char* got = CommandWordOf(c.word, "Tuckrack");
        if (!c.command) EXPECT_EQ(got, nullptr) << c.word;
        else EXPECT_STREQ(got, c.command) << c.word;
    }
}

// Case is ignored in the prefix for all these kinds, but the two icon kinds compare the command
// word itself exactly. HostWord compares the entire word, "@" included, without the prefix. A
// match must reach the end of the word, so "@TuckrackRedraw2" is not Redraw.
TEST(CommandText, CommandWordsIgnoreCaseButIconWordsDoNot) {
    const struct {
        const char* firstWord;
        const char* commandWord;
        Addressing addressing;
        bool names;
    } cases[] = {
        {"@TuckrackAbout", "About", Addressing::PluginWord, true},
        {"@tuckracktoggleborder", "ToggleBorder", Addressing::PluginWord, true},
        {"@TuckrackTOGGLEMAXWIDTH", "ToggleMaxWidth", Addressing::PluginWord, true},
        {"@TuckrackSize24", "Size64", Addressing::PluginWord, false},
        {"@TuckrackRedraw2", "Redraw", Addressing::PluginWord, false},
        {"@Tuckrack", "Redraw", Addressing::PluginWord, false},
        {"TuckrackRedraw", "Redraw", Addressing::PluginWord, false},
        {"@BBLeanBaRedraw", "Redraw", Addressing::PluginWord, false},
        {"@TUCKRACKIconExecute", "IconExecute", Addressing::IconWord, true},
        {"@TuckrackIconexecute", "IconExecute", Addressing::IconWord, false},
        {"@TuckrackIconExecuteNow", "IconExecute", Addressing::IconWord, false},
        {"@TuckrackIcon", "IconExecute", Addressing::IconWord, false},
        {"@bbshowplugins", "@BBShowPlugins", Addressing::HostWord, true},
        {"@BBShowPlugins2", "@BBShowPlugins", Addressing::HostWord, false},
        {"@TuckrackBBShowPlugins", "@BBShowPlugins", Addressing::HostWord, false},
        {"@TuckrackFocus", "Focus", Addressing::OneShelfWord, true},
        {"@tuckrackfocus", "Focus", Addressing::OneShelfWord, true},
        {"@TUCKRACKIconMove", "IconMove", Addressing::IconNumbersWord, true},
        {"@TuckrackIconmove", "IconMove", Addressing::IconNumbersWord, false},
        {"", "About", Addressing::PluginWord, false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(NamesCommand(c.firstWord, "Tuckrack", c.commandWord, c.addressing), c.names) << c.firstWord;
    EXPECT_FALSE(NamesCommand(nullptr, "Tuckrack", "About", Addressing::PluginWord));
}

// An empty number or 0 falls to shelf 1, and any other number must equal the shelf asking.
// Unreadable numbers and leftover text in rest match nobody, so a malformed command does nothing
// instead of falling back to shelf 1. 4294967297 must not wrap round to 1 either.
TEST(CommandText, AOnceCommandIsCarriedOutByExactlyOneShelf) {
    const struct {
        const char* number;
        const char* rest;
        int obeying;  // the one shelf of 1..3 that carries it out, or 0 for none
    } cases[] = {
        {"", "", 1},      {"0", "", 1},     {" 0 ", "", 1},   {"2", "", 2},     {"3", " ", 3},
        {"4", "", 0},     {"-1", "", 0},    {"x", "", 0},     {"2x", "", 0},    {"1", "2", 0},
        {"0", "junk", 0}, {"4294967297", "", 0}, {"1.0", "", 0},
    };
    // Asking all three shelves about each row proves both that the right one acts and that the
    // others stay out.
    for (const auto& c : cases)
        for (int shelf = 1; shelf <= 3; ++shelf)
            EXPECT_EQ(CarriesOutOnce(c.number, c.rest, shelf), shelf == c.obeying)
                << "\"" << c.number << "\" \"" << c.rest << "\" shelf " << shelf;
    EXPECT_TRUE(CarriesOutOnce(nullptr, nullptr, 1));
    EXPECT_FALSE(CarriesOutOnce(nullptr, nullptr, 2));
    EXPECT_TRUE(NamesCommand("@tuckrackUNDO", "Tuckrack", "Undo", Addressing::OnceWord));
    // The shelf number has to be a separate word; glued to the command it spoils the match.
    EXPECT_FALSE(NamesCommand("@TuckrackUndo1", "Tuckrack", "Undo", Addressing::OnceWord));
}

TEST(CommandText, FindCommandTakesTheFirstRowThatTheWordNames) {
    const struct Row {
        const char* word;
        Addressing addressing;
    } rows[] = {{"About", Addressing::PluginWord}, {"about", Addressing::PluginWord}, {"IconDelete", Addressing::IconWord}};
    // Rows 0 and 1 differ only in case and both match here, so comparing addresses shows that the
    // earlier row wins.
    EXPECT_EQ(FindCommand(rows, "@TuckrackABOUT", "Tuckrack"), &rows[0]);
    EXPECT_EQ(FindCommand(rows, "@TuckrackIconDelete", "Tuckrack"), &rows[2]);
    EXPECT_EQ(FindCommand(rows, "@TuckrackIcondelete", "Tuckrack"), nullptr);
}

// What the menus, keys and drags send is what the table reads back: the
// word under its addressing and exactly the numbers written.
TEST(CommandText, AFormattedCommandReadsBackAsItsWordAndNumbers) {
    const struct {
        const char* word;
        Addressing addressing;
        int shelf;
        // The list only refers to its numbers, which live as long as cases does; a copy of the
        // list kept beyond that would dangle.
        std::initializer_list<int> numbers;
        const char* text;
    } cases[] = {
        {command_word::kToggleAlwaysOnTop, Addressing::PluginWord, 2, {}, "@TuckrackToggleAlwaysOnTop 2"},
        {command_word::kRedraw, Addressing::PluginWord, 0, {}, "@TuckrackRedraw 0"},
        {command_word::kIconDelete, Addressing::IconWord, 1, {7}, "@TuckrackIconDelete 1 7"},
        {command_word::kIconMove, Addressing::IconNumbersWord, 3, {0, 5}, "@TuckrackIconMove 3 0 5"},
        {command_word::kIconMoveToShelf, Addressing::IconNumbersWord, 1, {4, 2, 0}, "@TuckrackIconMoveToShelf 1 4 2 0"},
        {command_word::kUndo, Addressing::OnceWord, 1, {}, "@TuckrackUndo 1"},
    };
    for (const auto& c : cases) {
        char text[64];
        ASSERT_TRUE(FormatCommand(text, "Tuckrack", c.word, c.shelf, c.numbers)) << c.text;
        EXPECT_STREQ(text, c.text);
        const std::string all = text;
        const std::string first = all.substr(0, all.find(' '));
        EXPECT_TRUE(NamesCommand(first.c_str(), "Tuckrack", c.word, c.addressing)) << c.text;
        // Room for the shelf and up to three numbers, which the IconMoveToShelf row fills; a
        // longer row needs a larger array.
        int numbers[4] = {};
        const int count = static_cast<int>(c.numbers.size()) + 1;
        // Reading starts at the blank after the first word, so " 3 0 5" must yield exactly three
        // numbers, shelf first. A failed ASSERT ends the whole test, so numbers that were not read
        // are never compared.
        ASSERT_TRUE(WholeNumbers(all.c_str() + first.size(), numbers, count)) << c.text;
        EXPECT_EQ(numbers[0], c.shelf) << c.text;
        int n = 1;
        for (int number : c.numbers) EXPECT_EQ(numbers[n++], number) << c.text;
    }
}

TEST(CommandText, ACommandThatDoesNotFitIsLeftEmpty) {
    // sizeof counts the terminator, so this is the smallest buffer that holds the command: 25
    // characters and the null.
    char exact[sizeof("@TuckrackIconMove 12 3 45")];
    EXPECT_TRUE(FormatCommand(exact, "Tuckrack", command_word::kIconMove, 12, {3, 45}));
    EXPECT_STREQ(exact, "@TuckrackIconMove 12 3 45");
    const struct {
        size_t size;
        std::initializer_list<int> numbers;
    } cases[] = {{1, {}}, {10, {}}, {sizeof(exact) - 1, {3, 45}}, {sizeof(exact) - 3, {3, 45}}};
    // Cut-off text could pass for a different valid command. With 23 bytes, 22 characters fit,
    // which is exactly "@TuckrackIconMove 12 3"; with 25 bytes the last number would read 4
    // instead of 45. Hence the result must be empty, not shortened.
    for (const auto& c : cases) {
        char text[64];
        // The real buffer is larger than any size passed in, so the byte just past that size can
        // be inspected for an overrun.
        memset(text, 'x', sizeof(text));
        EXPECT_FALSE(FormatCommand(text, c.size, "Tuckrack", command_word::kIconMove, 12, c.numbers)) << c.size;
        EXPECT_EQ(text[0], '\0') << c.size;
        EXPECT_EQ(text[c.size], 'x') << "nothing past the size: " << c.size;
    }
    // The buffer still holds the command formatted above, so the check that follows shows that a
    // null prefix clears old text as well as failing.
    EXPECT_FALSE(FormatCommand(exact, nullptr, command_word::kIconMove, 1));
    EXPECT_EQ(exact[0], '\0');
}

}  // namespace
