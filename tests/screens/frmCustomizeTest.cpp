// The customise list driven through its events on the screen harness over a stored group: the
// focused pane's readout selected, a chosen readout replacing the pane at its index, position and
// size before the group is reloaded with that pane chosen, and a full group or a pane that cannot
// be read leaving the stored layout as it was; every name fitting the list.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "screens/frmCustomize.h"
#include "services/DataStorage.h"
#include "tests/screens/SystemScreensFixture.h"
#include "windowing/GroupManager.h"

namespace {

using CustomizeRef = CountedRef<frmCustomize, DestroyScreen>;
// The key the list opens under; Pop, the overlay pop carrying the key's three parts, is the call
// expected whenever the list closes.
constexpr ViewKey CustomizeKey{ViewTypeSetting, ViewKeyMiddle, CustomizeScreenId};
const GroupManagerCall Pop{CommandPopOverlay, {CustomizeKey.type, CustomizeKey.middle, CustomizeKey.id}};
constexpr int Mode = 3;
constexpr int Group = 2;
// Five rows below the first; the ids table below puts the view 2006 there.
constexpr int VoltageRow = 5;

// One stored pane as it is added and read back. The defaulted == lets whole layouts be compared,
// and PrintTo lets gtest print them when they differ.
struct StoredPane {
    ViewKey key;
    Point position;
    Point size;
    int16_t flags = 0;
    bool operator==(const StoredPane&) const = default;
};

void PrintTo(const StoredPane& pane, std::ostream* out)
{
    *out << "{" << pane.key.type << ", " << pane.key.middle << ", " << pane.key.id << "} at " << pane.position.x
         << ", " << pane.position.y << " size " << pane.size.x << " x " << pane.size.y << " flags " << pane.flags;
}

constexpr ViewKey View(int32_t id) { return ViewKey{ViewTypeView, ViewKeyMiddle, id}; }

// The group of panes made current in the stored layout.
void StoreGroup(const std::vector<StoredPane>& panes)
{
    // The group is deleted first so panes from an earlier case do not remain; each AddPane then
    // appends in order, and the index it returns is not used.
    DataStorageSetModeName(Mode, TextString::FromCString("Mode"), 0);
    DataStorageDeleteGroup(Mode, Group);
    for (const StoredPane& pane : panes) {
        int16_t index = 0;
        DataStorageAddPane(Mode, Group, pane.key, pane.position, pane.size, pane.flags, index);
    }
    DataStorageCloseGroup(Mode, Group);
    DataStorageSetCurrentMode(Mode);
    DataStorageSetCurrentGroup(Mode, Group);
}

// Reads the current group's panes back in their stored order, for comparison with what was stored.
std::vector<StoredPane> Layout()
{
    std::vector<StoredPane> panes;
    int16_t count = 0;
    DataStorageGetPaneCount(Mode, Group, count);
    for (int i = 0; i < count; ++i) {
        StoredPane pane;
        DataStorageGetPane(Mode, Group, i, pane.key, pane.position, pane.size, pane.flags);
        panes.push_back(pane);
    }
    return panes;
}

// A chart over three readouts, the second flagged.
const std::vector<StoredPane> ReadoutGroup = {
    {View(1000), {0, 0}, {320, 160}, 0},
    {View(2000), {0, 160}, {107, 160}, 0},
    {View(2003), {107, 160}, {107, 160}, 3},
    {View(2001), {214, 160}, {106, 160}, 0},
};

CustomizeRef Open(ScreenHarness& harness, int16_t focusedPane, int32_t language = LanguageEnglish)
{
    // The focused pane is set before opening because the list reads it then to choose its selected
    // row.
    GroupManager::Instance().focusedPane = focusedPane;
    return OpenScreen<frmCustomize>(harness, CustomizeKey, language);
}

TEST(CustomizeScreen, SelectsTheReadoutTheFocusedPaneShows)
{
    struct Case {
        int16_t pane;
        int selected;
    };
    // The chart and a pane that is not there select the first row.
    const Case cases[] = {{1, 0}, {2, 3}, {3, 1}, {0, 0}, {9, 0}};
    ASSERT_TRUE(RunScreenScript([&](ScreenHarness& harness) {
        StoreGroup(ReadoutGroup);
        for (const Case& c : cases) {
            SCOPED_TRACE("pane " + std::to_string(c.pane));
            CustomizeRef screen = Open(harness, c.pane);
            ASSERT_EQ(screen->List()->itemCount, CustomizeChoiceCount);
            EXPECT_EQ(screen->List()->selected, c.selected);
            EXPECT_EQ(screen->editMode, 1);
        }
        // Pins the order of the rows, which the row numbers in the other tests depend on.
        const int32_t ids[CustomizeChoiceCount] = {2000, 2001, 2002, 2003, 2004, 2006};
        for (int row = 0; row < CustomizeChoiceCount; ++row) EXPECT_EQ(CustomizeChoices[row].viewId, ids[row]);
    }));
}

TEST(CustomizeScreen, TheChosenReadoutReplacesThePaneAtItsIndexPositionAndSize)
{
    struct Case {
        int16_t pane;
        int downs;
        int32_t chosen;
    };
    // The downs count from the selected row: pane 1 moves from row 0 five down to 2006, pane 2
    // from row 3 one down to 2004, and pane 3 stays on 2001.
    const Case cases[] = {{1, VoltageRow, 2006}, {2, 1, 2004}, {3, 0, 2001}};
    ASSERT_TRUE(RunScreenScript([&](ScreenHarness& harness) {
        for (const Case& c : cases) {
            SCOPED_TRACE("pane " + std::to_string(c.pane));
            // The group is stored again for each case because the previous case replaced one of
            // its panes.
            StoreGroup(ReadoutGroup);
            CustomizeRef screen = Open(harness, c.pane);
            const std::vector<GroupManagerCall> calls = ChooseRow(harness, *screen, c.downs);

            std::vector<StoredPane> expected = ReadoutGroup;
            expected[c.pane].key = View(c.chosen);
            // The replacement keeps index, position and size but not the flags, so pane 2's 3
            // becomes 0.
            expected[c.pane].flags = 0;
            EXPECT_EQ(Layout(), expected);
            const Point at = ReadoutGroup[c.pane].position;
            // After the pop the group is reloaded, then the pane at the replaced pane's position
            // is chosen.
            EXPECT_EQ(calls, (std::vector<GroupManagerCall>{Pop,
                                                                          {CommandLoadGroup, {Mode, Group}},
                                                                          {CommandChooseCustomPane, {at.x, at.y}}}));
        }
    }));
}

TEST(CustomizeScreen, AFullGroupOrAPaneThatCannotBeReadLeavesTheLayoutAsItWas)
{
    std::vector<StoredPane> full;
    // StoredPaneLimit panes at distinct x positions, so the group has no room for another.
    for (int i = 0; i < StoredPaneLimit; ++i)
        full.push_back({View(2000 + i % 5), {static_cast<int16_t>(i * 10), 0}, {10, 10}, 0});
    struct Case {
        const char* name;
        const std::vector<StoredPane>* group;
        int16_t pane;
    };
    const Case cases[] = {
        {"a group of 30 panes", &full, 7},
        {"a pane past the group", &ReadoutGroup, 4},
        {"no focused pane", &ReadoutGroup, NoFocus},
    };
    ASSERT_TRUE(RunScreenScript([&](ScreenHarness& harness) {
        for (const Case& c : cases) {
            SCOPED_TRACE(c.name);
            StoreGroup(*c.group);
            // This checks the group was stored exactly as given, so the equal layout after
            // choosing means nothing was changed.
            ASSERT_EQ(Layout(), *c.group);
            CustomizeRef screen = Open(harness, c.pane);
            const std::vector<GroupManagerCall> calls = ChooseRow(harness, *screen, VoltageRow);
            EXPECT_EQ(Layout(), *c.group);
            // Only the pop is sent: no reload and no chosen pane.
            EXPECT_EQ(calls, std::vector<GroupManagerCall>{Pop});
        }
    }));
}

TEST(CustomizeScreen, EveryNameFitsTheListInEveryLanguage)
{
    ASSERT_TRUE(RunScreenScript([](ScreenHarness& harness) {
        StoreGroup(ReadoutGroup);
        for (int language = 0; language < LanguageCount; ++language) {
            SCOPED_TRACE("language " + std::to_string(language));
            ExpectFormFits(*Open(harness, 1, language));
        }
    }));
}

}  // namespace
