// The GroupManager's panes and overlays, driven on the test thread before the kernel runs: a
// real DataStorage holds the groups, the recorder builds the views and logs their events.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "graphics/DisplaySettings.h"
#include "services/DataStorage.h"
#include "tests/windowing/GroupManagerFixture.h"

namespace {

using Strings = std::vector<std::string>;

// Ids are in slot order. The last slot is the topmost, which is why show and pop of a repeated key
// hit the highest index.
std::vector<int32_t> OverlayIds(const GroupManager& gm)
{
    std::vector<int32_t> ids;
    for (int i = 0; i < gm.overlayCount; ++i) ids.push_back(gm.overlays[i].key.id);
    return ids;
}

uint8_t Backlight()
{
    uint8_t on = 0;
    GraphicsGetBacklight(on);
    return on;
}

TEST_F(GroupManagerTest, LoadGroupOpensEveryPaneThenRegistersTheFocusedOne)
{
    // The last argument is the stored focus. Pane 1 has key id 0 and loads as the blank pane.
    StoreGroup(3, 2, {Key(0, 101), Key(0, 0), Key(0, 103)}, 2);
    recorder.bytes[101] = {1, 0, 1};
    recorder.bytes[103] = {1, 1, 1};
    // With the menu-server flag set, the load makes the two recorded calls checked below.
    gm.menuServerClient = 1;

    gm.LoadGroup(3, 2);

    ASSERT_EQ(gm.paneCount, 3);
    EXPECT_EQ(gm.focusedPane, 2);
    EXPECT_EQ(GroupManager::CurrentMode(), 3);
    EXPECT_EQ(gm.currentGroup, 2);
    // Every pane is opened in slot order, blank one included, and only then does the focused pane
    // 103 get its registration event.
    EXPECT_EQ(recorder.events, (Strings{"101:0", "0:0", "103:0", "103:38"}));
    EXPECT_EQ(recorder.calls, (Strings{"clear entries", "entry 4,8,7 32767"}));
    EXPECT_EQ(gm.redrawPending, 1);
    int mode = 0;
    int group = 0;
    DataStorageGetCurrentMode(mode);
    DataStorageGetCurrentGroup(mode, group);
    EXPECT_EQ(mode, 3);
    EXPECT_EQ(group, 2);

    const Pane& first = gm.panes[0];
    EXPECT_EQ((std::vector<int>{first.x, first.y, first.width, first.height, first.storedFlags}),
              (std::vector<int>{0, 0, 100, 50, 0x10}));
    EXPECT_EQ(first.shown, 1);
    EXPECT_EQ(first.choosable, 1);
    const Pane& blank = gm.panes[1];
    EXPECT_EQ(blank.blank, 1);
    EXPECT_EQ(blank.shown, 0);
    EXPECT_EQ(blank.storedFlags, 0);
    EXPECT_EQ(blank.x, 10);
    int16_t count = 0;
    // From the recorder bytes given to 101 and 103, two panes count as choosable and one as
    // customisable. The blank pane adds to neither.
    gm.CountChoosablePanes(count);
    EXPECT_EQ(count, 2);
    gm.CountCustomisablePanes(count);
    EXPECT_EQ(count, 1);
}

TEST_F(GroupManagerTest, LoadingAGroupWithoutPanesChangesNothing)
{
    // Group 0 is stored with focus 1 on a pane marked focusable, so the checks can tell whether
    // the later loads disturbed it.
    StoreGroup(3, 0, {Key(0, 101), Key(0, 102)}, 1);
    StoreGroup(3, 1, {});
    recorder.bytes[102] = {0, 0, 1};
    gm.LoadGroup(3, 0);
    recorder.events.clear();
    recorder.created.clear();
    gm.redrawPending = 0;

    // Group 1 is empty and mode 9 has nothing stored, so both loads must leave group 0, its focus
    // and the stored current group untouched, with no views opened and no redraw.
    gm.LoadGroup(3, 1);
    gm.LoadGroup(9, 0);

    EXPECT_EQ(gm.paneCount, 2);
    EXPECT_EQ(gm.focusedPane, 1);
    EXPECT_EQ(GroupManager::CurrentMode(), 3);
    EXPECT_EQ(gm.currentGroup, 0);
    EXPECT_EQ(ViewIdOf(gm.panes[1]), 102);
    EXPECT_TRUE(recorder.events.empty());
    EXPECT_TRUE(recorder.created.empty());
    EXPECT_EQ(gm.redrawPending, 0);
    int group = -1;
    DataStorageGetCurrentGroup(3, group);
    EXPECT_EQ(group, 0);
}

// The store takes at most 30 panes a group, so 31 stored panes are 30 in the store already; the
// load's own cut to 30 cannot be reached through it.
TEST_F(GroupManagerTest, AGroupOfThirtyOneStoredPanesLoadsThirty)
{
    std::vector<ViewKey> keys;
    for (int i = 0; i < 31; ++i) keys.push_back(Key(0, 200 + i));
    // StoreGroup returns how many panes the store kept.
    EXPECT_EQ(StoreGroup(3, 0, keys), 30);

    gm.LoadGroup(3, 0);

    EXPECT_EQ(gm.paneCount, 30);
    EXPECT_EQ(recorder.created.size(), 30u);
    // The last loaded pane is key 229, so the first 30 keys are the ones kept.
    EXPECT_EQ(ViewIdOf(gm.panes[29]), 229);
}

struct FocusCase {
    const char* name;
    int16_t stored;
    std::vector<uint8_t> focusable;
    int16_t focus;
    int16_t storedAfter;
};

TEST_F(GroupManagerTest, TheStoredFocusIsKeptOnlyOnAFocusablePaneInsideTheGroup)
{
    // A stored focus is kept only if it names a focusable pane. Otherwise the first focusable pane
    // is taken and stored back: 7 becomes 1, 1 becomes 3 and -1 becomes 2. With none focusable the
    // focus is -1 and the stored 4 stays.
    const FocusCase cases[] = {
        {"7 of 5 panes", 7, {0, 1, 1, 0, 0}, 1, 1},
        {"a focusable pane", 2, {1, 0, 1, 0, 0}, 2, 2},
        {"a pane that cannot hold it", 1, {0, 0, 0, 1, 0}, 3, 3},
        {"negative", -1, {0, 0, 1, 0, 0}, 2, 2},
        {"no focusable pane", 4, {0, 0, 0, 0, 0}, -1, 4},
    };
    for (const FocusCase& c : cases) {
        // Each case runs in its own fresh fixture and recorder.
        SetUp();
        std::vector<ViewKey> keys;
        for (size_t i = 0; i < c.focusable.size(); ++i) {
            keys.push_back(Key(0, static_cast<int32_t>(300 + i)));
            recorder.bytes[static_cast<int32_t>(300 + i)] = {0, 0, c.focusable[i]};
        }
        StoreGroup(3, 0, keys, c.stored);

        gm.LoadGroup(3, 0);

        EXPECT_EQ(gm.GetFocusedPane(), c.focus) << c.name;
        int16_t stored = 0;
        DataStorageGetFocusedPane(3, 0, stored);
        EXPECT_EQ(stored, c.storedAfter) << c.name;
        const std::string registered = c.focus < 0 ? "" : std::to_string(300 + c.focus) + ":38";
        // Without a focused pane nothing is registered, so the last event is the open of the last
        // pane, 304.
        EXPECT_EQ(recorder.events.back(), c.focus < 0 ? "304:0" : registered) << c.name;
        TearDown();
        recorder = RecordingNeighbours();
    }
}

TEST_F(GroupManagerTest, ALoadReleasesThePreviousViewsAndARefusedViewLeavesThePaneWithout)
{
    StoreGroup(3, 0, {Key(0, 101)});
    StoreGroup(3, 1, {Key(0, 111), Key(0, 112)});
    recorder.refused = {112};
    gm.LoadGroup(3, 0);
    // Two uses means the recorder's and the loaded pane's.
    EXPECT_EQ(recorder.views[101].UseCount(), 2);

    gm.LoadGroup(3, 1);

    // Loading another group gives up the previous pane's use of its view.
    EXPECT_EQ(recorder.views[101].UseCount(), 1);
    // A refused view leaves its pane marked as without a view, with no id and no open event.
    EXPECT_EQ(gm.panes[1].holder->noView, 1);
    EXPECT_EQ(ViewIdOf(gm.panes[1]), -1);
    EXPECT_EQ(recorder.events, (Strings{"101:0", "111:0"}));
}

TEST_F(GroupManagerTest, ASixteenthOverlayIsNotPushedButStillRedraws)
{
    // The last pushed id is 500 + OverlayLimit - 1 = 514, so the limit is 15 and the next push is
    // the sixteenth.
    for (int i = 0; i < OverlayLimit; ++i) gm.PushOverlay(Key(1, 500 + i));
    ASSERT_EQ(gm.overlayCount, OverlayLimit);
    recorder.created.clear();
    recorder.events.clear();
    gm.redrawPending = 0;

    // Both the overlay push and the view push are refused: nothing is created or opened, yet a
    // redraw is still requested.
    gm.PushOverlay(Key(1, 600));
    gm.PushView(Key(1, 601), ViewRecord(), 1);

    EXPECT_EQ(gm.overlayCount, OverlayLimit);
    EXPECT_EQ(gm.overlays[OverlayLimit - 1].key.id, 514);
    EXPECT_TRUE(recorder.created.empty());
    EXPECT_TRUE(recorder.events.empty());
    EXPECT_EQ(gm.redrawPending, 1);
}

TEST_F(GroupManagerTest, AnOverlayOpensUnderTheAlarmPopupAndASecondPopupReplacesTheFirst)
{
    // Key(2, ...) is a pop-up: it stays topmost, so 11 is opened under it and 20 moves up one slot
    // with its view.
    gm.PushOverlay(Key(1, 10));
    gm.PushOverlay(Key(2, 20));
    gm.PushOverlay(Key(1, 11));
    EXPECT_EQ(OverlayIds(gm), (std::vector<int32_t>{10, 11, 20}));
    const Pane& moved = gm.overlays[2];
    EXPECT_EQ(ViewIdOf(moved), 20);

    // A second pop-up replaces the first in its slot and releases the first one's view.
    gm.PushOverlay(Key(2, 21));
    EXPECT_EQ(OverlayIds(gm), (std::vector<int32_t>{10, 11, 21}));
    EXPECT_EQ(recorder.views[20].UseCount(), 1);
    EXPECT_EQ(recorder.events, (Strings{"10:0", "20:0", "11:0", "21:0"}));

    gm.PopOverlay(Key(2, 21));
    EXPECT_EQ(OverlayIds(gm), (std::vector<int32_t>{10, 11}));
    EXPECT_EQ(recorder.views[21].UseCount(), 1);
    // After the pop, the top overlay 11 keeps its full-screen geometry and is still shown.
    const Pane& top = gm.overlays[1];
    EXPECT_EQ((std::vector<int>{top.x, top.y, top.width, top.height, top.shown}),
              (std::vector<int>{0, 0, 320, 320, 1}));
}

TEST_F(GroupManagerTest, PushViewHoldsTheGivenViewAndOpensItUnderAPopup)
{
    gm.PushOverlay(Key(2, 20));
    ViewRecord view;
    HandleServerAcquire(new FakeView(30), view.view);
    view.owner = MailboxAddress(4, 9);
    view.tag = 77;

    gm.PushView(Key(3, 30), view, 1);

    // The pushed view is placed under the pop-up 20, as pushed overlays are.
    EXPECT_EQ(OverlayIds(gm), (std::vector<int32_t>{30, 20}));
    const Pane& pushed = gm.overlays[0];
    EXPECT_EQ(pushed.focusable, 1);
    EXPECT_EQ(pushed.holder->owner.Packed(), MailboxAddress(4, 9).Packed());
    EXPECT_EQ(pushed.holder->tag, 77);
    // The overlay takes a use of the caller's view, and CloseOverlays gives it back.
    EXPECT_EQ(view.view.UseCount(), 2);
    EXPECT_EQ(recorder.events.back(), "30:0");
    gm.CloseOverlays();
    EXPECT_EQ(view.view.UseCount(), 1);
}

TEST_F(GroupManagerTest, TheFactoryTestModeRefusesTwoSetupScreensWithoutARedraw)
{
    StoreGroup(FactoryTestMode, 0, {Key(0, 101)});
    gm.LoadGroup(FactoryTestMode, 0);
    recorder.created.clear();
    gm.redrawPending = 0;

    // In the factory test mode, ids 12 and 2011 under key part 1 are refused with no redraw, while
    // id 13 and the pop-up Key(2, 12) still open. The refusal depends on both the key part and the
    // id.
    gm.PushOverlay(Key(1, 12));
    gm.PushOverlay(Key(1, 2011));
    EXPECT_EQ(gm.overlayCount, 0);
    EXPECT_EQ(gm.redrawPending, 0);
    EXPECT_TRUE(recorder.created.empty());

    gm.PushOverlay(Key(1, 13));
    gm.PushOverlay(Key(2, 12));
    EXPECT_EQ(OverlayIds(gm), (std::vector<int32_t>{13, 12}));

    StoreGroup(3, 0, {Key(0, 102)});
    // Outside the factory test mode, 2011 opens normally, beneath the pop-up 12.
    gm.LoadGroup(3, 0);
    gm.PushOverlay(Key(1, 2011));
    EXPECT_EQ(OverlayIds(gm), (std::vector<int32_t>{13, 2011, 12}));
}

TEST_F(GroupManagerTest, PoppingOrShowingAKeyThatIsNotOpenChangesNothing)
{
    gm.PushOverlay(Key(1, 10));
    gm.redrawPending = 0;

    gm.PopOverlay(Key(1, 11));
    // This key differs from the open Key(1, 10) only in its middle part, yet it is not matched, so
    // the whole key must match.
    gm.PopOverlay(ViewKey{1, 9, 10});
    gm.ShowOverlay(Key(2, 10), 0);

    EXPECT_EQ(OverlayIds(gm), (std::vector<int32_t>{10}));
    EXPECT_EQ(gm.overlays[0].shown, 1);
    EXPECT_EQ(gm.redrawPending, 0);
    // The view is still held by both the recorder and the overlay, so nothing was popped.
    EXPECT_EQ(recorder.views[10].UseCount(), 2);
}

TEST_F(GroupManagerTest, ShowAndPopTakeTheTopmostOverlayOfTheirKey)
{
    gm.PushOverlay(Key(1, 10));
    gm.PushOverlay(Key(1, 11));
    gm.PushOverlay(Key(1, 10));

    // Only the topmost slot holding key 10 is hidden. Pops then take the topmost first, so the
    // lower 10 goes last.
    gm.ShowOverlay(Key(1, 10), 0);
    EXPECT_EQ((std::vector<int>{gm.overlays[0].shown, gm.overlays[1].shown, gm.overlays[2].shown}),
              (std::vector<int>{1, 1, 0}));
    gm.ShowAllOverlays(0);
    EXPECT_EQ((std::vector<int>{gm.overlays[0].shown, gm.overlays[1].shown, gm.overlays[2].shown}),
              (std::vector<int>{0, 0, 0}));

    gm.PopOverlay(Key(1, 10));
    EXPECT_EQ(OverlayIds(gm), (std::vector<int32_t>{10, 11}));
    gm.PopOverlay(Key(1, 10));
    EXPECT_EQ(OverlayIds(gm), (std::vector<int32_t>{11}));
}

TEST_F(GroupManagerTest, APopupLightsTheDisplayAndPopOrCloseRestoresTheSavedBacklight)
{
    GiveDisplaySurface();
    GraphicsSetBacklight(0);

    // The pop-up lights the display and saves the previous off state. The replacing pop-up keeps
    // that saved 0 rather than the lit state.
    gm.PushOverlay(Key(2, 20));
    EXPECT_EQ(Backlight(), 1);
    gm.PushOverlay(Key(2, 21));
    EXPECT_EQ(gm.savedBacklight, 0);
    gm.PopOverlay(Key(2, 21));
    EXPECT_EQ(Backlight(), 0);

    gm.PushOverlay(Key(1, 10));
    gm.PushOverlay(Key(2, 22));
    EXPECT_EQ(Backlight(), 1);
    gm.redrawPending = 0;
    // Closing restores the saved backlight but requests no redraw, and it releases every overlay's
    // view.
    gm.CloseOverlays();
    EXPECT_EQ(Backlight(), 0);
    EXPECT_EQ(gm.overlayCount, 0);
    EXPECT_EQ(gm.redrawPending, 0);
    EXPECT_EQ(recorder.views[10].UseCount(), 1);
    EXPECT_EQ(recorder.views[22].UseCount(), 1);
}

TEST_F(GroupManagerTest, OnlyAPopupWhosePushSavedTheBacklightRestoresIt)
{
    GiveDisplaySurface();
    ViewRecord view;
    HandleServerAcquire(new FakeView(30), view.view);

    // A pushed view saves nothing: its pop and the close leave the display lit.
    GraphicsSetBacklight(1);
    gm.PushView(Key(2, 30), view, 1);
    gm.PopOverlay(Key(2, 30));
    EXPECT_EQ(Backlight(), 1);
    gm.PushView(Key(2, 30), view, 1);
    gm.CloseOverlays();
    EXPECT_EQ(Backlight(), 1);

    // A menu opened under a lit pop-up restores nothing when it goes; the pop-up still does.
    GraphicsSetBacklight(0);
    // The pop-up saves 0 and lights the display. The menu opened under it saved nothing, so its
    // pop leaves the display lit.
    gm.PushOverlay(Key(2, 20));
    gm.PushOverlay(Key(1, 10));
    gm.PopOverlay(Key(1, 10));
    EXPECT_EQ(Backlight(), 1);

    // A pushed view that replaces that pop-up owes its saved flag back.
    gm.PushView(Key(2, 30), view, 1);
    EXPECT_EQ(OverlayIds(gm), (std::vector<int32_t>{30}));
    gm.PopOverlay(Key(2, 30));
    EXPECT_EQ(Backlight(), 0);
}

// Without a display surface neither the push nor the pop touches the backlight.
TEST_F(GroupManagerTest, WithoutADisplaySurfaceAPopupLeavesTheBacklight)
{
    GraphicsSetBacklight(0);
    gm.PushOverlay(Key(2, 20));
    EXPECT_EQ(Backlight(), 0);
    GraphicsSetBacklight(1);
    gm.PopOverlay(Key(2, 20));
    EXPECT_EQ(Backlight(), 1);
}

struct ViewSettingStep {
    const char* name;
    ViewKey key;
    int32_t keyCode;
    uint8_t on;
    int32_t period;
    std::vector<std::pair<int32_t, int32_t>> pane;     // the pane's entries after the step
    std::vector<std::pair<int32_t, int32_t>> overlay;  // the overlay of key 40's
};

// Pairs of key code and period, in stored order.
std::vector<std::pair<int32_t, int32_t>> Entries(const Pane& pane)
{
    std::vector<std::pair<int32_t, int32_t>> entries;
    for (int i = 0; i < pane.keyRepeats.count; ++i)
        entries.emplace_back(pane.keyRepeats.entries[i].keyCode, pane.keyRepeats.entries[i].periodMs);
    return entries;
}

// Pane 0 and overlay 0 share key 30; overlay 1 has key 40.
class ViewSettings : public GroupManagerTest {
protected:
    void SetUp() override
    {
        GroupManagerTest::SetUp();
        StoreGroup(3, 0, {Key(0, 30), Key(0, 31)});
        gm.LoadGroup(3, 0);
        gm.PushOverlay(Key(0, 30));
        gm.PushOverlay(Key(0, 40));
    }
};

TEST_F(ViewSettings, KeyRepeatsAreAddedChangedAndRemovedOnThePaneBeforeAnyOverlay)
{
    using E = std::vector<std::pair<int32_t, int32_t>>;
    // Key 30 matches both pane 0 and overlay 0, but only pane 0 changes. Overlay 0 stays empty, a
    // missing code removes nothing, and an unknown key changes no view.
    const ViewSettingStep steps[] = {
        {"add", Key(0, 30), 1, 1, 200, {{1, 200}}, {}},
        {"change", Key(0, 30), 1, 1, 300, {{1, 300}}, {}},
        {"add another", Key(0, 30), 2, 1, 100, {{1, 300}, {2, 100}}, {}},
        {"remove the first", Key(0, 30), 1, 0, 0, {{2, 100}}, {}},
        {"remove one not there", Key(0, 30), 5, 0, 0, {{2, 100}}, {}},
        {"overlay only", Key(0, 40), 3, 1, 50, {{2, 100}}, {{3, 50}}},
        {"no such view", Key(0, 99), 4, 1, 50, {{2, 100}}, {{3, 50}}},
    };
    for (const ViewSettingStep& s : steps) {
        gm.SetKeyRepeat(s.key, s.keyCode, s.on, s.period);
        EXPECT_EQ(Entries(gm.panes[0]), s.pane) << s.name;
        EXPECT_EQ(Entries(gm.overlays[1]), s.overlay) << s.name;
        EXPECT_EQ(Entries(gm.overlays[0]), E{}) << s.name;
    }
    // Overlay 1 already holds code 3. Codes 10 onwards fill the remaining KeyRepeatLimit - 1
    // slots, so the last entry is 10 + KeyRepeatLimit - 2 and further codes are dropped.
    for (int code = 10; code < 10 + 2 * KeyRepeatLimit; ++code) gm.SetKeyRepeat(Key(0, 40), code, 1, code);
    EXPECT_EQ(gm.overlays[1].keyRepeats.count, KeyRepeatLimit);
    EXPECT_EQ(gm.overlays[1].keyRepeats.entries[KeyRepeatLimit - 1].keyCode, 10 + KeyRepeatLimit - 2);
}

TEST_F(ViewSettings, TheViewByteGoesToThePaneBeforeAnyOverlayAsItsLowByte)
{
    struct Step {
        ViewKey key;
        int32_t value;
        std::vector<int> bytes;  // pane 0, pane 1, overlay 0, overlay 1
    };
    // Only the low byte is kept: 0x102 sets 2 and 0x100 sets 0.
    const Step steps[] = {
        {Key(0, 30), 1, {1, 0, 0, 0}},
        {Key(0, 40), 0x102, {1, 0, 0, 2}},
        {Key(0, 30), 0x100, {0, 0, 0, 2}},
        {Key(0, 99), 1, {0, 0, 0, 2}},
    };
    for (const Step& s : steps) {
        MessageRef message = new GroupManagerSetViewByteMessage(s.key, s.value);
        gm.Dispatch(message);
        EXPECT_EQ((std::vector<int>{gm.panes[0].multiKey, gm.panes[1].multiKey, gm.overlays[0].multiKey,
                                    gm.overlays[1].multiKey}),
                  s.bytes);
    }
}

TEST_F(ViewSettings, ARebuiltSlotKeepsNothingOfItsPreviousView)
{
    gm.SetKeyRepeat(Key(0, 40), 1, 1, 200);
    gm.SetViewByte(Key(0, 40), 1);
    // The slot freed by the pop is reused for 41, which must start with no repeats and a zero
    // byte.
    gm.PopOverlay(Key(0, 40));
    gm.PushOverlay(Key(0, 41));
    EXPECT_EQ(gm.overlays[1].keyRepeats.count, 0);
    EXPECT_EQ(gm.overlays[1].multiKey, 0);
}

// The focused pane lies below a shown overlay, so it is painted inactive; the hidden overlay gets
// nothing.
TEST_F(GroupManagerTest, TheCompositionPaintsEveryPaneAndShownOverlayAndSettingsReachEveryView)
{
    GiveDisplaySurface();
    StoreGroup(3, 0, {Key(0, 101), Key(0, 102)});
    recorder.bytes[102] = {0, 0, 1};
    gm.LoadGroup(3, 0);
    gm.PushOverlay(Key(1, 10));
    gm.PushOverlay(Key(1, 11));
    gm.PushOverlay(Key(1, 12));
    gm.ShowOverlay(Key(1, 11), 0);
    recorder.events.clear();

    // The first step paints the panes and the shown overlays only, skipping the hidden 11, and
    // clears the redraw request. The second step has nothing pending and paints nothing.
    EXPECT_TRUE(gm.IdleStep());
    EXPECT_EQ(recorder.events, (Strings{"101:29", "102:32", "10:32", "12:30"}));
    EXPECT_EQ(gm.redrawPending, 0);
    recorder.events.clear();
    EXPECT_TRUE(gm.IdleStep());
    EXPECT_TRUE(recorder.events.empty());

    // Reloading settings requests a redraw. The next step gives every view, hidden 11 included,
    // the settings event, registers the focused 102 again, repaints, and clears settingsChanged.
    MessageRef reload = new GroupManagerReloadSettingsMessage();
    gm.Dispatch(reload);
    EXPECT_EQ(gm.redrawPending, 1);
    gm.IdleStep();
    EXPECT_EQ(recorder.events, (Strings{"101:39", "102:39", "10:39", "11:39", "12:39", "102:38", "101:29", "102:32",
                                        "10:32", "12:30"}));
    EXPECT_EQ(gm.settingsChanged, 0);
}

}  // namespace
