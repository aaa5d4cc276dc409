// The Alarms server and the alarm pop-up: the server's start and its timer handler, the pop-up's
// layout and EXIT, and EXIT on the shallow alarm against the sensor monitor that raises it.
#include <string>

#include <gtest/gtest.h>

#include "graphics/GraphicsServer.h"
#include "kernel/ComponentRegistry.h"
#include "kernel/Mailbox.h"
#include "kernel/ServerId.h"
#include "runtime/TextMarkup.h"
#include "services/DataStorageServer.h"
#include "services/EventGeneratorMessages.h"
#include "services/EventGeneratorServer.h"
#include "services/SensorMonitor.h"
#include "services/SensorMonitorLinks.h"
#include "services/SonarNotices.h"
#include "tests/ui/AlertRecorder.h"
#include "tests/ui/ScreenHarness.h"
#include "ui/AlarmPopup.h"
#include "ui/AlarmsServer.h"
#include "ui/AlertQueue.h"

namespace {

void Deliver(MessageRef message) { HandleAlarmsMessage(message); }

int16_t HeadSequence()
{
    AlertQueue& queue = AlertQueue::Instance();
    MutexGuard guard(queue.mutex);
    return queue.list.First() != nullptr ? queue.list.First()->sequence : int16_t{-1};
}

using PopupRef = CountedRef<AlarmPopup, DestroyScreen>;

PopupRef OpenPopup(ScreenHarness& harness)
{
    PopupRef popup = new AlarmPopup(harness.Params(AlarmPopupKey, Point(40, 40), Point(200, 100), 1));
    popup->HandleEvent(ScreenEventOpen);
    return popup;
}

void PressExit(Screen& screen)
{
    screen.HandleEvent(ScreenEventExitPress);
    screen.HandleEvent(ScreenEventExitRelease);
}

TEST(AlarmsServer, RegistersItsMailboxAndRemovesTimedOutAlerts)
{
    ASSERT_TRUE(RunScreenScript([](ScreenHarness& harness) {
        InstallRecordingAudio(harness);
        DataStorageReset();
        Mailbox shared;
        StacklessServerStart start{&shared, -1, nullptr};
        StartAlarmsServer(start);
        MailboxAddress registered;
        RegistrationInfo info;
        ASSERT_EQ(ComponentRegistry::Lookup(ServerAlarms, registered, info), 0);
        EXPECT_TRUE(registered.Equals(AlertQueue::Instance().alarmsAddress));
        EXPECT_EQ(start.mailboxIndex, registered.index);
        EXPECT_EQ(start.handler, &HandleAlarmsMessage);

        RaiseAlertById(AlertDemoMode);
        const int16_t demo = HeadSequence();
        RaiseAlertById(AlertZone);
        EXPECT_EQ(TakeEvents(), "stop play 9 push");
        // The timer the queue started reports to the Alarms server's mailbox with the sequence.
        EXPECT_TRUE(EventGeneratorCancelTimer(demo, registered));

        // Another notice and a stale timer id change nothing.
        Deliver(new TimerTickNotice(1000));
        Deliver(new TimerExpiredNotice(static_cast<int16_t>(demo + 7)));
        EXPECT_EQ(TakeEvents(), "");
        EXPECT_EQ(QueuedIds(), "9 2");

        Deliver(new TimerExpiredNotice(demo));
        EXPECT_EQ(TakeEvents(), "stop play 2 yield pop");
        EXPECT_EQ(QueuedIds(), "2");
        // The same timer again, and any timer on an empty queue, change nothing.
        Deliver(new TimerExpiredNotice(demo));
        RemoveAlert(AlertZone);
        TakeEvents();
        Deliver(new TimerExpiredNotice(demo));
        EXPECT_EQ(TakeEvents(), "");
        EXPECT_EQ(QueuedIds(), "");
    }));
}

// A ping a second posts the zone alarm for more than 18 hours while a deep alarm is up, and a demo
// notice comes every 15 pings and ends by its timer: more posts than the 16-bit sequence numbers
// have. No demo timer removes anything but its own notice.
TEST(AlarmsServer, TimersOfDemoNoticesNeverRemoveALiveAlarmThroughAWrapOfTheSequenceNumbers)
{
    ASSERT_TRUE(RunScreenScript([](ScreenHarness& harness) {
        InstallRecordingAudio(harness);
        DataStorageReset();
        AlertQueue& queue = AlertQueue::Instance();
        const MailboxAddress owner(5, 9);
        queue.alarmsAddress = owner;
        RaiseAlertById(AlertDeep);
        RaiseAlertById(AlertZone);
        const AlertDefinition& zone = AlertCatalogue[AlertZone];
        SoundSequenceRef zoneSound;
        {
            MutexGuard guard(queue.mutex);
            zoneSound = queue.list.First()->next->sound;
        }
        for (int notice = 0; notice < 4500; ++notice) {
            // The zone alarm's repeats, posted as its raise posts them.
            for (int ping = 0; ping < 14; ++ping)
                queue.Post(AlertZone, zone.priority, zoneSound, zone.yield, TextString(), zone.displayTime);
            RaiseAlertById(AlertDemoMode);
            int16_t demo = 0;
            {
                MutexGuard guard(queue.mutex);
                ASSERT_EQ(queue.list.count, 3) << notice;
                demo = queue.list.First()->next->sequence;
            }
            // The timer is taken out of the timer list and its expiry delivered at once.
            ASSERT_TRUE(EventGeneratorCancelTimer(demo, owner)) << notice;
            Deliver(new TimerExpiredNotice(demo));
            MutexGuard guard(queue.mutex);
            ASSERT_EQ(queue.list.count, 2) << notice;
            ASSERT_EQ(queue.list.First()->alertId, AlertDeep) << notice;
            ASSERT_EQ(queue.list.First()->next->alertId, AlertZone) << notice;
        }
        TakeEvents();
    }));
}

TEST(AlarmPopup, LaysOutTheHeadCentredAndExitRemovesIt)
{
    ASSERT_TRUE(RunScreenScript([](ScreenHarness& harness) {
        InstallRecordingAudio(harness);
        DataStorageReset();
        RaiseAlertById(AlertDeep);
        RaiseAlertById(AlertShallow);
        TakeEvents();

        PopupRef popup = OpenPopup(harness);
        EXPECT_EQ(popup->shownAlertId, AlertShallow);
        EXPECT_EQ(popup->choosable, 1);
        EXPECT_TRUE(popup->title.Equals(TextString::FromCString("Alarm")));
        TextString wrapped;
        Point textSize;
        ASSERT_EQ(GraphicsWrapText(AlarmPopupFont, TextString::FromCString("Shallow Alarm"), AlarmPopupWrapWidth,
                                   wrapped, textSize),
                  GraphicsDone);
        EXPECT_TRUE(popup->shownText.Equals(wrapped));
        const Point size(static_cast<int16_t>(textSize.x + 49), static_cast<int16_t>(31 + 25));
        EXPECT_EQ(popup->size, size);
        const Point centred(static_cast<int16_t>((320 - size.x) >> 1), static_cast<int16_t>((320 - size.y) >> 1));
        EXPECT_EQ(popup->position, centred);
        EXPECT_EQ(popup->bottomRight, Point(static_cast<int16_t>(popup->position.x + size.x - 1),
                                            static_cast<int16_t>(popup->position.y + size.y - 1)));

        // Other keys are refused; EXIT removes the shown alert on its release and leaves the
        // pop-up to the queue, which shows the deep alarm next.
        popup->HandleEvent(ScreenEventUpPress);
        popup->HandleEvent(ScreenEventUpRelease);
        EXPECT_EQ(harness.TakeTones(), 1);
        popup->HandleEvent(ScreenEventExitPress);
        EXPECT_EQ(QueuedIds(), "1 0");
        popup->HandleEvent(ScreenEventExitRelease);
        EXPECT_EQ(QueuedIds(), "0");
        EXPECT_EQ(TakeEvents(), "stop play 0 push");

        // A long text wraps to 221 pixels; a pop-up of the empty queue has no size.
        RemoveAlert(AlertDeep);
        RaiseAlertById(AlertCardTenMinutes);
        popup = OpenPopup(harness);
        EXPECT_EQ(popup->shownAlertId, AlertCardTenMinutes);
        EXPECT_LE(popup->size.x, AlarmPopupWrapWidth + 49);
        EXPECT_GT(popup->size.y, 31 + 25);
        RemoveAlert(AlertCardTenMinutes);
        popup = OpenPopup(harness);
        EXPECT_EQ(popup->size, Point(0, 0));
        EXPECT_EQ(popup->shownAlertId, -1);
    }));
}

TEST(AlarmPopup, ExitOnAPopupOpenedOnAnEmptyQueueRemovesNothing)
{
    ASSERT_TRUE(RunScreenScript([](ScreenHarness& harness) {
        InstallRecordingAudio(harness);
        DataStorageReset();
        PopupRef popup = OpenPopup(harness);
        EXPECT_EQ(popup->shownAlertId, -1);
        // The deep alarm (AlertId 0) comes after the pop-up opened; its EXIT must not reach it.
        RaiseAlertById(AlertDeep);
        TakeEvents();
        PressExit(*popup);
        EXPECT_EQ(QueuedIds(), "0");
        EXPECT_EQ(TakeEvents(), "");
    }));
}

TEST(AlarmPopup, ExitOnTheShallowAlarmHoldsUntilTheDepthLeavesAndReenters)
{
    ASSERT_TRUE(RunScreenScript([](ScreenHarness& harness) {
        InstallRecordingAudio(harness);
        DataStorageReset();
        SensorMonitorLinks links;
        links.raiseAlert = [](int32_t id) { RaiseAlertById(id); };
        links.removeAlert = RemoveAlert;
        SetSensorMonitorLinks(links);
        SensorMonitor& monitor = EventGeneratorServer::Instance().sensorMonitor;
        monitor.alarms.shallowOn = true;
        monitor.alarms.shallowDepth = 40.0f;
        auto depth = [&monitor](float feet) {
            MessageRef notice = new SonarDepthNotice(0);
            auto& n = static_cast<SonarDepthNotice&>(*notice.Get());
            n.depthA = feet;
            n.validA = 1;
            monitor.OnDepth(*notice.Get());
        };

        depth(15.0f);
        EXPECT_EQ(TakeEvents(), "stop play 1 push");
        PopupRef popup = OpenPopup(harness);
        PressExit(*popup);
        EXPECT_EQ(TakeEvents(), "stop pop");
        EXPECT_EQ(QueuedIds(), "");

        depth(20.0f);
        depth(39.9f);
        depth(41.9f);
        EXPECT_EQ(QueuedIds(), "") << "still within the alarm band";
        depth(42.1f);
        EXPECT_EQ(TakeEvents(), "");
        depth(39.9f);
        EXPECT_EQ(TakeEvents(), "stop play 1 push");
        EXPECT_EQ(QueuedIds(), "1");
    }));
}

}  // namespace
