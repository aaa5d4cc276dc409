// What the GroupManager needs of the servers above it: the application that builds every view
// (its pane factory, its event dispatch and its start-up duties), the MenuServer, the ModeServer
// and the KeyServer.
//
// They live in folders above windowing/, so the GroupManager reaches them only through this
// interface, which the program's start installs before the kernel starts and tests fill with
// recorders. Without one installed every operation does nothing and CreatePane refuses. Every
// operation runs on the GroupManager's task and may switch tasks; none is for an interrupt path.
#pragma once

#include <cstdint>

#include "kernel/ComponentRegistry.h"
#include "kernel/MailboxAddress.h"
#include "runtime/Point.h"
#include "runtime/TextString.h"
#include "services/SharedHandle.h"
#include "services/ViewKey.h"
#include "windowing/GroupManagerMessages.h"

// The pane bytes the pane factory sets for the view it builds.
struct PaneBytes {
    uint8_t choosable = 0;
    uint8_t customisable = 0;
    // The view's full-screen flag: a pane may hold the focus; an overlay is opaque.
    uint8_t focusable = 0;
};

class GroupManagerNeighbours {
public:
    // --- The application ---------------------------------------------------------------------
    // Builds the view of key on the display surface (handle display) at position with size in
    // language; sets bytes and fills view (its handle, owner address and tag). 0 when a view was
    // built; anything else leaves the pane without one.
    virtual int CreatePane(const ViewKey& key, const SharedHandle& display, Point position, Point size,
                           int32_t language, PaneBytes& bytes, ViewRecord& view) = 0;
    // Hands event (a ScreenEvent) to the view behind handle.
    virtual void DispatchEvent(const SharedHandle& view, int32_t event) = 0;
    // The application's own start-up duties, run once for each of the servers 10, 6 and 11 when
    // the GroupManager has its modes and its data.
    virtual void ApplicationServerReady(int serverId, const MailboxAddress& address, const RegistrationInfo& info) = 0;
    // Writes the default modes, groups and menus, named in the current language; with restore
    // every stored mode is deleted first.
    virtual void InstallDefaultGroups(bool restore) = 0;

    // --- The MenuServer ----------------------------------------------------------------------
    virtual void CloseAllMenus() = 0;
    virtual void ClearMenuEntries() = 0;
    virtual void RegisterMenuEntry(const ViewKey& key, int32_t priority) = 0;

    // --- The ModeServer ----------------------------------------------------------------------
    virtual void ClearModes() = 0;
    virtual void AddMode(int32_t mode, const TextString& name, int16_t id) = 0;
    virtual void AddWindow(int32_t mode, int32_t group, const TextString& name, int16_t id) = 0;

    // --- The KeyServer -----------------------------------------------------------------------
    virtual void SubscribeKeys(int16_t tag, const MailboxAddress& address) = 0;
    virtual void UnsubscribeKeys(int16_t tag, const MailboxAddress& address) = 0;

protected:
    ~GroupManagerNeighbours() = default;
};

// Installs the neighbours (null: none). Before the kernel starts, or in a test between runs.
void SetGroupManagerNeighbours(GroupManagerNeighbours* neighbours);
// The ones installed, or a set that does nothing.
GroupManagerNeighbours& TheGroupManagerNeighbours();
