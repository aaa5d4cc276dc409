// The copying box: opened over its parent and centred, the file's name on the bar; the share done
// at Load and on event 26 as a whole percentage kept to 0 to 100, a total of 0 or below showing
// 0 %; EXIT refused with one tone; its texts in every language.
#include <cstdint>
#include <limits>
#include <string>

#include <gtest/gtest.h>

#include "graphics/Font.h"
#include "graphics/TextLayout.h"
#include "tests/screens/CopyingScreensFixture.h"
#include "windowing/GroupManagerMessages.h"

namespace {

constexpr int CommandPushView = 3;
constexpr int CommandPop = 4;
constexpr int CommandOverlayRedraw = 22;

TEST(CopyingScreen, OpensCentredOverItsParentWithTheFileNameAndNoFocus)
{
    ASSERT_TRUE(RunScreenScript([](ScreenHarness& harness) {
        CopyingWorld world(harness);
        // Emptying the record first means the calls taken after Open are only the ones Open itself
        // sends.
        harness.TakeCalls();
        copiedSoFar = 0;
        CopyingRef box = world.Open("TRACK01.DAT", 100);
        ASSERT_TRUE(box);
        const auto calls = harness.TakeCalls();
        ASSERT_EQ(CountCommand(calls, CommandPushView), 1);
        // Open's first call must be the push, whose first three payload values are the view key.
        const GroupManagerCall& push = calls.front();
        EXPECT_EQ(push.command, CommandPushView);
        EXPECT_EQ(std::vector<int>(push.payload.begin(), push.payload.begin() + 3),
                  (std::vector<int>{ViewTypeSetting, ViewKeyMiddle, CopyingScreenId}));
        EXPECT_EQ(world.factory.shown.Get(), box.Get());
        EXPECT_EQ(box->parent.Get(), world.parent.Get());
        // The numbers match a 209 by 81 box centred in 320 by 320: (320 − 209) / 2 = 55 and (320 −
        // 81) / 2 = 119, each half cut down.
        EXPECT_EQ(box->position, Point(55, 119));
        EXPECT_EQ(box->size, Point(209, 81));
        EXPECT_EQ(Plain(box->title), "Copying...");
        ASSERT_NE(box->Bar(), nullptr);
        EXPECT_EQ(Plain(box->Bar()->text), "TRACK01.DAT");
        // The bar is placed 8 pixels right of and 24 below the box's corner, so it moves with the
        // box.
        EXPECT_EQ(box->Bar()->x, 55 + 8);
        EXPECT_EQ(box->Bar()->y, 119 + 24);
        // No control takes the focus, so every key goes to the box itself.
        EXPECT_EQ(box->FocusedControl(), nullptr);
        EXPECT_TRUE(box->subscribed);
        EXPECT_EQ(progressAskedOf, world.parent.Get()) << "the progress is asked of the parent";
    }));
}

TEST(CopyingScreen, ShowsTheShareDoneAsAWholePercentageFromZeroToAHundred)
{
    // With done and total both at the largest 32-bit value, 100 times done would not fit in 32
    // bits, yet the case expects exactly 100.
    constexpr int32_t Largest = std::numeric_limits<int32_t>::max();
    struct Case {
        const char* name;
        int32_t done;
        int32_t total;
        int16_t percent;
    };
    // A third gives 33, not 34, so the share is cut toward zero. Above the total it stops at 100,
    // below zero at 0, and any total of 0 or less gives 0 whatever is done.
    const Case cases[] = {
        {"nothing yet", 0, 250, 0},
        {"half", 125, 250, 50},
        {"a third, cut toward zero", 1, 3, 33},
        {"two thirds, cut toward zero", 2, 3, 66},
        {"all", 250, 250, 100},
        {"more than the total", 400, 250, 100},
        {"less than nothing", -7, 250, 0},
        {"no total", 5, 0, 0},
        {"nothing of no total", 0, 0, 0},
        {"a negative total", 5, -10, 0},
        {"the largest amounts", Largest, Largest, 100},
        {"the largest amount of one", Largest, 1, 100},
    };
    ASSERT_TRUE(RunScreenScript([&](ScreenHarness& harness) {
        CopyingWorld world(harness);
        for (const Case& c : cases) {
            SCOPED_TRACE(c.name);
            // Open is given only the total; the share done comes from copiedSoFar, read once at
            // Load and again on each progress event.
            copiedSoFar = c.done;
            CopyingRef box = world.Open("A.DAT", c.total);
            ASSERT_TRUE(box);
            EXPECT_EQ(box->Bar()->value, c.percent) << "at Load";
            // Dropping to 0 and delivering the event before restoring the value proves the second
            // event recomputes the share rather than keeping Load's result.
            copiedSoFar = 0;
            box->DeliverEvent(CopyingProgressEvent);
            EXPECT_EQ(box->Bar()->value, 0);
            copiedSoFar = c.done;
            box->DeliverEvent(CopyingProgressEvent);
            EXPECT_EQ(box->Bar()->value, c.percent) << "on event 26";
            // The box is completed and its calls dropped so the next case opens its own box on an
            // empty record.
            box->CompleteLocked();
            harness.TakeCalls();
        }
    }));
}

TEST(CopyingScreen, MovesTheBarOnlyOnItsEventAndRedrawsIt)
{
    ASSERT_TRUE(RunScreenScript([](ScreenHarness& harness) {
        CopyingWorld world(harness);
        copiedSoFar = 10;
        CopyingRef box = world.Open("A.DAT", 40);
        ASSERT_TRUE(box);
        // 10 of 40 gives 25 %.
        ASSERT_EQ(box->Bar()->value, 25);
        harness.TakeCalls();
        copiedSoFar = 30;
        // An event one past the progress event leaves the bar alone and sends no call, not even a
        // redraw.
        box->DeliverEvent(CopyingProgressEvent + 1);
        EXPECT_EQ(box->Bar()->value, 25);
        EXPECT_TRUE(harness.TakeCalls().empty());
        box->DeliverEvent(CopyingProgressEvent);
        // 30 of 40 gives 75 %, with exactly one overlay redraw.
        EXPECT_EQ(box->Bar()->value, 75);
        EXPECT_EQ(CountCommand(harness.TakeCalls(), CommandOverlayRedraw), 1);
    }));
}

TEST(CopyingScreen, WithoutAProgressFunctionNothingIsDone)
{
    ASSERT_TRUE(RunScreenScript([](ScreenHarness& harness) {
        CopyingWorld world(harness);
        // With no progress function the bar starts at 0 and the progress event leaves it there.
        CopyingRef box = world.Open("A.DAT", 40, nullptr);
        ASSERT_TRUE(box);
        EXPECT_EQ(box->Bar()->value, 0);
        box->DeliverEvent(CopyingProgressEvent);
        EXPECT_EQ(box->Bar()->value, 0);
    }));
}

// The user cannot leave the box: EXIT gives one error tone a press and the box stays open; the
// other keys change nothing either.
TEST(CopyingScreen, ExitGivesOneToneAndTheBoxStays)
{
    ASSERT_TRUE(RunScreenScript([](ScreenHarness& harness) {
        CopyingWorld world(harness);
        copiedSoFar = 1;
        CopyingRef box = world.Open("A.DAT", 2);
        ASSERT_TRUE(box);
        harness.TakeCalls();
        box->HandleEvent(ScreenEventExitPress);
        EXPECT_EQ(harness.TakeTones(), 0) << "the press gives nothing";
        // The tone comes on the release, as one error-tone command, and no pop follows.
        box->HandleEvent(ScreenEventExitRelease);
        const auto calls = harness.TakeCalls();
        EXPECT_EQ(CountCommand(calls, GroupManagerErrorToneCommand), 1);
        EXPECT_EQ(CountCommand(calls, CommandPop), 0);
        EXPECT_FALSE(box->completed);
        // A whole key stroke made with Press yields exactly one tone, and the box stays open.
        Press(*box, ScreenEventExitPress);
        EXPECT_EQ(harness.TakeTones(), 1) << "one tone each time";
        // 1 of 2 is 50 %, and no key has moved it.
        EXPECT_EQ(box->Bar()->value, 50);
        EXPECT_FALSE(box->completed);
    }));
}

TEST(CopyingScreen, TextsFitInEveryLanguage)
{
    ASSERT_TRUE(RunScreenScript([](ScreenHarness& harness) {
        // The title is measured in font 9 and must leave 7 pixels of the box's width; the bar's
        // caption is measured in font 11 against the bar's width.
        const Font& titleFont = *FontByNumber(9);
        const Font& font = *FontByNumber(11);
        for (int language = 0; language < LanguageCount; ++language) {
            SCOPED_TRACE("language " + std::to_string(language));
            CopyingWorld world(harness, language);
            CopyingRef box = world.Open("A.DAT", 1);
            ASSERT_TRUE(box);
            EXPECT_TRUE(box->title.Equals(CopyingTexts[CopyingTextTitle].String(language)));
            EXPECT_LE(MeasureText(titleFont, box->title).x, box->size.x - 7);
            // The caption the bar is built with, before the file's name takes its place.
            EXPECT_LE(MeasureText(font, CopyingTexts[CopyingTextFileName].String(language)).x, box->Bar()->width);
            // Each language's box is completed before the next is opened.
            box->CompleteLocked();
            harness.TakeCalls();
        }
    }));
}

}  // namespace
