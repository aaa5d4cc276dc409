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

// A fresh store, a fresh GroupManager and the recorder installed; the GroupManager is rebuilt
// again at the end, so its views go while the recorder still exists. Before the kernel runs the
// test thread is the GroupManager's task: every lock passes.
class GroupManagerTest : public testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;
    // A display surface without a canvas: enough for the backlight and the composition.
    void GiveDisplaySurface();

    GroupManager& gm = GroupManager::Instance();
    RecordingNeighbours recorder;
};
