// The GroupManager's keys in virtual time: each key event goes through the task's dispatch and
// the idle steps, each timer fires from the TimerRecorder as the clock passes, and the fake views
// log the codes they receive.
#include <algorithm>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "graphics/DisplaySettings.h"
#include "kernel/KernelLock.h"
#include "services/DataStorage.h"
#include "services/EventGeneratorMessages.h"
#include "tests/windowing/GroupManagerFixture.h"
#include "windowing/KeyEventMessage.h"

namespace {

using Strings = std::vector<std::string>;

// RecordSound's form of each sound: the click is two tones, 0 Hz for 10 ms then 2048 Hz for 50 ms;
// the error tone is one tone of 384 Hz for 200 ms.
const std::string Click = "0/10 2048/50";
const std::string ErrorTone = "384/200";
// A single 1 ms tone at 0 Hz. The audio-settings test expects it in place of a click or error tone
// that its setting turns off.
const std::string Silent = "0/1";

// A pane of a stored layout: its view id, position and the bytes the factory gives it.
struct PaneSpec {
    int32_t id;
    int16_t x;
    int16_t y;
    // Copied into recorder.bytes by Load. As these tests use them, the first byte lets ChoosePane
    // pick the pane, the second lets ChooseCustomPane pick it, and the third lets it hold the
    // focus.
    PaneBytes bytes;
};

uint8_t Backlight()
{
    // Starts at 0, so a call that writes nothing reads as off.
    uint8_t on = 0;
    GraphicsGetBacklight(on);
    return on;
}

int16_t StoredBrightness()
{
    DisplaySettings settings;
    GraphicsLoadDisplaySettings(settings);
    return settings.brightness;
}

int16_t StoredFocus(int32_t mode)
{
    // -99 marks a read that set nothing. Load stores its layouts as group 0, the group read here.
    int16_t focus = -99;
    DataStorageGetFocusedPane(mode, 0, focus);
    return focus;
}

// A key code event ("id:code" with code 1..28), as opposed to the paint and other events.
bool IsKeyCode(const std::string& event)
{
    // Takes the number after the first colon, so it expects the "id:event" form of
    // recorder.events. Codes 29 and up, such as the paint and blink events seen below, are left
    // out.
    const int code = std::stoi(event.substr(event.find(':') + 1));
    return code >= 1 && code <= 28;
}

class GroupManagerKeysTest : public GroupManagerTest {
protected:
    // Stores the layout as group 0 of mode with the stored focus, loads it and lets the first
    // composition run; then every log is cleared.
    void Load(const std::vector<PaneSpec>& layout, int16_t focus = 0, int32_t mode = 3)
    {
        // A store call with no keys names the mode and group and stores focus 0. The panes are
        // then added with their own positions and the fixed 100 x 50 size, which StoreGroup could
        // not give them.
        StoreGroup(mode, 0, {});
        for (const PaneSpec& pane : layout) {
            recorder.bytes[pane.id] = pane.bytes;
            int16_t index = 0;
            // A fatal ASSERT in a void helper returns only from Load; the test body goes on after
            // it.
            ASSERT_EQ(DataStorageAddPane(mode, 0, Key(0, pane.id), Point(pane.x, pane.y), Point(100, 50), 0, index),
                      DataStorageDone);
        }
        // The focus is stored after the panes exist, replacing the 0 from StoreGroup, and
        // LoadGroup then reads it.
        DataStorageSetFocusedPane(mode, 0, focus);
        gm.LoadGroup(mode, 0);
        Settle();
        // The first composition's paints and sounds are cleared, so every check counts only what
        // the test itself caused.
        ClearLogs();
    }
    // One focused pane, view 101.
    void LoadOnePane(int32_t mode = 3) { Load({{101, 0, 0, {0, 0, 1}}}, 0, mode); }

    void ClearLogs()
    {
        recorder.events.clear();
        recorder.calls.clear();
        recorder.created.clear();
        sounds.clear();
        timers.log.clear();
    }

    // A fresh GroupManager, store and logs, for a table whose cases need different layouts.
    void Fresh()
    {
        // TearDown runs first, so the old GroupManager lets its views go while the old recorder is
        // still installed. Replacing timers also resets nowMs to 0, so every case starts its
        // virtual clock at zero.
        TearDown();
        recorder = RecordingNeighbours();
        timers = TimerRecorder();
        sounds.clear();
        SetUp();
    }

    void Dispatch(Message* raw)
    {
        // The MessageRef takes over the pointer the caller made with new.
        MessageRef message = raw;
        gm.Dispatch(message);
        Settle();
    }

    void Tap(int32_t key)
    {
        // Both steps settle, but no virtual time passes between them: a tap is held for 0 ms.
        Press(key);
        Release(key);
    }

    // The key codes the views received since the last ClearLogs.
    Strings Codes() const
    {
        Strings codes;
        for (const std::string& event : recorder.events) {
            if (IsKeyCode(event)) codes.push_back(event);
        }
        return codes;
    }

    // Virtual time passes to untilMs a millisecond at a time; each key code delivered on the way
    // as "<ms> id:code".
    Strings AdvanceTo(int64_t untilMs)
    {
        // Steps of 1 ms make each timestamp the exact millisecond a timer fired, and only events
        // added during that step are scanned. Nothing happens when nowMs is already at or past
        // untilMs.
        Strings timed;
        while (timers.nowMs < untilMs) {
            const size_t before = recorder.events.size();
            Advance(1);
            for (size_t i = before; i < recorder.events.size(); ++i) {
                const std::string& event = recorder.events[i];
                if (IsKeyCode(event)) timed.push_back(std::to_string(timers.nowMs) + " " + event);
            }
        }
        return timed;
    }

    std::vector<int16_t> KeptIds() const
    {
        // The seven timer ids the GroupManager keeps; -1 stands for a kind that is not running.
        return {gm.powerHoldTimerId, gm.zoomInWaitTimerId, gm.zoomOutWaitTimerId, gm.repeatTimerId,
                gm.popupHelpTimerId, gm.blinkTimerId,     gm.debounceTimerId};
    }

