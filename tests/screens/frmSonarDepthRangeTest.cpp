// The depth range screen: its place, the list it builds from the depth unit's table row (the
// deepest listed range, the inserted span, stored values of any size, the greyed entries under
// the automatic range), browsing that applies each selectable entry at once, ENTER and EXIT
// closing it, and its title in every language.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "graphics/Font.h"
#include "graphics/TextLayout.h"
#include "screens/frmSonarDepthRange.h"
#include "tests/screens/SonarRangeWorld.h"

namespace {

using DepthRangeRef = CountedRef<frmSonarDepthRange, DestroyScreen>;

// The command number the reload calls carry; the tests count it in the harness calls.
constexpr int CommandReloadSettings = 13;
// The pop call, with the screen's own key, that closing must send first.
const GroupManagerCall PopDepthRange{4, {ViewTypeSetting, ViewKeyMiddle, SonarDepthRangeScreenId}};

// The world is stored before the screen is built, so the screen reads it at ScreenEventOpen. The
// calls made by opening are dropped, so a test counts only the calls its own presses cause.
DepthRangeRef OpenDepthRange(ScreenHarness& harness, RecordingViewFactory& factory, const RangeWorld& world,
                             int32_t language = LanguageEnglish)
{
    StoreRangeWorld(world);
    ScreenCreateParams params = RangeScreenParams(harness, factory, SonarDepthRangeScreenId);
    params.language = language;
    DepthRangeRef screen = new frmSonarDepthRange(params);
    screen->HandleEvent(ScreenEventOpen);
    harness.TakeCalls();
    return screen;
}

// The list as the user sees it: each item's text, in parentheses when it is greyed (not
// selectable), the selected one marked with '*'.
std::string Listed(const frmSonarDepthRange& screen)
{
    const ListBox* list = screen.List();
    // A missing list yields text that fails the comparison readably instead of dereferencing null.
    if (list == nullptr) return "no list";
    std::string listed;
    for (int i = 0; i < list->itemCount; ++i) {
        const ListItemRef item = list->ItemAt(i);
        std::string text = Plain(item->caption);
        if (item->enabled == 0) text = "(" + text + ")";
        // The '*' is added outside the parentheses, so a selected greyed entry would read "*(40)".
        if (i == list->selected) text = "*" + text;
        listed += (i == 0 ? "" : " ") + text;
    }
    return listed;
}

TEST(DepthRange, SitsAtTheLeftOnTheBottomEdgeAndOpensBrowsing)
{
    ASSERT_TRUE(RunScreenScript([](ScreenHarness& harness) {
        RecordingViewFactory factory;
        DepthRangeRef screen = OpenDepthRange(harness, factory, RangeWorld());
        // The bottom-right corner is position plus size less one: 0 + 92 - 1 = 91 and 60 + 260 - 1
        // = 319.
        EXPECT_EQ(screen->position, Point(0, 60));
        EXPECT_EQ(screen->size, Point(92, 260));
        EXPECT_EQ(screen->bottomRight, Point(91, 319));
        EXPECT_TRUE(screen->titleVertical);
        EXPECT_TRUE(screen->editMode) << "the one list is browsed from the start";
    }));
}

struct ListCase {
    const char* name;
    RangeWorld world;
    const char* listed;
};

// Lets gtest print a case by its name instead of dumping its bytes.
void PrintTo(const ListCase& c, std::ostream* out) { *out << c.name; }

class DepthRangeList : public testing::TestWithParam<ListCase> {};

TEST_P(DepthRangeList, ListsTheTableRowAndTheSpan)
{
    const ListCase c = GetParam();
    ASSERT_TRUE(RunScreenScript([&](ScreenHarness& harness) {
        RecordingViewFactory factory;
        DepthRangeRef screen = OpenDepthRange(harness, factory, c.world);
        EXPECT_EQ(Listed(*screen), c.listed);
    }));
}

// Under the automatic range the default bottom of 40 ft keeps a range selectable when the bottom
// lies at 40 to 95 per cent of it. For example, 60 gives 67 per cent and 100 gives exactly 40, so
// both stay open; 40 gives 100 and 150 gives 27, so both are greyed. In metres, 12 m (about 101
// per cent) is greyed and 15 m is selectable. A span not in the table, such as 45, is inserted in
// order. Extreme stored values insert nothing: a huge negative start selects the first entry and a
// huge end the last.
INSTANTIATE_TEST_SUITE_P(
    Stored, DepthRangeList,
    testing::Values(
        ListCase{"Feet", World(0, 0.0f, EndForLimit(100.0f), false), "5 10 20 30 40 60 *100 150 200 300 500 800 1000"},
        ListCase{"SpanNotInTheTable", World(0, 0.0f, EndForLimit(45.0f), false),
                 "5 10 20 30 40 *45 60 100 150 200 300 500 800 1000"},
        ListCase{"MetresStopBelow305", World(2, 0.0f, EndForLimit(100.0f), false),
                 "2 5 10 12 15 20 *30 40 60 100 150 200 300"},
        ListCase{"Fathoms", World(1, 0.0f, EndForLimit(100.0f), false),
                 "1 2 4 8 10 15 *17 20 30 40 60 80 100 150"},
        ListCase{"SpanBelowTheStart", World(0, 20.0f, 20.0f + EndForLimit(40.0f), false),
                 "5 10 20 30 *40 60 100 150 200 300 500 800 1000"},
        ListCase{"AutomaticRange", World(0, 0.0f, EndForLimit(60.0f), true),
                 "(5) (10) (20) (30) (40) *60 100 (150) (200) (300) (500) (800) (1000)"},
        ListCase{"AutomaticRangeWithTheSpanInserted", World(0, 0.0f, EndForLimit(45.0f), true),
                 "(5) (10) (20) (30) (40) *45 60 100 (150) (200) (300) (500) (800) (1000)"},
        ListCase{"AutomaticRangeInMetres", World(2, 0.0f, EndForLimit(100.0f), true),
                 "(2) (5) (10) (12) 15 20 *30 (40) (60) (100) (150) (200) (300)"},
        // 150 ft would put the bottom at 40 ft above 40 per cent, but it is the range in use.
        ListCase{"AutomaticRangeOnASpanTheDepthDoesNotFit", World(0, 0.0f, EndForLimit(150.0f), true),
                 "(5) (10) (20) (30) (40) 60 100 *150 (200) (300) (500) (800) (1000)"},
        ListCase{"AutomaticRangeWithoutADepth", World(0, 0.0f, EndForLimit(60.0f), true, 40.0f, false),
                 "5 10 20 30 40 *60 100 150 200 300 500 800 1000"},
        ListCase{"HugeNegativeStart", World(0, -1e30f, 100.0f, false),
                 "*5 10 20 30 40 60 100 150 200 300 500 800 1000"},
        ListCase{"HugeEnd", World(0, 0.0f, 1e30f, false), "5 10 20 30 40 60 100 150 200 300 500 800 *1000"}),
    CaseName());

// Each move to a selectable entry stores the range from the surface to it, keeps the automatic
// flag and reloads the settings; a greyed entry changes nothing.
struct BrowseCase {
    const char* name;
    RangeWorld world;
    // Pressed in order, each as one event.
    std::vector<int> keys;
    // The number of reload commands expected; 0 means the stored range bytes must not change at
    // all.
    int reloads;
    // The stored end, which is not the listed figure: moving from 60 to 100 ft stores 115.52347.
    float end;
};

void PrintTo(const BrowseCase& c, std::ostream* out) { *out << c.name; }

class DepthRangeBrowse : public testing::TestWithParam<BrowseCase> {};

TEST_P(DepthRangeBrowse, AppliesSelectableEntries)
{
    const BrowseCase c = GetParam();
    ASSERT_TRUE(RunScreenScript([&](ScreenHarness& harness) {
        RecordingViewFactory factory;
        DepthRangeRef screen = OpenDepthRange(harness, factory, c.world);
        // A snapshot of the stored bytes, to prove a move onto a greyed entry writes nothing.
        const std::vector<uint8_t> before = StoredRangeBytes();
        const std::string listed = Listed(*screen);
        for (int key : c.keys) Press(*screen, key);
        const auto calls = harness.TakeCalls();
        EXPECT_EQ(CountCommand(calls, CommandReloadSettings), c.reloads);
        // Browsing never completes the screen; only ENTER or EXIT does.
        EXPECT_EQ(screen->completed, 0);
        if (c.reloads == 0) {
            EXPECT_EQ(StoredRangeBytes(), before);
        } else {
            const SonarRangeRecord range = StoredRange();
            // The start is always 0 after a move, even in FromBelowTheSurface, whose world starts
            // at 20.
            EXPECT_EQ(range.rangeStart, 0.0f);
            EXPECT_NEAR(range.rangeEnd, c.end, 1e-3f);
            EXPECT_EQ(range.autoRange, c.world.autoRange);
        }
        // Only the lengths are compared, because the '*' moves with the selection; an added or
        // removed entry would change the length.
        EXPECT_EQ(Listed(*screen).size(), listed.size()) << "the list stays as built";
    }));
}

// From 60 ft, DOWN reaches 100 (selectable) and UP reaches 40 (greyed). A second DOWN lands on the
// greyed 150, so the end stored for 100 remains. In FromBelowTheSurface, UP moves from 40 to 30
// and resets the start to 0.
INSTANTIATE_TEST_SUITE_P(
    Keys, DepthRangeBrowse,
    testing::Values(
        BrowseCase{"DownToASelectableRange", World(0, 0.0f, EndForLimit(60.0f), true), {ScreenEventDownPress}, 1,
                   115.52347f},
        BrowseCase{"UpToAGreyedRange", World(0, 0.0f, EndForLimit(60.0f), true), {ScreenEventUpPress}, 0, 0.0f},
        BrowseCase{"OnToAGreyedRangeKeepsTheLastApplied", World(0, 0.0f, EndForLimit(60.0f), true),
                   {ScreenEventDownPress, ScreenEventDownPress}, 1, 115.52347f},
        BrowseCase{"MetresToTheSurface", World(2, 0.0f, EndForLimit(100.0f), false), {ScreenEventDownPress}, 1,
                   151.60560f},
        BrowseCase{"FromBelowTheSurface", World(0, 20.0f, 20.0f + EndForLimit(40.0f), false), {ScreenEventUpPress},
                   1, 34.65704f}),
    CaseName());

// ENTER ends the browse and EXIT does the same: the screen closes and stores nothing more.
class DepthRangeClose : public testing::TestWithParam<int> {};

TEST_P(DepthRangeClose, EndsTheBrowseAndCloses)
{
    const int key = GetParam();
    ASSERT_TRUE(RunScreenScript([&](ScreenHarness& harness) {
        RecordingViewFactory factory;
        DepthRangeRef screen = OpenDepthRange(harness, factory, World(0, 0.0f, EndForLimit(60.0f), false));
        // Applies the 100 ft entry first, so the stored end of 115.52347 must survive the closing
        // key.
        Press(*screen, ScreenEventDownPress);
        harness.TakeCalls();
        const std::vector<uint8_t> before = StoredRangeBytes();
        Press(*screen, key);
        const auto calls = harness.TakeCalls();
        EXPECT_EQ(CountCommand(calls, PopDepthRange.command), 1);
        // The pop must be the first call that the closing key causes.
        EXPECT_EQ(calls.front(), PopDepthRange);
        EXPECT_EQ(CountCommand(calls, CommandReloadSettings), 0);
        EXPECT_EQ(harness.TakeTones(), 0);
        EXPECT_FALSE(screen->editMode);
        // Closing neither stores the range again nor stores the entry under the selection a second
        // time.
        EXPECT_EQ(StoredRangeBytes(), before);
        EXPECT_NEAR(StoredRange().rangeEnd, 115.52347f, 1e-3f);
    }));
}

INSTANTIATE_TEST_SUITE_P(Keys, DepthRangeClose, testing::Values(ScreenEventEnterPress, ScreenEventExitPress),
                         [](const testing::TestParamInfo<int>& info) {
                             return std::string(info.param == ScreenEventEnterPress ? "Enter" : "Exit");
                         });

TEST(DepthRange, TitleFitsItsBarInEveryLanguage)
{
    ASSERT_TRUE(RunScreenScript([](ScreenHarness& harness) {
        RecordingViewFactory factory;
        const Font& titleFont = *FontByNumber(9);
        for (int language = 0; language < LanguageCount; ++language) {
            DepthRangeRef screen = OpenDepthRange(harness, factory, RangeWorld(), language);
            // The title is the localized string for that language, which is what the width check
            // measures.
            EXPECT_TRUE(screen->title.Equals(DepthRangeTitleText.String(language)));
            // The bar runs 3 pixels inside the frame at either end, the text from 5 above the bottom.
            EXPECT_LE(MeasureText(titleFont, screen->title).x, screen->size.y - 10) << "language " << language;
        }
    }));
}

}  // namespace
