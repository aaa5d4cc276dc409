// GroupManagerClient: the proxy through which other tasks send the GroupManager its commands.
//
// A client is made with the caller's reply address where it is needed and dropped afterwards;
// every send makes its message on the heap, posts it to the GroupManager (server id 11) with the
// usual 12000 ms and ignores the result, so a command lost to a full mailbox, or sent before the
// GroupManager registered, is lost. A client made on the heap is freed through its virtual
// destructor. Every send takes the kernel lock and may switch tasks (to the GroupManager when it
// is waiting and of higher priority); task only.
#pragma once

#include <cstdint>

#include "kernel/MailboxAddress.h"
#include "kernel/ServerClient.h"
#include "services/ViewKey.h"
#include "windowing/GroupManagerMessages.h"

class GroupManagerClient : public ServerClient {
public:
    explicit GroupManagerClient(const MailboxAddress& caller = MailboxAddress())
        : ServerClient(ServerGroupManager, caller)
    {
    }

    void LoadGroup(int32_t mode, int32_t group);
    void PushOverlay(const ViewKey& key);
    void PushView(const ViewKey& key, const ViewRecord& view, uint8_t focusable);
    void PopOverlay(const ViewKey& key);
    void Redraw(int32_t urgency);
    void ErrorTone();
    void ReloadSettings();
    void SetKeyRepeat(const ViewKey& key, int32_t keyCode, uint8_t on, int32_t period);
    void RefreshOverlay(const MailboxAddress& sender, int32_t tag, int32_t urgency);
};