    // Empty when the live timers are exactly the kept ids, one for each kind at most, each of its
    // kind's length; else what is wrong.
    std::string TimerProblem() const
    {
        // Seven kinds with at most one timer each allow no more than seven live timers.
        if (timers.live.size() > 7) return std::to_string(timers.live.size()) + " live timers";
        struct Kind {
            const char* name;
            int16_t id;
            std::vector<int32_t> ms;
        };
        // The auto-repeat timer may run its 500 ms first wait or the current period.
        const Kind kinds[] = {
            {"POWER hold", gm.powerHoldTimerId, {1000}},
            {"ZIN wait", gm.zoomInWaitTimerId, {300}},
            {"ZOUT wait", gm.zoomOutWaitTimerId, {300}},
            {"auto-repeat", gm.repeatTimerId, {500, gm.repeatPeriodMs}},
            {"popup help", gm.popupHelpTimerId, {3000}},
            {"blink", gm.blinkTimerId, {500}},
            {"debounce", gm.debounceTimerId, {200}},
        };
        for (const LiveTimer& timer : timers.live) {
            const Kind* owner = nullptr;
            for (const Kind& kind : kinds) {
                if (kind.id != timer.id) continue;
                // One live id claimed by two kinds means two kinds share a timer.
                if (owner != nullptr) return std::string("two kinds keep id ") + std::to_string(timer.id);
                owner = &kind;
            }
            // A live timer whose id no kind holds is reported by its length.
            if (owner == nullptr) return "a live " + std::to_string(timer.ms) + " ms timer that no kind keeps";
            if (std::find(owner->ms.begin(), owner->ms.end(), timer.ms) == owner->ms.end())
                return std::string(owner->name) + " runs " + std::to_string(timer.ms) + " ms";
        }
        for (const Kind& kind : kinds) {
            // A kept id without a live timer is stale: no expiry will come for it.
            if (kind.id != -1 && timers.Find(kind.id) == nullptr)
                return std::string(kind.name) + " keeps the id of no live timer";
        }
        // Empty means the live timers and the kept ids match one to one.
        return "";
    }
};

// --- The key map, unknown keys, no panes -------------------------------------------------------

TEST_F(GroupManagerKeysTest, EveryKeyTapClicksAndDeliversItsPressAndReleaseCodes)
{
    struct Case {
        const char* name;
        int32_t key;
        Strings codes;
    };
    // Each key's press code is odd and its release code the next even number, for example UP 1 and
    // 2 and ENTER 9 and 10.
    const Case cases[] = {
        {"UP", KeyUpArrow, {"101:1", "101:2"}},
        {"DOWN", KeyDownArrow, {"101:3", "101:4"}},
        {"LEFT", KeyLeftArrow, {"101:5", "101:6"}},
        {"RIGHT", KeyRightArrow, {"101:7", "101:8"}},
        {"MENU", KeyMenu, {"101:17", "101:18"}},
        {"EXIT", KeyExit, {"101:11", "101:12"}},
        {"ENTER", KeyEnter, {"101:9", "101:10"}},
        // A zoom key's press code waits for the release of a quick tap.
        {"ZOUT", KeyZoomOut, {"101:23", "101:24"}},
        {"ZIN", KeyZoomIn, {"101:21", "101:22"}},
        {"PAGES", KeyPages, {"101:15", "101:16"}},
        {"WAYPOINT", KeyWaypoint, {"101:19", "101:20"}},
        // From the POWER handling and again from the ordinary path.
        {"POWER", KeyPower, {"101:27", "101:27", "101:28", "101:28"}},
    };
    LoadOnePane();
    // The same pane serves every key, and the logs are cleared between keys, so each tap is
    // checked on its own.
    for (const Case& c : cases) {
        Tap(c.key);
        EXPECT_EQ(Codes(), c.codes) << c.name;
        // Exactly one click per tap; the release sounds nothing.
        EXPECT_EQ(sounds, Strings{Click}) << c.name;
        ClearLogs();
    }
}

// A press that opens or closes a view: its release reaches neither the view that appeared on top
// nor the one uncovered, and the next tap reaches the new top as a whole.
TEST_F(GroupManagerKeysTest, AReleaseGoesOnlyToTheViewThatTookThePress)
{
    struct Case {
        const char* name;
        bool opens;
        Strings afterRelease;
        Strings nextTap;
    };
    // When the press opens the overlay, the release reaches nobody, so only ENTER's press code 9
    // is logged. When the press closes it, that press went to overlay 50.
    const Case cases[] = {
        {"a press that opens an overlay", true, {"101:9"}, {"50:9", "50:10"}},
        {"a press that closes the overlay", false, {"50:9"}, {"101:9", "101:10"}},
    };
    for (const Case& c : cases) {
        Fresh();
        LoadOnePane();
        // The overlay is pushed before ClearLogs, so the events of its creation are not counted.
        if (!c.opens) gm.PushOverlay(Key(1, 50));
        ClearLogs();
        Press(KeyEnter);
        if (c.opens) {
            // The stack changes between the press and its release, as if the view had acted on the
            // press.
            gm.PushOverlay(Key(1, 50));
        } else {
            gm.PopOverlay(Key(1, 50));
        }
        Release(KeyEnter);
        EXPECT_EQ(Codes(), c.afterRelease) << c.name;
        ClearLogs();
        Tap(KeyEnter);
        EXPECT_EQ(Codes(), c.nextTap) << c.name;
    }
}

// A press that starts the pane selection (a menu row does on ENTER's press): its release must not
// end the selection it did not start in, and the next tap of the key does end it.
TEST_F(GroupManagerKeysTest, TheReleaseOfAPressThatStartedThePaneSelectionLeavesItRunning)
{
    struct Case {
        const char* name;
        int32_t key;
        bool custom;
        Strings afterRelease;
        std::vector<int32_t> overlaysAfterTap;
    };
    // The custom case ends with overlay 7 on the stack, the screen that ChooseCustomPane opens on
    // ENTER; the other two end with no overlay.
    const Case cases[] = {
        {"ENTER into the pane selection", KeyEnter, false, {"101:9"}, {}},
        {"EXIT into the pane selection", KeyExit, false, {"101:11"}, {}},
        {"ENTER into the customisable pane selection", KeyEnter, true, {"101:9"}, {7}},
    };
    for (const Case& c : cases) {
        Fresh();
        // Both panes have all three bytes set, so either selection can pick them, and pane 0, view
        // 101, holds the focus.
        Load({{101, 0, 0, {1, 1, 1}}, {102, 100, 0, {1, 1, 1}}});
        ClearLogs();
        Press(c.key);
        if (c.custom) {
            // The selection begins while the key is still down, as a menu row begins it on the
            // press.
            gm.ChooseCustomPane(Point(0, 0));
        } else {
            gm.ChoosePane();
        }
        Release(c.key);
        EXPECT_EQ(Codes(), c.afterRelease) << c.name;
        EXPECT_EQ(gm.selectionMode, 1) << c.name;
        EXPECT_EQ(gm.overlayCount, 0) << c.name;

        // A full tap of the same key ends the selection, since that press happened inside it.
        Tap(c.key);
        EXPECT_EQ(gm.selectionMode, 0) << c.name;
        std::vector<int32_t> overlays;
        for (int i = 0; i < gm.overlayCount; ++i) overlays.push_back(gm.overlays[i].key.id);
        EXPECT_EQ(overlays, c.overlaysAfterTap) << c.name;
    }
}

TEST_F(GroupManagerKeysTest, AKeyOutsideTheMapIsIgnoredEntirely)
{
    LoadOnePane();
    // A tap of UP first starts the popup help timer, so the test can show that the unknown keys
    // neither cancel nor restart it: timers.log stays empty and the id stays the same.
    Tap(KeyUpArrow);
    ASSERT_NE(gm.popupHelpTimerId, -1);
    const int16_t popupTimer = gm.popupHelpTimerId;
    ClearLogs();

    // Keys 7, 13, 99 and -1 have no entry in the key map; every log is checked after each press
    // and release.
    for (int32_t key : {7, 13, 99, -1}) {
        Press(key);
        Release(key);
        EXPECT_TRUE(sounds.empty()) << key;
        EXPECT_TRUE(recorder.events.empty()) << key;
        EXPECT_TRUE(timers.log.empty()) << key;
    }
    EXPECT_EQ(gm.popupHelpTimerId, popupTimer);
    EXPECT_EQ(gm.firstHeldKey, -1);
    // No unknown key left a held flag behind.
    for (uint8_t held : gm.keyHeld) EXPECT_EQ(held, 0);
}

TEST_F(GroupManagerKeysTest, WithoutPanesEveryPressIsOnlyTheErrorToneButPowerStillDeliversItsCodes)
{
    // SetUp loads no group, so there are no panes. Each tap gives one error tone and no click, one
    // per row of KeyMapTable.
    for (const KeyMapEntry& entry : KeyMapTable) Tap(entry.key);
    EXPECT_EQ(sounds, Strings(GroupManagerKeyCount, ErrorTone));
    EXPECT_TRUE(recorder.events.empty());

    // An overlay could take the keys, but without panes only POWER's codes reach it.
    gm.PushOverlay(Key(1, 50));
    ClearLogs();
    for (const KeyMapEntry& entry : KeyMapTable) Tap(entry.key);
    EXPECT_EQ(sounds, Strings(GroupManagerKeyCount, ErrorTone));
    // With an overlay but no panes, POWER's codes come once each, not twice as with a pane, and
    // its 1000 ms hold timer is still started and cancelled.
    EXPECT_EQ(recorder.events, (Strings{"50:27", "50:28"}));
    EXPECT_EQ(timers.log, (Strings{"start 1000", "cancel 1000"}));
    for (uint8_t held : gm.keyHeld) EXPECT_EQ(held, 0);
}

// --- Sounds ------------------------------------------------------------------------------------

TEST_F(GroupManagerKeysTest, TheKeyClickAndTheErrorToneFollowTheAudioSettings)
{
    struct Case {
        uint8_t keySounds;
        uint8_t alarmSounds;
        std::string click;
        std::string error;
    };
    // keySounds governs the click and alarmSounds the error tone; a disabled sound still plays, as
    // Silent.
    const Case cases[] = {
        {1, 1, Click, ErrorTone},
        {0, 1, Silent, ErrorTone},
        {1, 0, Click, Silent},
        {0, 0, Silent, Silent},
    };
    LoadOnePane();
    for (const Case& c : cases) {
        AudioSettings settings;
        settings.keySounds = c.keySounds;
        settings.alarmSounds = c.alarmSounds;
        // The settings message is dispatched before ClearLogs, so anything it sounds is not
        // counted.
        Dispatch(new GroupManagerAudioSettingsMessage(settings));
        ClearLogs();

        // Four sounds in order: the click message, the error message, ENTER's press click, and the
        // error tone of FocusNextPane with nowhere to go; the release sounds nothing.
        Dispatch(new GroupManagerKeyClickMessage());
        Dispatch(new GroupManagerErrorToneMessage());
        Press(KeyEnter);
        // One focusable pane: there is no next one to focus.
        Dispatch(new GroupManagerFocusNextPaneMessage());
        Release(KeyEnter);

        const std::string name = std::to_string(c.keySounds) + "/" + std::to_string(c.alarmSounds);
        EXPECT_EQ(sounds, (Strings{c.click, c.error, c.click, c.error})) << name;
    }
}

// --- Zoom keys and the chord -------------------------------------------------------------------

// One press is one step however long the key is held: the press code comes at the release of a
// tap, or when the wait ends for a key held past it, never both; in the factory test mode it comes
// at the press.
TEST_F(GroupManagerKeysTest, AZoomKeyWaits300msForTheOtherAndItsPressCodeComesOnceHoweverLongItIsHeld)
{
    struct Case {
        int32_t mode;
        int32_t key;
        int64_t heldMs;
        Strings timed;
        Strings atRelease;
    };
    // The press is at 1000 ms. A hold below 300 ms ends as a tap with both codes at the release;
    // from 300 ms on, the wait fires at 1300 with the press code and the release brings only 22.
    // In the factory test mode the press code came at the press, so the release brings only 22.
    const Case cases[] = {
        {3, KeyZoomIn, 0, {}, {"101:21", "101:22"}},
        {3, KeyZoomIn, 280, {}, {"101:21", "101:22"}},
        {3, KeyZoomIn, 299, {}, {"101:21", "101:22"}},
        {3, KeyZoomIn, 300, {"1300 101:21"}, {"101:22"}},
        {3, KeyZoomIn, 320, {"1300 101:21"}, {"101:22"}},
        {3, KeyZoomIn, 400, {"1300 101:21"}, {"101:22"}},
        {3, KeyZoomIn, 1000, {"1300 101:21"}, {"101:22"}},
        {3, KeyZoomOut, 280, {}, {"101:23", "101:24"}},
        {3, KeyZoomOut, 400, {"1300 101:23"}, {"101:24"}},
        {FactoryTestMode, KeyZoomIn, 400, {}, {"101:22"}},
    };
    for (const Case& c : cases) {
        const std::string name =
            std::to_string(c.mode) + "/" + std::to_string(c.key) + " held " + std::to_string(c.heldMs);
        Fresh();
        LoadOnePane(c.mode);
        // The clock moves to 1000 first, so the timestamps in timed are absolute.
        AdvanceTo(1000);
        Press(c.key);
        EXPECT_EQ(Codes(), c.mode == FactoryTestMode ? Strings{"101:21"} : Strings{}) << name;
        ClearLogs();
        EXPECT_EQ(AdvanceTo(1000 + c.heldMs), c.timed) << name;
        ClearLogs();
        Release(c.key);
        EXPECT_EQ(Codes(), c.atRelease) << name;
        // After the release nothing more comes, however long the clock runs, and both wait ids are
        // back to -1.
        EXPECT_EQ(AdvanceTo(3000), Strings{}) << name;
        EXPECT_EQ(gm.zoomInWaitTimerId, -1) << name;
        EXPECT_EQ(gm.zoomOutWaitTimerId, -1) << name;
    }
}

TEST_F(GroupManagerKeysTest, AZoomPressBesideAnotherHeldKeyActsOnceWhicheverKeyIsLetGoFirst)
{
    struct Case {
        const char* name;
        uint8_t multiKey;
        int32_t zoom;
        int64_t zoomHeldMs;
        int64_t upDownMs;  // UP's press and release, from the zoom key's press
        int64_t upUpMs;
        Strings codes;  // "<ms> id:code", the zoom key pressed at 1000
    };
    // Trace of "UP let go during ZIN's wait": UP's release at 1100 gives 2, ZIN becomes the first
    // held key, and its wait, started at 1000, gives 21 at 1300; ZIN's release at 1400 gives 22.
    // When UP was held before ZIN and is still down, a single-key view gets ZIN's press only at
    // ZIN's release, even when ZIN was held past 300 ms.
    const Case cases[] = {
        {"ZIN tapped while UP is held", 0, KeyZoomIn, 100, -100, 500, {"1100 101:21", "1100 101:22", "1500 101:2"}},
        {"ZIN held past its wait, let go first", 0, KeyZoomIn, 400, -100, 600,
         {"1400 101:21", "1400 101:22", "1600 101:2"}},
        {"ZIN held a second, let go first", 0, KeyZoomIn, 1000, -100, 1200,
         {"2000 101:21", "2000 101:22", "2200 101:2"}},
        {"ZOUT held past its wait, let go first", 0, KeyZoomOut, 400, -100, 600,
         {"1400 101:23", "1400 101:24", "1600 101:2"}},
        {"UP let go after ZIN's wait", 0, KeyZoomIn, 400, -100, 350, {"1350 101:2", "1400 101:21", "1400 101:22"}},
        {"UP let go after ZOUT's wait", 0, KeyZoomOut, 400, -100, 350,
         {"1350 101:2", "1400 101:23", "1400 101:24"}},
        // ZIN is the first held key once UP is gone: its wait delivers the press.
        {"UP let go during ZIN's wait", 0, KeyZoomIn, 400, -100, 100, {"1100 101:2", "1300 101:21", "1400 101:22"}},
        {"UP pressed during ZIN's wait", 0, KeyZoomIn, 400, 100, 600, {"1300 101:21", "1400 101:22", "1600 101:2"}},
        // A multi-key view takes the press when the wait ends, and the held UP again after the release.
        {"ZIN held past its wait on a multi-key view", 1, KeyZoomIn, 400, -100, 600,
         {"1300 101:21", "1400 101:22", "1400 101:1", "1600 101:2"}},
    };
    for (const Case& c : cases) {
        Fresh();
        LoadOnePane();
        gm.SetViewByte(Key(0, 101), c.multiKey);
        struct Step {
            int64_t atMs;
            bool press;
            int32_t key;
        };
        // Times are relative to the zoom press at 1000; the stable sort keeps the listed order for
        // steps at the same time.
        std::vector<Step> steps = {{1000, true, c.zoom},
                                   {1000 + c.zoomHeldMs, false, c.zoom},
                                   {1000 + c.upDownMs, true, KeyUpArrow},
                                   {1000 + c.upUpMs, false, KeyUpArrow}};
        std::stable_sort(steps.begin(), steps.end(), [](const Step& a, const Step& b) { return a.atMs < b.atMs; });
        Strings codes;
        for (const Step& step : steps) {
            const Strings timed = AdvanceTo(step.atMs);
            codes.insert(codes.end(), timed.begin(), timed.end());
            // UP's own press, alone, is not what the case is about.
            if (step.press && step.key == KeyUpArrow && step.atMs < 1000) {
                Press(step.key);
                ClearLogs();
                continue;
            }
            const size_t before = recorder.events.size();
            // The conditional expression picks which fixture call to make; both return void.
            step.press ? Press(step.key) : Release(step.key);
            for (size_t i = before; i < recorder.events.size(); ++i) {
                if (IsKeyCode(recorder.events[i])) codes.push_back(std::to_string(step.atMs) + " " + recorder.events[i]);
            }
        }
        const Strings after = AdvanceTo(4000);
        codes.insert(codes.end(), after.begin(), after.end());
        EXPECT_EQ(codes, c.codes) << c.name;
        // The pending press flags and the first held key must be cleared whichever key was let go
        // first.
        EXPECT_EQ(gm.zoomInPressDue, 0) << c.name;
        EXPECT_EQ(gm.zoomOutPressDue, 0) << c.name;
        EXPECT_EQ(gm.firstHeldKey, -1) << c.name;
    }
}

TEST_F(GroupManagerKeysTest, BothZoomKeysAreTheChordWhoseReleaseComesOnceAfterTheSecondRelease)
{
    struct Case {
        const char* name;
        int32_t first;
        int32_t second;
        int64_t secondAtMs;
        int32_t releasedFirst;
        Strings codes;
    };
    // Time here starts at 0, the first press. Up to 299 ms the first key's wait is still running
    // and both keys form the chord, giving 25 and 26 only; at 400 ms its wait already gave 21. No
    // zoom release code comes in any case.
    const Case cases[] = {
        {"ZIN then ZOUT, ZIN let go first", KeyZoomIn, KeyZoomOut, 100, KeyZoomIn, {"101:25", "101:26"}},
        {"ZIN then ZOUT, ZOUT let go first", KeyZoomIn, KeyZoomOut, 299, KeyZoomOut, {"101:25", "101:26"}},
        {"ZOUT then ZIN", KeyZoomOut, KeyZoomIn, 150, KeyZoomOut, {"101:25", "101:26"}},
        // The first key's wait ran out before the second came: its press code was delivered.
        {"ZIN held past its wait", KeyZoomIn, KeyZoomOut, 400, KeyZoomIn, {"101:21", "101:25", "101:26"}},
    };
    for (const Case& c : cases) {
        Fresh();
        LoadOnePane();
        Press(c.first);
        AdvanceTo(c.secondAtMs);
        Press(c.second);
        AdvanceTo(c.secondAtMs + 1000);
        Release(c.releasedFirst);
        AdvanceTo(c.secondAtMs + 1500);
        // The key not released first is released 500 ms later; the chord's release code comes only
        // then.
        Release(c.releasedFirst == c.first ? c.second : c.first);
        EXPECT_EQ(Codes(), c.codes) << c.name;
        EXPECT_EQ(gm.chord, 0) << c.name;
        EXPECT_EQ(gm.zoomInWaitTimerId, -1) << c.name;
        EXPECT_EQ(gm.zoomOutWaitTimerId, -1) << c.name;
    }
}

TEST_F(GroupManagerKeysTest, InTheFactoryTestModeZinIsDeliveredAtOnceWithoutAChord)
{
    LoadOnePane(FactoryTestMode);

    Press(KeyZoomIn);
    // ZIN's press code comes at the press. ZOUT's press then adds no code, where outside this mode
    // the two keys would form the chord.
    EXPECT_EQ(Codes(), Strings{"101:21"});
    Press(KeyZoomOut);
    EXPECT_EQ(Codes(), Strings{"101:21"});
    EXPECT_EQ(gm.chord, 0);
    // No 300 ms zoom wait was ever started.
    for (const std::string& entry : timers.log) EXPECT_NE(entry, "start 300");
}

// --- POWER -------------------------------------------------------------------------------------

TEST_F(GroupManagerKeysTest, PowerHeldASecondShutsDownAndItsReleaseIsSwallowedOnce)
{
    GiveDisplaySurface();
    // The backlight is on and a display surface exists, so a short press could change the light.
    GraphicsSetBacklight(1);
    LoadOnePane();

    Press(KeyPower);
    EXPECT_EQ(Codes(), (Strings{"101:27", "101:27"}));
    // Nothing happens at 999 ms; at 1000 ms the hold timer fires and the shutdown calls come in
    // this order.
    AdvanceTo(999);
    EXPECT_TRUE(recorder.calls.empty());
    AdvanceTo(1000);
    EXPECT_EQ(recorder.calls, (Strings{"close menus", "run time", "save", "power off"}));
    // The shutdown clears every held flag while POWER is still down.
    for (uint8_t held : gm.keyHeld) EXPECT_EQ(held, 0);
    ClearLogs();

    // The release after the shutdown gives no codes and is not taken as a short press: the light
    // stays on and the brightness stays 10.
    Release(KeyPower);
    EXPECT_TRUE(Codes().empty());
    EXPECT_EQ(Backlight(), 1);
    EXPECT_EQ(StoredBrightness(), 10);

    // The next tap is an ordinary short press again: 10 with the light on steps to 5.
    Tap(KeyPower);
    EXPECT_EQ(Codes(), (Strings{"101:27", "101:27", "101:28", "101:28"}));
    EXPECT_EQ(StoredBrightness(), 5);
}

TEST_F(GroupManagerKeysTest, ShortPowerPressesStepTheBacklightThroughTenFiveAndOff)
{
    struct Case {
        const char* name;
        int32_t mode;
        uint8_t on;
        int16_t brightness;
        uint8_t onAfter;
        int16_t brightnessAfter;
    };
    // Traces: with the light on, 10 or 7 goes to 5 and stays on; 5 or 1 turns off and keeps the
    // brightness; 0 with the light on, or the light off, comes on at 10. In the factory test mode
    // the light only toggles and the brightness is kept.
    const Case cases[] = {
        {"10", 3, 1, 10, 1, 5},
        {"above 5", 3, 1, 7, 1, 5},
        {"5", 3, 1, 5, 0, 5},
        {"1", 3, 1, 1, 0, 1},
        {"0 with the light on", 3, 1, 0, 1, 10},
        {"off", 3, 0, 5, 1, 10},
        {"factory test, 10", FactoryTestMode, 1, 10, 0, 10},
        {"factory test, 3", FactoryTestMode, 1, 3, 0, 3},
        {"factory test, off", FactoryTestMode, 0, 10, 1, 10},
    };
    for (const Case& c : cases) {
        Fresh();
        GiveDisplaySurface();
        LoadOnePane(c.mode);
        DisplaySettings settings;
        GraphicsLoadDisplaySettings(settings);
        settings.brightness = c.brightness;
        GraphicsSaveDisplaySettings(settings);
        GraphicsSetBacklight(c.on);
        // savedBacklight starts at 1 in every case and must end equal to the new backlight state.
        gm.savedBacklight = 1;

        Tap(KeyPower);

        EXPECT_EQ(Backlight(), c.onAfter) << c.name;
        EXPECT_EQ(StoredBrightness(), c.brightnessAfter) << c.name;
        EXPECT_EQ(gm.savedBacklight, c.onAfter) << c.name;
        // Whatever the light does, the pane gets POWER's codes twice each.
        EXPECT_EQ(Codes(), (Strings{"101:27", "101:27", "101:28", "101:28"})) << c.name;
    }
}

TEST_F(GroupManagerKeysTest, TheBacklightCyclesOnRepeatedShortPowerPressesAndOnlyWithADisplaySurface)
{
    LoadOnePane();
    // Without a display surface the tap leaves the light and the stored brightness as they were.
    GraphicsSetBacklight(1);
    Tap(KeyPower);
    EXPECT_EQ(Backlight(), 1);
    EXPECT_EQ(StoredBrightness(), 10);

    GiveDisplaySurface();
    std::vector<std::pair<int, int>> steps;
    for (int i = 0; i < 4; ++i) {
        Tap(KeyPower);
        steps.emplace_back(Backlight(), StoredBrightness());
    }
    // Four taps from on at 10: on at 5, off at 5, on at 10, on at 5 again.
    EXPECT_EQ(steps, (std::vector<std::pair<int, int>>{{1, 5}, {0, 5}, {1, 10}, {1, 5}}));
}

// --- A second key, auto-repeat, popup help -----------------------------------------------------

TEST_F(GroupManagerKeysTest, ASecondKeyWhileUpIsHeldReachesOnlyAMultiKeyView)
{
    struct Case {
        uint8_t multiKey;
        int32_t second;
        Strings codes;
    };
    // The second key's release always comes; with the byte set the held UP comes again after it.
    const Case cases[] = {
        {0, KeyDownArrow, {"101:1", "101:4", "101:2"}},
        {1, KeyDownArrow, {"101:1", "101:3", "101:4", "101:1", "101:2"}},
        {0, KeyPower, {"101:1", "101:27", "101:28", "101:28", "101:2"}},
        {1, KeyPower, {"101:1", "101:27", "101:27", "101:28", "101:28", "101:1", "101:2"}},
    };
    for (const Case& c : cases) {
        Fresh();
        LoadOnePane();
        gm.SetViewByte(Key(0, 101), c.multiKey);
        Press(KeyUpArrow);
        Press(c.second);
        Release(c.second);
        Release(KeyUpArrow);
        EXPECT_EQ(Codes(), c.codes) << int(c.multiKey) << " " << c.second;
    }
}

TEST_F(GroupManagerKeysTest, ARepeatEntryRepeatsAfter500msThenAtItsPeriodUntilTheRelease)
{
    LoadOnePane();
    // The entry makes UP repeat with a 200 ms period.
    gm.SetKeyRepeat(Key(0, 101), KeyUpArrow, 1, 200);

    Press(KeyUpArrow);
    EXPECT_EQ(Codes(), Strings{"101:1"});
    // Press at 0: the first repeat comes 500 ms later, then one every 200 ms; at 1150 the next
    // one, due at 1300, has not come.
    EXPECT_EQ(AdvanceTo(1150), (Strings{"500 101:1", "700 101:1", "900 101:1", "1100 101:1"}));
    Release(KeyUpArrow);
    EXPECT_EQ(gm.repeatTimerId, -1);
    // The release stops the repeat and sets the period back to 500.
    EXPECT_EQ(gm.repeatPeriodMs, 500);
    EXPECT_EQ(AdvanceTo(5000), Strings{});
    ClearLogs();

    // A key without an entry does not repeat, though UP has one.
    Press(KeyDownArrow);
    EXPECT_EQ(AdvanceTo(7000), Strings{});
    Release(KeyDownArrow);
    EXPECT_EQ(Codes(), (Strings{"101:3", "101:4"}));
}

TEST_F(GroupManagerKeysTest, AMultiKeyViewRepeatsEveryHeldKeyOfTheFirstKeysPeriod)
{
    struct Case {
        const char* name;
        uint8_t multiKey;
        int32_t downPeriod;
        Strings repeats;
    };
    // UP is pressed at 0 and DOWN at 100, yet the repeats come at 500 and 700, on UP's timing. A
    // multi-key view repeats DOWN along with UP only when DOWN's entry has UP's 200 ms period; a
    // single-key view repeats only UP.
    const Case cases[] = {
        {"multi-key, same period", 1, 200, {"500 101:1", "500 101:3", "700 101:1", "700 101:3"}},
        {"multi-key, another period", 1, 300, {"500 101:1", "700 101:1"}},
        {"single key", 0, 200, {"500 101:1", "700 101:1"}},
    };
    for (const Case& c : cases) {
        Fresh();
        LoadOnePane();
        gm.SetViewByte(Key(0, 101), c.multiKey);
        gm.SetKeyRepeat(Key(0, 101), KeyUpArrow, 1, 200);
        gm.SetKeyRepeat(Key(0, 101), KeyDownArrow, 1, c.downPeriod);
        Press(KeyUpArrow);
        AdvanceTo(100);
        Press(KeyDownArrow);
        EXPECT_EQ(AdvanceTo(800), c.repeats) << c.name;
    }
}

TEST_F(GroupManagerKeysTest, AKeyThatBecomesTheFirstHeldRepeatsOnlyAtThePeriodAlreadyRunning)
{
    struct Case {
        const char* name;
        int32_t downPeriod;  // 0: no entry
        Strings repeats;
    };
    // UP is let go at 600 with its next repeat due at 700. DOWN, now the first held key, keeps
    // that timer only with the same 200 ms period, repeating at 700, 900 and 1100; with another
    // period or no entry the timer is stopped.
    const Case cases[] = {
        {"the same period", 200, {"700 101:3", "900 101:3", "1100 101:3"}},
        {"another period", 300, {}},
        {"no entry", 0, {}},
    };
    for (const Case& c : cases) {
        Fresh();
        LoadOnePane();
        gm.SetKeyRepeat(Key(0, 101), KeyUpArrow, 1, 200);
        if (c.downPeriod != 0) gm.SetKeyRepeat(Key(0, 101), KeyDownArrow, 1, c.downPeriod);
        Press(KeyUpArrow);
        AdvanceTo(100);
        Press(KeyDownArrow);
        // Until UP's release only UP repeats, once, at 500.
        EXPECT_EQ(AdvanceTo(600), Strings{"500 101:1"}) << c.name;
        Release(KeyUpArrow);
        EXPECT_EQ(gm.firstHeldKey, KeyDownArrow) << c.name;
        EXPECT_EQ(AdvanceTo(1200), c.repeats) << c.name;
        EXPECT_EQ(gm.repeatTimerId != -1, !c.repeats.empty()) << c.name;
    }
}

TEST_F(GroupManagerKeysTest, PopupHelpPaintsTheFocusedPane3000msAfterTheLastReleaseAndTheNextPressRemovesIt)
{
    struct Case {
        const char* name;
        std::vector<PaneSpec> layout;
        int16_t focus;
        Strings help;
        int32_t pressed;
        Strings removed;
    };
    const Case cases[] = {
        // Only the lone pane is repainted, not all of it.
        {"one pane", {{101, 0, 0, {0, 0, 1}}}, 0, {"101:34"}, KeyDownArrow, {"101:3", "101:31"}},
        {"two panes", {{101, 0, 0, {0, 0, 1}}, {102, 100, 0, {0, 0, 1}}}, 1, {"101:29", "102:33"}, KeyDownArrow,
         {"102:3", "101:29", "102:30"}},
    };
    for (const Case& c : cases) {
        Fresh();
        GiveDisplaySurface();
        Load(c.layout, c.focus);

        // The clock starts at 0: the tap's release schedules the help for 3000, the press at 2000
        // stops it, and the release at 4000 schedules it for 7000.
        Tap(KeyUpArrow);
        AdvanceTo(2000);
        // A key pressed before the help came keeps it away while held, and its release starts
        // the 3000 ms again.
        Press(KeyUpArrow);
        recorder.events.clear();
        AdvanceTo(4000);
        EXPECT_TRUE(recorder.events.empty()) << c.name;
        Release(KeyUpArrow);
        recorder.events.clear();
        AdvanceTo(6999);
        EXPECT_TRUE(recorder.events.empty()) << c.name;
        AdvanceTo(7000);
        EXPECT_EQ(recorder.events, c.help) << c.name;
        EXPECT_EQ(gm.helpShown, 1) << c.name;
        recorder.events.clear();

        // The key's code 3 comes first, then the events that remove the help.
        Press(c.pressed);
        EXPECT_EQ(recorder.events, c.removed) << c.name;
        EXPECT_EQ(gm.helpShown, 0) << c.name;
    }
}

TEST_F(GroupManagerKeysTest, WithPopupHelpOffNoHelpTimerRuns)
{
    LoadOnePane();
    // With popup help turned off by the message, a tap starts no timer of any kind.
    Dispatch(new GroupManagerPopupHelpMessage(0));
    Tap(KeyUpArrow);
    EXPECT_EQ(gm.popupHelpTimerId, -1);
    EXPECT_TRUE(timers.live.empty());
}

// --- Late and crowded releases -----------------------------------------------------------------

// The task is busy (no idle step) while a tap's release and its timer's expiry reach the mailbox;
// the order in which they arrived decides, whatever time the task takes them.
TEST_F(GroupManagerKeysTest, AReleaseThatReachedTheTaskBeforeTheTimerEndsTheTapHoweverLateItIsTaken)
{
    struct Case {
        const char* name;
        int32_t key;
        int64_t dueMs;
        bool releaseFirst;
        Strings codes;
    };
    // The DOWN cases take its first repeat at 500 ms, the ZIN cases its 300 ms wait. Release first
    // gives a plain tap. Timer first: DOWN gets one repeat before its release, while ZIN's wait
    // gives 21 and the release 22, the same codes as a tap.
    const Case cases[] = {
        {"DOWN, release first", KeyDownArrow, 500, true, {"101:3", "101:4"}},
        {"ZIN, release first", KeyZoomIn, 300, true, {"101:21", "101:22"}},
        {"DOWN, timer first", KeyDownArrow, 500, false, {"101:3", "101:3", "101:4"}},
        {"ZIN, timer first", KeyZoomIn, 300, false, {"101:21", "101:22"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Fresh();
        LoadOnePane();
        gm.SetKeyRepeat(Key(0, 101), KeyDownArrow, 1, 200);
        Press(c.key);
        // The release and the expiry are dispatched with no Settle between them, so both wait in
        // the queue in arrival order.
        MessageRef release = new KeyEventMessage(KeyReleaseMessage, 0, c.key);
        LiveTimer due{};
        if (c.releaseFirst) gm.Dispatch(release);
        // TakeDue removes the timer from the live list as if it had fired; the ASSERT checks that
        // one was due by then.
        ASSERT_TRUE(timers.TakeDue(c.dueMs, due));
        MessageRef expiry = new TimerExpiredNotice(due.id);
        gm.Dispatch(expiry);
        if (!c.releaseFirst) gm.Dispatch(release);
        // The clock is put 200 ms past the due time before the queue is handled, so the task takes
        // both events late.
        timers.nowMs = c.dueMs + 200;
        Settle();
        EXPECT_EQ(Codes(), c.codes);
        EXPECT_EQ(AdvanceTo(3000), Strings{});
        // No key is left held.
        EXPECT_EQ(std::count(gm.keyHeld, gm.keyHeld + GroupManagerKeyCount, 1), 0);
    }
}

TEST_F(GroupManagerKeysTest, AFullLocalQueueDropsPressesAndExpiriesButNeverTheReleaseOfAHeldKey)
{
    LoadOnePane();
    gm.SetKeyRepeat(Key(0, 101), KeyDownArrow, 1, 200);
    Press(KeyDownArrow);
    Press(KeyZoomIn);
    auto arrive = [this](Message* raw) {
        MessageRef message = raw;
        gm.Dispatch(message);
    };
    // Expiries of id -1 fill the local queue to its limit; no running timer has that id.
    for (int i = 0; i < LocalEventLimit; ++i) arrive(new TimerExpiredNotice(-1));
    // Past the limit: the releases of the held keys are queued, a second one of DOWN, a press
    // and an expiry are not, and a release of a key outside the map is not either.
    arrive(new KeyEventMessage(KeyReleaseMessage, 0, KeyDownArrow));
    arrive(new KeyEventMessage(KeyReleaseMessage, 0, KeyDownArrow));
    arrive(new KeyEventMessage(KeyPressMessage, 0, KeyUpArrow));
    arrive(new TimerExpiredNotice(-1));
    arrive(new KeyEventMessage(KeyReleaseMessage, 0, 7));
    arrive(new KeyEventMessage(KeyReleaseMessage, 0, KeyZoomIn));
    // The count is read between KernelLock and KernelUnlock. Limit plus 2 means only the two
    // releases of held keys got in.
    KernelLock();
    EXPECT_EQ(gm.localEvents.Count(), LocalEventLimit + 2);
    KernelUnlock();
    Settle();

    // DOWN's press code came at its press and the queued release brings 4; ZIN's queued release
    // ends its wait as a tap, 21 then 22. The dropped UP press gives nothing.
    EXPECT_EQ(Codes(), (Strings{"101:3", "101:4", "101:21", "101:22"}));
    EXPECT_EQ(std::count(gm.keyHeld, gm.keyHeld + GroupManagerKeyCount, 1), 0);
    EXPECT_EQ(gm.repeatTimerId, -1);
    EXPECT_EQ(gm.zoomInWaitTimerId, -1);
    EXPECT_EQ(AdvanceTo(3000), Strings{});
}

// --- Routing -----------------------------------------------------------------------------------

TEST_F(GroupManagerKeysTest, FindKeyTargetSkipsHiddenOverlaysAndLetsPopupsAndPassThroughOverlaysChoose)
{
    // Overlay type 1 is an ordinary overlay here, 2 a pop-up and 3 pass-through. The codes are the
    // key map's, for example 1 for UP's press, 9 for ENTER's press and 11 and 12 for EXIT.
    enum Panes { Focused, Unfocused, NoPane };
    struct Overlay {
        int32_t type;
        int32_t id;
        uint8_t shown;
    };
    struct Case {
        const char* name;
        Panes panes;
        std::vector<Overlay> overlays;  // bottom first
        int32_t code;
        bool isOverlay;
        // The overlay's position from the bottom when isOverlay is set, otherwise the pane's
        // index; -1 when there is no target.
        int index;
        int32_t receiver;  // the view id the code reaches, -1 none
    };
    const Case cases[] = {
        {"the focused pane", Focused, {}, 1, false, 1, 102},
        {"pane 0 without a focus", Unfocused, {}, 9, false, 0, 101},
        {"no pane", NoPane, {}, 9, false, -1, -1},
        {"an overlay without panes", NoPane, {{1, 50, 1}}, 9, true, 0, 50},
        {"the top overlay", Focused, {{1, 50, 1}, {1, 51, 1}}, 9, true, 1, 51},
        {"a hidden overlay is skipped", Focused, {{1, 50, 1}, {1, 51, 0}}, 9, true, 0, 50},
        {"every overlay hidden", Focused, {{1, 50, 0}}, 9, false, 1, 102},
        {"a pop-up takes the EXIT press", Focused, {{1, 50, 1}, {2, 60, 1}}, 11, true, 1, 60},
        {"a pop-up takes the EXIT release", Focused, {{1, 50, 1}, {2, 60, 1}}, 12, true, 1, 60},
        {"a pop-up passes an arrow down", Focused, {{1, 50, 1}, {2, 60, 1}}, 1, true, 0, 50},
        {"a pop-up passes ENTER to the pane", Focused, {{2, 60, 1}}, 9, false, 1, 102},
        {"a hidden pop-up takes no EXIT", Focused, {{1, 50, 1}, {2, 60, 0}}, 11, true, 0, 50},
        {"pass-through takes UP", Focused, {{1, 50, 1}, {3, 70, 1}}, 1, true, 1, 70},
        {"pass-through takes RIGHT's release", Focused, {{1, 50, 1}, {3, 70, 1}}, 8, true, 1, 70},
        {"pass-through takes EXIT", Focused, {{1, 50, 1}, {3, 70, 1}}, 11, true, 1, 70},
        {"pass-through takes EXIT's release", Focused, {{1, 50, 1}, {3, 70, 1}}, 12, true, 1, 70},
        {"pass-through hands ENTER to the pane past the overlay below", Focused, {{1, 50, 1}, {3, 70, 1}}, 9, false,
         1, 102},
        {"pass-through hands POWER to the pane", Focused, {{3, 70, 1}}, 27, false, 1, 102},
        {"pass-through hands ZIN to pane 0", Unfocused, {{3, 70, 1}}, 21, false, 0, 101},
        {"pass-through without panes", NoPane, {{3, 70, 1}}, 17, false, -1, -1},
        {"a pop-up over pass-through: an arrow", Focused, {{3, 70, 1}, {2, 60, 1}}, 1, true, 0, 70},
        {"a pop-up over pass-through: PAGES", Focused, {{3, 70, 1}, {2, 60, 1}}, 15, false, 1, 102},
    };
    for (const Case& c : cases) {
        Fresh();
        if (c.panes != NoPane) {
            const uint8_t focusable = c.panes == Focused ? 1 : 0;
            // Pane 101 can never hold the focus and 102 only in the Focused layout, so with
            // Unfocused the stored focus 1 is not taken and focusedPane is -1.
            Load({{101, 0, 0, {0, 0, 0}}, {102, 100, 0, {0, 0, focusable}}}, 1);
            ASSERT_EQ(gm.focusedPane, c.panes == Focused ? 1 : -1) << c.name;
        }
        for (const Overlay& overlay : c.overlays) {
            gm.PushOverlay(Key(overlay.type, overlay.id));
            // The shown flag is set after the push, hiding an overlay without removing it.
            gm.overlays[gm.overlayCount - 1].shown = overlay.shown;
        }
        ClearLogs();

        const GroupManager::KeyTarget target = gm.FindKeyTarget(c.code);
        EXPECT_EQ(target.isOverlay, c.isOverlay) << c.name;
        EXPECT_EQ(target.index, c.index) << c.name;
        // RouteKey must send the code to the target FindKeyTarget named, and to nobody else.
        gm.RouteKey(c.code);
        const std::string event = std::to_string(c.receiver) + ":" + std::to_string(c.code);
        EXPECT_EQ(recorder.events, c.receiver < 0 ? Strings{} : Strings{event}) << c.name;
    }
}

// --- Pane selection ----------------------------------------------------------------------------

TEST_F(GroupManagerKeysTest, MoveSelectionTakesTheNearestChoosablePaneStrictlyAheadOnTheRowOrColumn)
{
    const PaneBytes choosable{1, 0, 0};
    // Positions are (x, y); every pane is 100 x 50, from Load.
    Load({
        {201, 200, 0, choosable},   // 0
        {202, 0, 0, choosable},     // 1
        {203, 200, 0, choosable},   // 2: where 0 is
        {204, 100, 0, choosable},   // 3
        {205, 50, 0, {0, 1, 1}},    // 4: not choosable
        {206, 150, 1, choosable},   // 5: a pixel off the row
        {207, 0, 200, choosable},   // 6
        {208, 0, 330, choosable},   // 7
        {209, -320, 0, choosable},  // 8: 320 left of 1
    });
    struct Case {
        const char* name;
        int16_t focus;
        int dx;
        int dy;
        int16_t result;
        bool errorTone;
    };
    // Traces: from pane 1 at x 0 going right, 205 at 50 cannot be chosen and 206 at 150 is one
    // pixel off the row, so 204 at 100, index 3, wins over the two at 200. From 3, panes 0 and 2
    // both lie 100 ahead and index 0 wins. From 1 going left only pane 8 lies ahead, 320 away, and
    // it is refused. From 6 at y 200, pane 7 is 130 below.
    const Case cases[] = {
        {"right: past a pane that is not choosable and one off the row", 1, 1, 0, 3, false},
        {"right: a tie goes to the lower index", 3, 1, 0, 0, false},
        {"left: the nearer of two", 2, -1, 0, 3, false},
        {"left: 320 ahead is too far", 1, -1, 0, 1, true},
        {"down the column", 1, 0, 1, 6, false},
        {"down again, 130 ahead", 6, 0, 1, 7, false},
        {"up: nothing above", 1, 0, -1, 1, true},
        {"right: a pane at the same place is not ahead", 0, 1, 0, 0, true},
        {"down: nothing in the column", 3, 0, 1, 3, true},
        {"right: alone on its row", 5, 1, 0, 5, true},
    };
    for (const Case& c : cases) {
        // focusedPane is set directly. MoveSelection only returns its choice, or the current pane
        // with the error tone, and never moves the focus itself.
        gm.focusedPane = c.focus;
        sounds.clear();
        EXPECT_EQ(gm.MoveSelection(c.dx, c.dy), c.result) << c.name;
        EXPECT_EQ(sounds, c.errorTone ? Strings{ErrorTone} : Strings{}) << c.name;
        EXPECT_EQ(gm.focusedPane, c.focus) << c.name;
    }
}

TEST_F(GroupManagerKeysTest, ChoosePaneBlinksTheFocusedPaneEvery500msAndTheArrowsMoveIt)
{
    GiveDisplaySurface();
    // Pane 0 holds the focus, and 103 lacks the byte that lets ChoosePane pick it.
    Load({{101, 0, 0, {1, 0, 1}}, {102, 100, 0, {1, 0, 1}}, {103, 200, 0, {0, 0, 1}}});

    Dispatch(new GroupManagerChoosePaneMessage());
    ASSERT_EQ(gm.selectionMode, 1);
    // On entering the selection, the other panes get 29 and the focused pane 35.
    EXPECT_EQ(recorder.events, (Strings{"102:29", "103:29", "101:35"}));
    Strings blinks;
    // Each 500 ms phase is checked twice: silent 499 ms into it and blinking at its end,
    // alternating 36 and 35.
    for (int64_t t = 0; t < 2000;) {
        recorder.events.clear();
        AdvanceTo(t += 499);
        EXPECT_TRUE(recorder.events.empty()) << t;
        AdvanceTo(t += 1);
        for (const std::string& event : recorder.events) {
            if (event.rfind("101:", 0) == 0) blinks.push_back(std::to_string(t) + " " + event);
        }
    }
    EXPECT_EQ(blinks, (Strings{"500 101:36", "1000 101:35", "1500 101:36", "2000 101:35"}));
    ClearLogs();

    // The selection takes the arrows; no view sees a key code.
    Tap(KeyRightArrow);
    EXPECT_EQ(gm.focusedPane, 1);
    // The newly chosen 102 gets 38, the others 29, and then 102 starts its blink with 35; only a
    // click sounds.
    EXPECT_EQ(recorder.events, (Strings{"102:38", "101:29", "103:29", "102:35"}));
    EXPECT_EQ(sounds, Strings{Click});
    ClearLogs();
    // 103 is not choosable.
    Tap(KeyRightArrow);
    EXPECT_EQ(gm.focusedPane, 1);
    // The refused move sounds the error tone after the click, and the focus stays.
    EXPECT_EQ(sounds, (Strings{Click, ErrorTone}));
    EXPECT_TRUE(Codes().empty());
}

TEST_F(GroupManagerKeysTest, ThePaneSelectionClosesEveryOverlayButThePassThroughOnes)
{
    GiveDisplaySurface();
    Load({{101, 0, 0, {1, 0, 1}}, {102, 100, 0, {1, 0, 1}}});
    GraphicsSetBacklight(0);
    // Ids 50 and 51 are pushed as type 1 and 70 and 71 as type 3, interleaved, then the pop-up 60,
    // whose push turns the light on.
    for (int32_t id : {50, 70, 51, 71}) gm.PushOverlay(Key(id / 10 == 5 ? 1 : 3, id));
    gm.PushOverlay(Key(2, 60));
    ASSERT_EQ(Backlight(), 1);

    gm.ChoosePane();

    std::vector<int32_t> left;
    for (int i = 0; i < gm.overlayCount; ++i) left.push_back(ViewIdOf(gm.overlays[i]));
    EXPECT_EQ(left, (std::vector<int32_t>{70, 71}));
    // A use count of 1 means only the recorder's copy is left; 2 means the GroupManager still
    // holds the view.
    for (int32_t id : {50, 51, 60}) EXPECT_EQ(recorder.views[id].UseCount(), 1) << id;
    for (int32_t id : {70, 71}) EXPECT_EQ(recorder.views[id].UseCount(), 2) << id;
    // The closed pop-up gives back the backlight it lit.
    EXPECT_EQ(Backlight(), 0);
    EXPECT_EQ(gm.selectionMode, 1);
}

TEST_F(GroupManagerKeysTest, EnterExitOrPagesEndsChoosePaneAndStoresTheFocus)
{
    struct Case {
        const char* name;
        int32_t key;
    };
    const Case cases[] = {{"ENTER", KeyEnter}, {"EXIT", KeyExit}, {"PAGES", KeyPages}};
    for (const Case& c : cases) {
        Fresh();
        GiveDisplaySurface();
        Load({{101, 0, 0, {1, 0, 1}}, {102, 100, 0, {1, 0, 1}}});
        gm.ChoosePane();
        Tap(KeyRightArrow);
        // The focus moved to pane 1, but the store keeps 0 until the selection ends.
        ClearLogs();

        // Refused keys sound the error tone and change nothing.
        for (int32_t refused : {KeyMenu, KeyWaypoint, KeyZoomIn, KeyZoomOut}) Tap(refused);
        EXPECT_EQ(sounds, (Strings{Click, ErrorTone, Click, ErrorTone, Click, ErrorTone, Click, ErrorTone}))
            << c.name;
        EXPECT_EQ(gm.selectionMode, 1) << c.name;
        EXPECT_EQ(StoredFocus(3), 0) << c.name;
        // The popup help does not come while the selection runs.
        AdvanceTo(3000);
        EXPECT_EQ(gm.popupHelpTimerId, -1) << c.name;
        EXPECT_EQ(gm.helpShown, 0) << c.name;

        // The selection ends at the release, not at the press; it stores the focus, and the key
        // reaches no view.
        Press(c.key);
        EXPECT_EQ(gm.selectionMode, 1) << c.name;
        Release(c.key);
        EXPECT_EQ(gm.selectionMode, 0) << c.name;
        EXPECT_EQ(gm.focusedPane, 1) << c.name;
        EXPECT_EQ(StoredFocus(3), 1) << c.name;
        EXPECT_TRUE(Codes().empty()) << c.name;

        // The blink ends with the next phase; the keys reach the views again.
        AdvanceTo(timers.nowMs + 1000);
        EXPECT_EQ(gm.blinkTimerId, -1) << c.name;
        ClearLogs();
        Tap(KeyUpArrow);
        EXPECT_EQ(Codes(), (Strings{"102:1", "102:2"})) << c.name;
    }
}

TEST_F(GroupManagerKeysTest, ChooseCustomPaneEndsWithTheCustomizeScreenOrBackToTheSavedFocus)
{
    struct Case {
        const char* name;
        int32_t key;
        int16_t focus;
        std::vector<int32_t> overlays;
        bool reloaded;
    };
    // ENTER keeps pane 1, stores it and opens overlay 7 without reloading. EXIT and PAGES go back
    // to the stored focus 2 by reloading the group, so all three views are built again and no
    // overlay is left.
    const Case cases[] = {
        {"ENTER", KeyEnter, 1, {7}, false},
        {"EXIT", KeyExit, 2, {}, true},
        {"PAGES", KeyPages, 2, {}, true},
    };
    for (const Case& c : cases) {
        Fresh();
        Load({{101, 0, 0, {0, 1, 1}}, {102, 100, 0, {0, 1, 1}}, {103, 200, 0, {0, 0, 1}}}, 2);
        // ChooseCustomPane starts at pane 0, though the stored focus is 2.
        Dispatch(new GroupManagerChooseCustomPaneMessage(Point(0, 0)));
        ASSERT_EQ(gm.selectionMode, 1) << c.name;
        EXPECT_EQ(gm.focusedPane, 0) << c.name;
        Tap(KeyRightArrow);
        EXPECT_EQ(gm.focusedPane, 1) << c.name;
        ClearLogs();

        Tap(c.key);

        EXPECT_EQ(gm.selectionMode, 0) << c.name;
        EXPECT_EQ(gm.focusedPane, c.focus) << c.name;
        EXPECT_EQ(StoredFocus(3), c.focus) << c.name;
        std::vector<int32_t> overlays;
        for (int i = 0; i < gm.overlayCount; ++i) {
            EXPECT_EQ(gm.overlays[i].key, (ViewKey{1, ViewKeyMiddle, 7})) << c.name;
            overlays.push_back(gm.overlays[i].key.id);
        }
        EXPECT_EQ(overlays, c.overlays) << c.name;
        EXPECT_EQ(recorder.created, c.reloaded ? (std::vector<int32_t>{101, 102, 103}) : std::vector<int32_t>{7})
            << c.name;
    }
}

TEST_F(GroupManagerKeysTest, FocusNextPaneWrapsToTheNextFocusablePaneOrSoundsTheErrorTone)
{
    struct Case {
        const char* name;
        std::vector<uint8_t> focusable;
        int16_t from;
        int16_t focus;
    };
    // Traces: from 4 in {0,1,0,0,1} the search wraps past 0 to 1. With only one focusable pane it
    // comes back to itself, and with none the focus stays -1; both of those sound the error tone.
    const Case cases[] = {
        {"the next one", {1, 0, 1}, 0, 2},
        {"wrapping", {1, 1, 1}, 2, 0},
        {"past panes that cannot hold it", {0, 1, 0, 0, 1}, 4, 1},
        {"the only focusable pane", {0, 1, 0}, 1, 1},
        {"no focusable pane", {0, 0, 0}, -1, -1},
    };
    for (const Case& c : cases) {
        Fresh();
        std::vector<PaneSpec> layout;
        for (size_t i = 0; i < c.focusable.size(); ++i)
            layout.push_back({static_cast<int32_t>(101 + i), static_cast<int16_t>(100 * i), 0, {0, 0, c.focusable[i]}});
        Load(layout, c.from);
        ASSERT_EQ(gm.focusedPane, c.from) << c.name;

        Dispatch(new GroupManagerFocusNextPaneMessage());

        EXPECT_EQ(gm.focusedPane, c.focus) << c.name;
        if (c.focus == c.from) {
            EXPECT_EQ(sounds, Strings{ErrorTone}) << c.name;
            EXPECT_TRUE(recorder.events.empty()) << c.name;
        } else {
            EXPECT_TRUE(sounds.empty()) << c.name;
            EXPECT_EQ(StoredFocus(3), c.focus) << c.name;
            // The newly focused pane gets 38 and nothing else; the old one gets no event.
            EXPECT_EQ(recorder.events, Strings{std::to_string(101 + c.focus) + ":38"}) << c.name;
        }
    }
}

// --- Timer hygiene -----------------------------------------------------------------------------

// Every key tapped a thousand times over, alone and overlapping the next, pressed twice or
// released twice, held for times around the zoom wait and the first repeat, on panes and on an
// overlay with repeat entries, with the pane selection, the popup help, a redraw debounce and now
// and then a shutdown in between.
TEST_F(GroupManagerKeysTest, AThousandRoundsOfEveryKeyLeaveAtMostOneTimerOfEachKind)
{
    GiveDisplaySurface();
    GraphicsSetBacklight(1);
    Load({{101, 0, 0, {1, 0, 1}}, {102, 100, 0, {1, 0, 1}}});
    // Repeat entries with three different periods on both panes, so the repeat timer's length
    // depends on the key.
    for (int32_t id : {101, 102}) {
        gm.SetKeyRepeat(Key(0, id), KeyUpArrow, 1, 200);
        gm.SetKeyRepeat(Key(0, id), KeyDownArrow, 1, 150);
        gm.SetKeyRepeat(Key(0, id), KeyZoomIn, 1, 100);
    }
    // Hold times around the 300 ms zoom wait and the 500 ms first repeat.
    const int64_t holds[] = {0, 20, 299, 300, 301, 450, 499, 500, 501, 740};
    uint32_t seed = 12345;
    // A fixed-seed linear congruential generator, so every run uses the same keys and times;
    // next(below) takes bits 16 and up, modulo below.
    auto next = [&seed](uint32_t below) {
        seed = seed * 1103515245u + 12345u;
        return static_cast<int64_t>((seed >> 16) % below);
    };
    std::string failure;
    long starts = 0;
    // Only the first failure is kept, with its round, step and key, and it ends the rounds.
    auto check = [&](int round, const char* step, int32_t key) {
        if (!failure.empty()) return;
        const std::string problem = TimerProblem();
        if (!problem.empty())
            failure = "round " + std::to_string(round) + ", " + step + " " + std::to_string(key) + ": " + problem;
    };

    for (int round = 0; round < 1000 && failure.empty(); ++round) {
        // Pane 101 switches between single-key and multi-key every 250 rounds: 0, 1, 0, 1.
        if (round % 250 == 0) gm.SetViewByte(Key(0, 101), static_cast<uint8_t>(round / 250 % 2));
        if (round % 5 == 2) {
            // Overlay 60 with a LEFT repeat entry is pushed every fifth round and popped at the
            // end of every round, so some rounds run the keys on it.
            gm.PushOverlay(Key(1, 60));
            gm.SetKeyRepeat(Key(1, 60), KeyLeftArrow, 1, 250);
        }
        if (round % 10 == 3) {
            gm.ChoosePane();
            Settle();
            check(round, "choose", 0);
        }
        if (round % 30 == 13) {
            gm.ChoosePane();
            Settle();
            check(round, "choose again", 0);
        }
        // Every seventh round asks for a redraw, which starts the debounce timer.
        if (round % 7 == 0) gm.RequestRedraw(2);
        for (int row = 0; row < GroupManagerKeyCount; ++row) {
            const int32_t key = KeyMapTable[row].key;
            Press(key);
            check(round, "press", key);
            // The same key again before its release, as a key server repeating it would send.
            if (round % 4 == 0) {
                Advance(holds[next(10)]);
                Press(key);
                check(round, "press again", key);
            }
            // Every third round overlaps this key with the next row's key and lets them go in
            // press order; the last row has no next key.
            if (round % 3 == 1 && row + 1 < GroupManagerKeyCount) {
                const int32_t other = KeyMapTable[row + 1].key;
                Press(other);
                check(round, "press with", other);
                Advance(holds[next(10)]);
                check(round, "hold both", key);
                Release(key);
                check(round, "release first", key);
                Advance(holds[next(10)]);
                Release(other);
                check(round, "release second", other);
            } else {
                // POWER is held a full second every hundredth round, so the hold timer fires and
                // the shutdown runs.
                const int64_t hold = key == KeyPower && round % 100 == 99 ? 1000 : holds[next(10)];
                Advance(hold);
                check(round, "hold", key);
                Release(key);
                check(round, "release", key);
            }
            // Every sixth round releases the key a second time.
            if (round % 6 == 5) {
                Release(key);
                check(round, "release again", key);
            }
            // A rest of 0 to 39 ms between keys.
            Advance(next(40));
            check(round, "rest", key);
        }
        gm.PopOverlay(Key(1, 60));
        if (round % 20 == 11) {
            // Long enough for the 3000 ms popup help to come.
            Advance(3100);
            check(round, "popup help", 0);
        }
        starts += std::count_if(timers.log.begin(), timers.log.end(),
                                [](const std::string& entry) { return entry.rfind("start", 0) == 0; });
        ClearLogs();
    }
    EXPECT_EQ(failure, "");
    // The lower bound shows that the rounds really started timers, so an empty failure does not
    // come from nothing having run.
    EXPECT_GT(starts, 12000);
}

TEST_F(GroupManagerKeysTest, ATimerTheEventGeneratorRefusesLeavesNoKeptId)
{
    GiveDisplaySurface();
    Load({{101, 0, 0, {1, 0, 1}}, {102, 100, 0, {1, 0, 1}}});
    gm.SetKeyRepeat(Key(0, 101), KeyUpArrow, 1, 200);
    // Every start is logged but refused, so no timer goes live.
    timers.refuseStarts = true;
    auto allClear = [this] {
        for (int16_t id : KeptIds()) {
            if (id != -1) return false;
        }
        return true;
    };

    // A refused zoom wait still gives the tap's codes at the release.
    Tap(KeyZoomIn);
    EXPECT_EQ(Codes(), (Strings{"101:21", "101:22"}));
    ClearLogs();

    // UP's repeat, ZIN's wait and POWER's hold are each refused, and each kept id stays -1.
    Press(KeyUpArrow);
    Press(KeyZoomIn);
    Press(KeyPower);
    EXPECT_TRUE(allClear());
    Release(KeyPower);
    Release(KeyZoomIn);
    Release(KeyUpArrow);
    EXPECT_TRUE(allClear());
    gm.RequestRedraw(2);
    // A refused debounce start leaves debounceRunning at 0.
    EXPECT_EQ(gm.debounceRunning, 0);
    gm.ChoosePane();
    // The selection still begins though its blink timer is refused.
    EXPECT_EQ(gm.selectionMode, 1);
    EXPECT_TRUE(allClear());
    EXPECT_TRUE(timers.live.empty());
    // The starts in order: UP's 500 ms first repeat, ZIN's wait, POWER's hold, one popup help at
    // the last release, the debounce and the blink. No cancel appears, since nothing was live.
    EXPECT_EQ(timers.log, (Strings{"start 500", "start 300", "start 1000", "start 3000", "start 200", "start 500"}));
}

// File scope, because the replacement link is a captureless lambda and can reach no local
// variable.
bool (*fixtureStartTimer)(int32_t, int16_t, const MailboxAddress&) = nullptr;
std::vector<int16_t> startedIds;

TEST_F(GroupManagerKeysTest, TimerIdsSkipMinusOneWhenTheCounterWrapsAndStaleExpiriesAreIgnored)
{
    LoadOnePane();
    fixtureStartTimer = gm.links.startTimer;
    startedIds.clear();
    // Records each id the GroupManager chooses, then starts the timer through the fixture's
    // recorder as before.
    gm.links.startTimer = [](int32_t ms, int16_t id, const MailboxAddress& owner) {
        startedIds.push_back(id);
        return fixtureStartTimer(ms, id, owner);
    };
    // The counter is set four below wrapping. The tap's wait and help take -4 and -3, and the next
    // wait takes -2. The help restarted at its release skips -1 and takes 0, and the wait of the
    // press at 3000 takes 1.
    gm.timerIdCounter = 0xFFFC;

    Tap(KeyZoomIn);
    Press(KeyZoomIn);
    const int16_t cancelledWait = startedIds.back();
    Release(KeyZoomIn);
    // An expiry already on its way when its timer was cancelled is no timer of the GroupManager.
    Dispatch(new TimerExpiredNotice(cancelledWait));
    EXPECT_EQ(Codes(), (Strings{"101:21", "101:22", "101:21", "101:22"}));
    AdvanceTo(3000);
    // The help came at 3000, from the release at 0.
    EXPECT_EQ(gm.helpShown, 1);
    Press(KeyZoomIn);
    AdvanceTo(3300);

    EXPECT_EQ(startedIds, (std::vector<int16_t>{-4, -3, -2, 0, 1}));
    // The wait with id 1 fired at 3300 and gave ZIN's press code.
    EXPECT_EQ(Codes().back(), "101:21");

    // With no timer running every kept id is -1: an expiry of id -1 must match none of them.
    gm.SetPopupHelp(0);
    Release(KeyZoomIn);
    ASSERT_TRUE(timers.live.empty());
    ClearLogs();
    // helpShown is cleared by hand, so a wrong match with the help timer would set it again.
    gm.helpShown = 0;
    Dispatch(new TimerExpiredNotice(-1));
    EXPECT_EQ(gm.helpShown, 0);
    EXPECT_EQ(gm.shutdownRequested, 0);
    EXPECT_TRUE(recorder.events.empty());
    EXPECT_TRUE(recorder.calls.empty());
}

}  // namespace
