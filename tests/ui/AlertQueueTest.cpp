// The alert queue: raising from the catalogue, the priority order, the sound of the head and the
// pop-up it pushes and pops, with a recording Audio server and the harness's GroupManager mailbox.
//
// One table of scenarios, each on an empty queue with alarm sounds on (beeps) and a fresh store;
// every step is an action, the sounds and pop-up commands it caused, and the queue afterwards.
#include <cstdlib>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "runtime/RecordStream.h"
#include "runtime/TextMarkup.h"
#include "services/DataStorage.h"
#include "services/DataStorageServer.h"
#include "services/EventGeneratorServer.h"
#include "tests/ui/AlertRecorder.h"
#include "tests/ui/ScreenHarness.h"
#include "ui/AlarmPopup.h"
#include "windowing/GroupManagerClient.h"
#include "ui/AlertQueue.h"

namespace {

// One step of a scenario: RunAction performs the action, then the test compares TakeEvents() with
// events and QueuedIds() with queue. Both strings are compared exactly, so the spacing and order
// count.
struct Step {
    // "raise <id>", "raise <id> extra" (with the extra text " 2"), "remove <id>", "sounds off",
    // "disable", "store <key>" (a stored sound of one 440 Hz tone of 100 ms as record key),
    // "hold", "release".
    const char* action;
    // Sounds and pop-up commands in the order they were logged, space-separated, for example "stop
    // play 0 push". An empty string means the action caused none.
    const char* events;
    // The queued alert ids after the step, head first and space-separated. "1 0" means alert 1 is
    // at the head with alert 0 behind it, and "" means the queue is empty.
    const char* queue;
};

// A named scenario; its name goes into SCOPED_TRACE so that a failing step reports which scenario
// it belongs to.
struct Scenario {
    const char* name;
    std::vector<Step> steps;
};

// Each scenario starts from a cleared queue, a reset store and alarm sounds on, so no scenario
// depends on the one before it. In the first scenario, raising 1 over 0 gives the queue "1 0" and
// the events "stop play 1 push". Removing 1 then stops its sound, plays 0 again and pushes the
// pop-up again.
const std::vector<Scenario> Scenarios = {
    {"shallow after deep takes the head and gives it back",
     {{"raise 0", "stop play 0 push", "0"},
      {"raise 1", "stop play 1 push", "1 0"},
      {"remove 1", "stop play 0 push", "0"},
      {"remove 0", "stop pop", ""}}},
    {"a zone alarm alone sounds without a pop-up, and waits behind a depth alarm",
     {{"raise 2", "stop play 2 yield", "2"},
      {"raise 0", "stop play 0 push", "0 2"},
      {"remove 0", "stop play 2 yield pop", "2"},
      {"remove 2", "stop", ""}}},
    {"a zone alarm raised behind a depth alarm changes nothing that is heard or seen",
     {{"raise 1", "stop play 1 push", "1"}, {"raise 2", "", "1 2"}}},
    {"a fish alarm alone sounds once and leaves at once",
     {{"raise 3", "stop play 3", ""}, {"raise 6", "stop play 6", ""}}},
    {"a fish alarm behind a depth alarm is dropped without a sound",
     {{"raise 0", "stop play 0 push", "0"}, {"raise 4", "", "0"}}},
    {"a momentary head silences the alarm below it until the head changes",
     {{"raise 2", "stop play 2 yield", "2"},
      {"raise 5", "stop play 5", "2"},
      {"raise 0", "stop play 0 push", "0 2"},
      {"remove 0", "stop play 2 yield pop", "2"}}},
    {"with alarm sounds off the alerts queue and pop up silently",
     {{"sounds off", "", ""}, {"raise 1", "stop play silent push", "1"}, {"raise 0", "", "1 0"}}},
    {"a disabled queue raises nothing", {{"disable", "", ""}, {"raise 1", "", ""}, {"raise 9", "", ""}}},
    {"an identical repeat changes nothing",
     {{"raise 1", "stop play 1 push", "1"}, {"raise 1", "", "1"}, {"remove 1", "stop pop", ""}}},
    {"a repeat with another text replaces the node and refreshes",
     {{"raise 1", "stop play 1 push", "1"}, {"raise 1 extra", "stop play 1 push", "1"}, {"remove 1", "stop pop", ""}}},
    {"the second card warning removes the first",
     {{"raise 7", "stop play 7 push", "7"}, {"raise 8", "stop pop stop play 7 push", "8"}, {"raise 7", "", "8 7"}}},
    {"a readable stored sound replaces the built-in one",
     {{"store 47", "", ""}, {"raise 1", "stop play T440/100 push", "1"}, {"raise 0", "", "1 0"}}},
    {"demo mode pops up with the silent sound of its table and waits for its timer",
     {{"raise 9", "stop play 9 push", "9"}, {"raise 2", "", "9 2"}}},
    {"a held queue silences and hides its head, queues what comes and shows the head at its release",
     {{"raise 1", "stop play 1 push", "1"},
      {"hold", "stop pop", "1"},
      {"raise 0", "", "1 0"},
      {"remove 1", "stop", "0"},
      {"raise 2", "", "0 2"},
      {"release", "stop play 0 push", "0 2"},
      {"remove 0", "stop play 2 yield pop", "2"}}},
    {"a held queue plays no momentary alert and shows no timed one",
     {{"hold", "stop", ""},
      {"raise 3", "stop", ""},
      {"raise 9", "stop", "9"},
      {"release", "stop play 9 push", "9"}}},
};

// Writes a record at key holding a single tone followed by the end marker. An ASSERT that fails in
// this void helper returns only from the helper, but gtest still marks the running test as failed.
void StoreToneRecord(int key)
{
    RecordStream stream;
    // Tone, 440, 100, end: the recorder describes this sequence as "T440/100", which is the string
    // the stored-sound scenario expects.
    stream.WriteShort(SoundTone).WriteUShort(440).WriteShort(100).WriteShort(SoundEnd);
    ASSERT_EQ(DataStorageWriteRecord(key, 0, stream), DataStorageDone);
}

// Changes the generator's audio settings under its mutex. It also resets alarmStyle to 0, so each
// scenario hears the same style.
void SetAlarmSounds(bool on)
{
    EventGeneratorServer& generator = EventGeneratorServer::Instance();
    MutexGuard guard(generator.mutex);
    generator.audioSettings.alarmSounds = on ? 1 : 0;
    generator.audioSettings.alarmStyle = 0;
}

void RunAction(const std::string& action)
{
    // The verb is everything up to the first space. When there is no space, find returns npos and
    // the verb is the whole action.
    const std::string verb = action.substr(0, action.find(' '));
    // The number is parsed from the text after the first space. "raise 1 extra" gives 1 because
    // atoi stops at the next space; "sounds off" gives 0, which that branch ignores; "hold" has
    // nothing after the verb and also gets 0.
    const int number = verb.size() < action.size() ? std::atoi(action.c_str() + verb.size() + 1) : 0;
    // Only an action ending in "extra" carries the extra text " 2"; any other raise passes an
    // empty TextString.
    if (verb == "raise")
        RaiseAlert(number, action.ends_with("extra") ? TextString::FromCString(" 2") : TextString());
    else if (verb == "remove")
        RemoveAlert(number);
    else if (action == "sounds off")
        SetAlarmSounds(false);
    else if (action == "disable")
        AlertQueue::SetEnabled(false);
    else if (verb == "store")
        StoreToneRecord(number);
    else if (action == "hold" || action == "release")
        AlertQueue::Instance().Hold(action == "hold");
    else
        ADD_FAILURE() << "unknown action " << action;
}

// Empties the queue behind the scenario's back, so the next starts as the program does.
void ClearQueue()
{
    AlertQueue& queue = AlertQueue::Instance();
    MutexGuard guard(queue.mutex);
    // The list is emptied directly under the queue mutex rather than through RemoveAlert, so no
    // stop or pop is logged. The flags are then reset to a shown-nothing, enabled, not-held queue.
    queue.list.Clear();
    queue.popupShown = 0;
    queue.enabled = 1;
    queue.held = 0;
}

// All scenarios share one screen script, and the recording Audio server is installed once for the
// whole run.
TEST(AlertQueue, Scenarios)
{
    ASSERT_TRUE(RunScreenScript([](ScreenHarness& harness) {
        InstallRecordingAudio(harness);
        for (const Scenario& scenario : Scenarios) {
            SCOPED_TRACE(scenario.name);
            // The store is reset before each scenario, so a record stored in one scenario (the
            // "store 47" tone) does not replace the built-in sound in later ones.
            DataStorageReset();
            ClearQueue();
            SetAlarmSounds(true);
            // Discards whatever the previous scenario or the reset left in the log, so the first
            // step sees only the events it caused itself.
            TakeEvents();
            for (const Step& step : scenario.steps) {
                SCOPED_TRACE(step.action);
                RunAction(step.action);
                EXPECT_EQ(TakeEvents(), step.events);
                EXPECT_EQ(QueuedIds(), step.queue);
            }
        }
    }));
}

// Checks that an alert's text is the catalogue text for the stored language with the extra text
// appended.
TEST(AlertQueue, TextsFollowTheStoredLanguageAndTheExtraTextFollowsThem)
{
    ASSERT_TRUE(RunScreenScript([](ScreenHarness& harness) {
        InstallRecordingAudio(harness);
        DataStorageReset();
        // Raised with the extra text " 12.5 ft", which the check below expects right after the
        // English text.
        RaiseAlert(AlertShallow, TextString::FromCString(" 12.5 ft"));
        AlertRef head;
        // TakeHead fills a counted reference to the head node. The test relies on that reference
        // outliving the node's removal from the queue.
        AlertQueue::Instance().TakeHead(head);
        ASSERT_TRUE(head);
        EXPECT_TRUE(head->text.Equals(TextString::FromCString("Shallow Alarm 12.5 ft")));
        RemoveAlert(AlertShallow);
        // The reference taken with the head keeps the node after the queue dropped it.
        EXPECT_EQ(head->alertId, AlertShallow);
        EXPECT_EQ(QueuedIds(), "");

        // Storing German under LanguageRecordKey changes the text of the next alert raised,
        // without any other call.
        RecordStream language;
        language.WriteShort(LanguageGerman);
        ASSERT_EQ(DataStorageWriteRecord(LanguageRecordKey, 0, language), DataStorageDone);
        RaiseAlertById(AlertDeep);
        AlertQueue::Instance().TakeHead(head);
        ASSERT_TRUE(head);
        EXPECT_TRUE(head->text.Equals(TextString::FromCString(Markup<"Tiefenalarm">)));
        // The audio log is static and shared by every test in the program, so it is drained here
        // to leave nothing for the next test to read.
        TakeEvents();
    }));
}

// Each raise of a timed alert starts a separate timer, owned by the mailbox set in alarmsAddress.
TEST(AlertQueue, TimedAlertsStartATimerPerRaiseOwnedByTheAlarmsServer)
{
    ASSERT_TRUE(RunScreenScript([](ScreenHarness& harness) {
        InstallRecordingAudio(harness);
        DataStorageReset();
        AlertQueue& queue = AlertQueue::Instance();
        // Any address works here; the cancellations below must name the same address to find the
        // timers.
        queue.alarmsAddress = MailboxAddress(5, 9);
        RaiseAlertById(AlertDemoMode);
        // The head's sequence number is read under the queue mutex, because the queue may be
        // changed from elsewhere while the list is walked.
        int16_t sequence = 0;
        {
            MutexGuard guard(queue.mutex);
            ASSERT_NE(queue.list.First(), nullptr);
            sequence = queue.list.First()->sequence;
        }
        // The sequence number of the demo notice posted n posts later.
        auto later = [&](int n) { return static_cast<int16_t>(sequence + (n << AlertSequenceIdBits)); };
        // A repeat leaves the node as it is but starts a timer of its own, which matches nothing.
        RaiseAlertById(AlertDemoMode);
        // The first raise's timer and the repeat's timer can both be cancelled, while a third does
        // not exist. A second cancel of the same timer would be expected to fail, which is why
        // later(2) is probed rather than the first two again.
        EXPECT_TRUE(EventGeneratorCancelTimer(sequence, MailboxAddress(5, 9)));
        EXPECT_TRUE(EventGeneratorCancelTimer(later(1), MailboxAddress(5, 9)));
        EXPECT_FALSE(EventGeneratorCancelTimer(later(2), MailboxAddress(5, 9)));
        // Alarms without a display time start none.
        RaiseAlertById(AlertShallow);
        RaiseAlertById(AlertFishFirst);
        EXPECT_FALSE(EventGeneratorCancelTimer(later(2), MailboxAddress(5, 9)));
        EXPECT_FALSE(EventGeneratorCancelTimer(later(3), MailboxAddress(5, 9)));
    }));
}

TEST(AlertTexts, EveryGroupHasElevenLanguages)
{
    // AlarmTitleText plus every catalogue row that has a text must add up to six groups. Adding a
    // texted alert to the catalogue changes that count.
    std::vector<const TextGroup*> groups{&AlarmTitleText};
    for (const AlertDefinition& row : AlertCatalogue)
        if (row.text != nullptr) groups.push_back(row.text);
    ASSERT_EQ(groups.size(), 6u);
    for (const TextGroup* group : groups) {
        for (int language = 0; language < LanguageCount; ++language) {
            // Every language slot, up to LanguageCount, must hold a non-empty string; the failure
            // message names the group by its first text.
            ASSERT_NE(group->texts[language], nullptr) << group->texts[0] << " " << language;
            EXPECT_GT(group->String(language).Length(), 0) << group->texts[0] << " " << language;
        }
        // The French text must differ from the English one.
        EXPECT_STRNE(group->texts[LanguageFrench], group->texts[LanguageEnglish]);
        // rfind with position 0 only matches at the very start, so the Russian text must begin
        // with the "|1|" prefix.
        EXPECT_EQ(std::string(group->texts[LanguageRussian]).rfind("|1|", 0), 0u) << group->texts[0];
    }
}

}  // namespace
