// The software update page on the screen harness, over the EventGenerator's own upload receiver:
// the status each receiver state shows, what opening closes, the keys, the overlay refresh only
// on a change of status, and its captions in every language.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "screens/frmSonarAlarms.h"
#include "screens/frmSoftwareUpdate.h"
#include "services/EventGeneratorServer.h"
#include "services/SharedHandle.h"
#include "tests/screens/SetupScreenFixture.h"
#include "tests/ui/AlertRecorder.h"
#include "ui/FormControls.h"

namespace {

using PageRef = CountedRef<frmSoftwareUpdate, DestroyScreen>;

constexpr ViewKey PageKey{ViewTypeView, ViewKeyMiddle, SoftwareUpdateViewId};
constexpr int CommandCloseOverlays = 5;
constexpr int CommandRefreshOverlay = 22;

UploadReceiver& Receiver() { return EventGeneratorServer::Instance().upload; }

// The receiver's fields the page reads.
struct ReceiverState {
    uint8_t headerReceived = 0;
    uint8_t wrongProduct = 0;
    uint8_t productType = 0;
    uint8_t productCode = 0;
    uint8_t lastBlock = UploadBlockNone;
    int32_t expectedLength = 0;
    int32_t bytesReceived = 0;
};

void SetReceiver(const ReceiverState& s)
{
    UploadReceiver& r = Receiver();
    r.headerReceived = s.headerReceived;
    r.wrongProduct = s.wrongProduct;
    r.productType = s.productType;
    r.productCode = s.productCode;
    r.lastBlock = s.lastBlock;
    r.expectedLength = s.expectedLength;
    r.bytesReceived = s.bytesReceived;
}

int Count(const std::vector<GroupManagerCall>& calls, int command)
{
    int n = 0;
    for (const GroupManagerCall& call : calls) n += call.command == command ? 1 : 0;
    return n;
}

int BarValue(const Screen& page)
{
    return static_cast<const ProgressBar*>(page.ControlAt(frmSoftwareUpdate::SlotProgress))->value;
}

struct StatusCase {
    const char* name;
    ReceiverState receiver;
    const char* text;
    int percent;
};

TEST(SoftwareUpdate, EachReceiverStateShowsItsStatus)
{
    const StatusCase cases[] = {
        {"a quarter received", {1, 0, 2, 0x37, UploadBlockNone, 20480, 5120}, "5120/20480", 25},
        {"nothing received yet", {1, 0, 2, 0x37, UploadBlockNone, 1002, 0}, "0/1002", 0},
        {"all but one byte", {1, 0, 2, 0x37, UploadBlockNone, 1002, 1001}, "1001/1002", 99},
        {"the largest length", {1, 0, 2, 0x37, UploadBlockNone, 0xFFFFFF + 2, 0xFFFFFF + 1}, "16777216/16777217", 99},
        {"wrong product, the tick not yet run", {1, 1, 1, 55, UploadBlockNone, 0, 0}, "Wrong product (1,55 != 2,55)", 0},
        {"wrong product after the tick", {0, 1, 2, 0x38, UploadBlockNone, 0, 0}, "Wrong product (2,56 != 2,55)", 0},
        {"verified", {0, 0, 2, 0x37, UploadBlockVerified, 1002, 1002}, "1002/1002", 100},
        // A baud change frame after the upload stores its value as the expected length.
        {"verified, a baud change after", {0, 0, 2, 0x37, UploadBlockVerified, 3, 1002}, "1002/1002", 100},
        {"a failed check", {0, 0, 2, 0x37, UploadBlockFailed, 1002, 1002}, "CRC Failed", 0},
        {"too large to store", {0, 0, 2, 0x37, UploadBlockNotStored, 0xFFFFFF + 2, 0xFFFFFF + 2}, "Not enough memory",
         0},
        {"the serial link reopened mid-block", {0, 0, 2, 0x37, UploadBlockNone, 1002, 500}, "", 0},
    };
    ASSERT_TRUE(RunScreenScript([&](ScreenHarness& harness) {
        PageRef page = OpenScreen<frmSoftwareUpdate>(harness, PageKey);
        for (const StatusCase& c : cases) {
            SCOPED_TRACE(c.name);
            SetReceiver(c.receiver);
            page->HandleEvent(ScreenEventPaintActive);
            EXPECT_STREQ(page->Shown().text, c.text);
            EXPECT_EQ(page->Shown().percent, c.percent);
            EXPECT_EQ(BarValue(*page), c.percent);
        }
        SetReceiver({});
    }));
}

// A header for another product arriving while the page shows a block leaves no length to divide
// by; the page shows the product at once.
TEST(SoftwareUpdate, AWrongHeaderWhileShownIsShownAsTheWrongProduct)
{
    ASSERT_TRUE(RunScreenScript([](ScreenHarness& harness) {
        PageRef page = OpenScreen<frmSoftwareUpdate>(harness, PageKey);
        SetReceiver({1, 0, 2, 0x37, UploadBlockNone, 400, 100});
        page->HandleEvent(ScreenEventPaintActive);
        EXPECT_STREQ(page->Shown().text, "100/400");
        SetReceiver({1, 1, 7, 9, UploadBlockNone, 0, 0});
        page->HandleEvent(ScreenEventPaintActive);
        EXPECT_STREQ(page->Shown().text, "Wrong product (7,9 != 2,55)");
        EXPECT_EQ(BarValue(*page), 0);
        SetReceiver({});
    }));
}

TEST(SoftwareUpdate, OpeningClosesTheOverlaysAndTakesNoFocusOrKeyRepeat)
{
    ASSERT_TRUE(RunScreenScript([](ScreenHarness& harness) {
        PageRef page = OpenScreen<frmSoftwareUpdate>(harness, PageKey);
        const std::vector<GroupManagerCall> calls = harness.TakeCalls();
        EXPECT_EQ(calls, (std::vector<GroupManagerCall>{{CommandCloseOverlays, {}}}));
        EXPECT_EQ(page->FocusedControl(), nullptr);
        EXPECT_EQ(page->neighbours, nullptr);
        EXPECT_EQ(page->position, Point(0, 0));
        EXPECT_EQ(page->size, Point(320, 320));
        ASSERT_EQ(page->eventCount, 1);
        EXPECT_EQ(page->eventList[0], 1) << "the blink event";
        EXPECT_EQ(page->subscribed, 1);
    }));
}

// The alert queue is held from the page's opening to its last handle: an alert raised meanwhile
// is queued but neither sounds nor pushes its pop-up until the page has gone.
TEST(SoftwareUpdate, ThePageHoldsTheAlertsUntilItCloses)
{
    ASSERT_TRUE(RunScreenScript([](ScreenHarness& harness) {
        InstallRecordingAudio(harness);
        PageRef page = OpenScreen<frmSoftwareUpdate>(harness, PageKey);
        SharedHandle handle;
        ASSERT_EQ(HandleServerAcquire(page.Get(), handle), HandleServerDone);
        TakeEvents();
        RaiseAlertById(AlertShallow);
        EXPECT_EQ(TakeEvents(), "stop") << "neither sound nor pop-up under the page";
        EXPECT_EQ(QueuedIds(), "1");
        handle.Release();
        EXPECT_EQ(TakeEvents(), "stop play 1 push");
    }));
}

// Every key but WAYPOINT and POWER gives the error tone on its press and nothing on its release;
// WAYPOINT keeps a view's push of the sonar alarms, POWER does nothing. EXIT does not close it.
TEST(SoftwareUpdate, EveryKeyButWaypointAndPowerGivesTheErrorTone)
{
    struct KeyCase {
        const char* name;
        int press;
        std::vector<GroupManagerCall> calls;
    };
    const GroupManagerCall tone{12, {}};
    const std::vector<KeyCase> keys = {
        {"UP", ScreenEventUpPress, {tone}},
        {"DOWN", ScreenEventDownPress, {tone}},
        {"LEFT", ScreenEventLeftPress, {tone}},
        {"RIGHT", ScreenEventRightPress, {tone}},
        {"ENTER", ScreenEventEnterPress, {tone}},
        {"EXIT", ScreenEventExitPress, {tone}},
        {"PAGES", ScreenEventPagesPress, {tone}},
        {"MENU", ScreenEventMenuPress, {tone}},
        {"ZIN", ScreenEventZoomInPress, {tone}},
        {"ZOUT", ScreenEventZoomOutPress, {tone}},
        {"the chord", ScreenEventZoomBothPress, {tone}},
        {"the spare key", ScreenEventSparePress, {tone}},
        {"WAYPOINT", ScreenEventWaypointPress, {{2, {SonarAlarmsKey.type, SonarAlarmsKey.middle, SonarAlarmsKey.id}}}},
        {"POWER", ScreenEventPowerPress, {}},
    };
    ASSERT_TRUE(RunScreenScript([&](ScreenHarness& harness) {
        PageRef page = OpenScreen<frmSoftwareUpdate>(harness, PageKey);
        harness.TakeCalls();
        for (const KeyCase& key : keys) {
            for (int round = 0; round < 2; ++round) {
                Press(*page, key.press);
                EXPECT_EQ(harness.TakeCalls(), key.calls) << key.name << " round " << round;
            }
        }
        EXPECT_EQ(page->completed, 0);
    }));
}

// The overlay refresh goes out with the first paint and then only when the shown status differs:
// paints on an unchanged receiver (the blink's redraws) send nothing.
TEST(SoftwareUpdate, OnlyAChangedStatusAsksForTheOverlayRefresh)
{
    ASSERT_TRUE(RunScreenScript([](ScreenHarness& harness) {
        PageRef page = OpenScreen<frmSoftwareUpdate>(harness, PageKey);
        harness.TakeCalls();
        const std::vector<std::pair<ReceiverState, int>> steps = {
            {{1, 0, 2, 0x37, UploadBlockNone, 20480, 0}, 1},
            {{1, 0, 2, 0x37, UploadBlockNone, 20480, 0}, 0},
            {{1, 0, 2, 0x37, UploadBlockNone, 20480, 100}, 1},
            // The same percentage, another count.
            {{1, 0, 2, 0x37, UploadBlockNone, 20480, 150}, 1},
            {{0, 0, 2, 0x37, UploadBlockFailed, 20480, 20480}, 1},
            {{0, 0, 2, 0x37, UploadBlockFailed, 20480, 20480}, 0},
        };
        for (size_t i = 0; i < steps.size(); ++i) {
            SetReceiver(steps[i].first);
            for (int paint : {ScreenEventPaintActive, ScreenEventPaintActive, ScreenEventPaintInactive})
                page->HandleEvent(paint);
            EXPECT_EQ(Count(harness.TakeCalls(), CommandRefreshOverlay), steps[i].second) << "step " << i;
        }
        SetReceiver({});
    }));
}

TEST(SoftwareUpdate, CaptionsHaveElevenLanguagesAndFit)
{
    ASSERT_TRUE(RunScreenScript([](ScreenHarness& harness) {
        PageRef english = OpenScreen<frmSoftwareUpdate>(harness, PageKey);
        for (int32_t language = 0; language < LanguageCount; ++language) {
            SCOPED_TRACE("language " + std::to_string(language));
            PageRef page = OpenScreen<frmSoftwareUpdate>(harness, PageKey, language);
            EXPECT_GT(page->title.Length(), 0);
            for (int slot : {frmSoftwareUpdate::SlotMessage, frmSoftwareUpdate::SlotProgress}) {
                const TextString& caption = page->ControlAt(slot)->text;
                EXPECT_GT(caption.Length(), 0) << slot;
                if (language != LanguageEnglish) {
                    EXPECT_FALSE(caption.Equals(english->ControlAt(slot)->text)) << slot;
                }
            }
            ExpectTextsFit(*page);
        }
    }));
}

}  // namespace
