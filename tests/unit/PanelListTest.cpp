/*
 * Exercises PanelList, which holds icon entries by cell with a picture slot beside each, through
 * loading, updating, removing and moving. The helpers build a list whose names, cell numbers and
 * picture keys agree at the start ("2" in cell 2 with "key2"), so a later mismatch shows what came
 * apart. Entries come in through Take or Update; SetPicture and PictureArrived then fill the
 * slots. A slot with a key but no picture is awaited, and the list's count of those has to follow
 * the changes.
 */
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "panel/PanelList.h"

namespace {

// The five texts stand in the order command, params, image, rollover, tooltip, so the image is the
// third.
IconTexts Texts(const std::string& command, const std::string& image = "") {
    return {command, "", image, "", ""};
}

// An ASSERT that fails in here returns from Load alone; the calling test runs on with whatever the
// list then holds.
void Load(PanelList& list, const std::vector<std::string>& commands) {
    IconList loaded;
    for (const std::string& command : commands) ASSERT_TRUE(loaded.Append(command.c_str(), "", "", "", ""));
    ASSERT_EQ(list.Take(loaded), static_cast<int>(commands.size()));
    EXPECT_EQ(loaded.head, nullptr) << "the entries are taken, not copied";
}

std::vector<std::string> Commands(const PanelList& list) {
    std::vector<std::string> commands;
    for (int cell = 0; cell < list.Count(); ++cell) commands.push_back(list.At(cell)->command);
    return commands;
}

// Pictures told apart by their address alone: the list never looks into one.
Picture Distinct(int n) {
    // Static, so the addresses stay the same between calls, and 16 long, so n must lie in 0 to 15.
    static char anchors[16];
    // The aliasing constructor owns the int but points at the anchor, so two pictures of the same
    // n compare equal although their owners differ.
    return Picture(std::make_shared<int>(n), reinterpret_cast<const PictureImage*>(&anchors[n]));
}

// Each icon named n gets picture n, or, for the names in awaited, a key to wait on.
void GivePictures(PanelList& list, const std::vector<int>& awaited = {}) {
    for (int cell = 0; cell < list.Count(); ++cell) {
        bool waits = false;
        // The numbers in awaited are cells, which equal the icons' names only until something
        // moves.
        for (int n : awaited) waits = waits || n == cell;
        if (waits)
            list.SetPicture(cell, nullptr, "key" + std::to_string(cell));
        else
            list.SetPicture(cell, Distinct(cell), "key" + std::to_string(cell));
    }
}

TEST(PanelList, EachCellShowsTheIconOfItsNumberInTheFile) {
    PanelList list;
    Load(list, {"a.exe", "b.exe", "c.exe"});
    ASSERT_EQ(list.Count(), 3);
    for (int cell = 0; cell < 3; ++cell) {
        EXPECT_EQ(list.FileIndex(cell), cell);
        EXPECT_EQ(list.CellOf(cell), cell);
        EXPECT_EQ(list.Slot(cell).picture, nullptr) << "a load brings no pictures";
    }
    EXPECT_EQ(Commands(list), (std::vector<std::string>{"a.exe", "b.exe", "c.exe"}));
    EXPECT_STREQ(list.At(1)->image, "b.exe") << "the texts as the panel makes them";
    // One below the first cell, exactly the count, and far past it.
    for (int outside : {-1, 3, 100}) {
        EXPECT_EQ(list.At(outside), nullptr);
        EXPECT_EQ(list.FileIndex(outside), kNotListed);
        EXPECT_EQ(list.CellOf(outside), kNotListed);
        EXPECT_EQ(list.Slot(outside).picture, nullptr);
    }
    list.Clear();
    EXPECT_EQ(list.Count(), 0);
    EXPECT_EQ(list.CellOf(0), kNotListed);
}

// Icons are compared cell by cell, not searched for: {1, 2} over {0, 1, 2} marks both cells
// changed, and they keep pictures 0 and 1 until new ones are set. Icons past the new end go
// without a mark, and an added one starts with an empty slot.
TEST(PanelList, AnUpdateKeepsTheEntriesAndPicturesThatHoldTheirTexts) {
    const struct {
        std::vector<IconTexts> now;
        std::vector<bool> changed;
        // The picture each cell holds after: the number of the one it held, or -1 for none.
        std::vector<int> pictures;
    } cases[] = {
        {{Texts("0"), Texts("1"), Texts("2")}, {false, false, false}, {0, 1, 2}},
        {{Texts("0"), Texts("x"), Texts("2")}, {false, true, false}, {0, 1, 2}},
        {{Texts("0"), Texts("1", "other.ico"), Texts("2")}, {false, true, false}, {0, 1, 2}},
        {{Texts("0"), Texts("1"), Texts("2"), Texts("3")}, {false, false, false, true}, {0, 1, 2, -1}},
        {{Texts("0")}, {false}, {0}},
        {{}, {}, {}},
        {{Texts("1"), Texts("2")}, {true, true}, {0, 1}},
    };
    for (const auto& c : cases) {
        PanelList list;
        Load(list, {"0", "1", "2"});
        GivePictures(list);
        std::vector<bool> changed;
        ASSERT_EQ(list.Update(c.now, changed), static_cast<int>(c.now.size()));
        EXPECT_EQ(changed, c.changed);
        ASSERT_EQ(list.Count(), static_cast<int>(c.now.size()));
        for (int cell = 0; cell < list.Count(); ++cell) {
            EXPECT_STREQ(list.At(cell)->command, c.now[static_cast<size_t>(cell)][0].c_str());
            const int held = c.pictures[static_cast<size_t>(cell)];
            EXPECT_EQ(list.Slot(cell).key, held < 0 ? std::string() : "key" + std::to_string(held));
            EXPECT_EQ(list.Slot(cell).picture != nullptr, held >= 0);
            EXPECT_EQ(list.FileIndex(cell), cell);
        }
    }
}

TEST(PanelList, ThePicturesAwaitedAreCountedWhateverLeavesTheList) {
    PanelList list;
    Load(list, {"0", "1", "2", "3"});
    GivePictures(list, {1, 3});
    EXPECT_EQ(list.Awaited(), 2);
    std::vector<bool> changed;
    list.Update({Texts("0"), Texts("1"), Texts("2")}, changed);
    EXPECT_EQ(list.Awaited(), 1) << "the last icon went, and its wait with it";
    list.RemoveIcon(1);
    EXPECT_EQ(list.Awaited(), 0);
    // Two icons are left by now, in cells 0 and 1. No picture counts as a wait only together with
    // a key.
    list.SetPicture(0, nullptr, "");
    EXPECT_EQ(list.Awaited(), 0) << "a broadcast command awaits nothing";
    list.SetPicture(0, nullptr, "shared");
    list.SetPicture(1, nullptr, "shared");
    EXPECT_EQ(list.Awaited(), 2);
    const Picture arrived = Distinct(9);
    list.PictureArrived("other", arrived);
    EXPECT_EQ(list.Awaited(), 2);
    // One arrival fills both slots that wait on this key, taking the count from 2 to 0.
    list.PictureArrived("shared", arrived);
    EXPECT_EQ(list.Awaited(), 0);
    EXPECT_EQ(list.Slot(0).picture, arrived);
    EXPECT_EQ(list.Slot(1).picture, arrived);
    // Puts one wait back, so the 0 after Take comes from the load and not from the arrival before
    // it.
    list.SetPicture(1, nullptr, "again");
    IconList loaded;
    ASSERT_TRUE(loaded.Append("0", "", "", "", ""));
    list.Take(loaded);
    EXPECT_EQ(list.Awaited(), 0) << "a new load waits for nothing yet";
    list.SetPicture(0, nullptr, "k");
    list.ClearPictures();
    EXPECT_EQ(list.Awaited(), 0);
    EXPECT_TRUE(list.Slot(0).key.empty());
}

// Numbers outside 0 to 3 leave the list as it was.
TEST(PanelList, ADeleteMovesTheIconsBehindItUpWithTheirPictures) {
    const struct {
        int removed;
        std::vector<std::string> left;
    } cases[] = {
        {0, {"1", "2", "3"}},
        {2, {"0", "1", "3"}},
        {3, {"0", "1", "2"}},
        {4, {"0", "1", "2", "3"}},
        {-1, {"0", "1", "2", "3"}},
    };
    for (const auto& c : cases) {
        PanelList list;
        Load(list, {"0", "1", "2", "3"});
        GivePictures(list);
        list.RemoveIcon(c.removed);
        EXPECT_EQ(Commands(list), c.left) << c.removed;
        for (int cell = 0; cell < list.Count(); ++cell) {
            EXPECT_EQ(list.Slot(cell).key, "key" + c.left[static_cast<size_t>(cell)]) << "the picture follows its icon";
            EXPECT_EQ(list.CellOf(cell), cell);
        }
    }
}

// The second number is the icon's place after the move: 0 to 3 gives 1, 2, 3, 0. The icons between
// shift by one, and a number outside 0 to 3 on either side changes nothing.
TEST(PanelList, AMoveTakesTheIconAndItsPictureToItsNewPlace) {
    const struct {
        int from, to;
        std::vector<std::string> order;
    } cases[] = {
        {0, 3, {"1", "2", "3", "0"}},
        {3, 0, {"3", "0", "1", "2"}},
        {1, 2, {"0", "2", "1", "3"}},
        {2, 2, {"0", "1", "2", "3"}},
        {4, 0, {"0", "1", "2", "3"}},
        {0, 4, {"0", "1", "2", "3"}},
        {-1, 1, {"0", "1", "2", "3"}},
    };
    for (const auto& c : cases) {
        PanelList list;
        Load(list, {"0", "1", "2", "3"});
        // Icon 2 waits, so its wait has to travel with it while the count stays 1.
        GivePictures(list, {2});
        list.MoveIcon(c.from, c.to);
        EXPECT_EQ(Commands(list), c.order) << c.from << " to " << c.to;
        for (int cell = 0; cell < list.Count(); ++cell) {
            const std::string& name = c.order[static_cast<size_t>(cell)];
            EXPECT_EQ(list.Slot(cell).key, "key" + name);
            EXPECT_EQ(list.Slot(cell).Awaited(), name == "2");
        }
        EXPECT_EQ(list.Awaited(), 1);
    }
}

// Pictures outlive a load only if keep is set and the same icons come back; with 2 of the 3 icons
// the slots start empty even then.
TEST(PanelList, ALoadOfTheSameIconsKeepsTheirPicturesOnlyWhenAsked) {
    for (const bool keep : {false, true}) {
        for (const int count : {3, 2}) {
            PanelList list;
            Load(list, {"0", "1", "2"});
            GivePictures(list, {0});
            IconList loaded;
            for (int n = 0; n < count; ++n) ASSERT_TRUE(loaded.Append(std::to_string(n).c_str(), "", "", "", ""));
            list.Take(loaded, keep);
            const bool kept = keep && count == 3;
            EXPECT_EQ(list.Awaited(), kept ? 1 : 0) << keep << count;
            EXPECT_EQ(list.Slot(1).key, kept ? "key1" : "") << keep << count;
        }
    }
}

}  // namespace
