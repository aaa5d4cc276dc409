// What the GroupManager tests share: neighbours that record what reaches them and build fake
// views, a fresh GroupManager and store for every test, and stored groups made in one call.
//
// A fake view knows the ViewKey id it was built for, so the events it receives are logged as
// "id:event" and a test reads per view what arrived. The recorder keeps a copy of every view's
// handle, so a use count of 1 means the GroupManager has let the view go.
#pragma once

#include <map>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "services/SharedHandle.h"
#include "services/ViewKey.h"
#include "windowing/GroupManager.h"
#include "windowing/GroupManagerNeighbours.h"

class FakeView : public SharedObject {
public:
    explicit FakeView(int32_t id) : id(id) {}
    int32_t id;
};

class RecordingNeighbours : public GroupManagerNeighbours {
public:
    int CreatePane(const ViewKey& key, const SharedHandle& display, Point position, Point size, int32_t language,
                   PaneBytes& bytes, ViewRecord& view) override;
    void DispatchEvent(const SharedHandle& view, int32_t event) override;
    void ApplicationServerReady(int serverId, const MailboxAddress& address, const RegistrationInfo& info) override;
    void CloseAllMenus() override { calls.push_back("close menus"); }
    void ClearMenuEntries() override { calls.push_back("clear entries"); }
    void RegisterMenuEntry(const ViewKey& key, int32_t priority) override;
    void ClearModes() override { calls.push_back("clear modes"); }
    void AddMode(int32_t mode, const TextString& name, int16_t id) override;
    void AddWindow(int32_t mode, int32_t group, const TextString& name, int16_t id) override;
    void SubscribeKeys(int16_t tag, const MailboxAddress& address) override;
    void UnsubscribeKeys(int16_t tag, const MailboxAddress& address) override;
    void InstallDefaultGroups(bool restore) override { calls.push_back(restore ? "defaults 1" : "defaults 0"); }

    // The calls other than CreatePane and DispatchEvent, in order.
    std::vector<std::string> calls;
    // "id:event" for every event.
    std::vector<std::string> events;
    // The ids the factory was asked for, in order.
    std::vector<int32_t> created;
    // A copy of the handle of every view built, by id (the latest one).
    std::map<int32_t, SharedHandle> views;
    // The bytes the factory sets for a view id; others get none.
    std::map<int32_t, PaneBytes> bytes;
    // The ids the factory refuses (result 1, no view).
    std::vector<int32_t> refused;
    std::vector<std::string> subscriptions;
};

// The id of the view a pane holds, or -1.
int32_t ViewIdOf(const Pane& pane);

// A ViewKey of type and id.
inline ViewKey Key(int32_t type, int32_t id) { return ViewKey{type, ViewKeyMiddle, id}; }

// Stores mode (tag modeTag), its group (tag groupTag) with one pane a key, laid side by side,
// and the stored focus. Returns the number of panes the store took.
int StoreGroup(int32_t mode, int32_t group, const std::vector<ViewKey>& keys, int16_t focus = 0,
               int16_t modeTag = 1, int16_t groupTag = 1);

// The GroupManager's timers in virtual time: every start and cancel is recorded, and Advance
// fires the live ones as they fall due. A start can be refused, as a full timer list does.
struct LiveTimer {
    int16_t id;
    int32_t ms;
    int64_t dueMs;
};

class TimerRecorder {
public:
    std::vector<LiveTimer> live;
    // "start <ms>" and "cancel <ms>" in order (a cancel of a timer that is not live: "cancel ?").
    std::vector<std::string> log;
    int64_t nowMs = 0;
    bool refuseStarts = false;

    // The live timer that falls due first within untilMs, removed from the list; false when none.
    bool TakeDue(int64_t untilMs, LiveTimer& out);
    const LiveTimer* Find(int16_t id) const;
};

// A fresh store, a fresh GroupManager and the recorder installed; the GroupManager is rebuilt
// again at the end, so its views go while the recorder still exists. Before the kernel runs the
// test thread is the GroupManager's task: every lock passes.
//
// The GroupManager's links go to the fixture: timers to the TimerRecorder, sounds to sounds
// ("<Hz>/<ms>" tones joined by spaces), the run time, the settings file and the power-off to
// recorder.calls ("run time", "save", "power off"). saveSettings and saveRunTime do nothing
// more unless a test sets its own.
class GroupManagerTest : public testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;
    // A display surface without a canvas: enough for the backlight and the composition.
    void GiveDisplaySurface();

    // A key event or timer expiry as the task receives it, then idle steps until the local
    // queue is empty.
    void Press(int32_t key);
    void Release(int32_t key);
    void Settle();
    // Virtual time passes: every timer that falls due fires in due order, each followed by
    // Settle.
    void Advance(int64_t ms);

    GroupManager& gm = GroupManager::Instance();
    RecordingNeighbours recorder;
    TimerRecorder timers;
    std::vector<std::string> sounds;
};
