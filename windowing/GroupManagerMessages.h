// The GroupManager's command messages: type 11 (the GroupManager's server id), the command
// number in the header and the payload after it, as far as their senders exist: the commands the
// screens send about themselves (push an overlay, push an existing view, pop an overlay, redraw,
// error tone, key repeat, refresh an overlay), the reload of the settings that setting screens
// and the sonar engine send, and the shutdown that the emulator window sends.
#pragma once

#include <cstdint>

#include "kernel/MailboxAddress.h"
#include "kernel/Message.h"
#include "kernel/ServerId.h"
#include "services/SharedHandle.h"
#include "services/ViewKey.h"

enum GroupManagerCommand : int16_t {
    GroupManagerLoadGroupCommand = 1,
    GroupManagerPushOverlayCommand = 2,
    GroupManagerPushViewCommand = 3,
    GroupManagerPopOverlayCommand = 4,
    GroupManagerRedrawCommand = 10,
    GroupManagerErrorToneCommand = 12,
    GroupManagerReloadSettingsCommand = 13,
    GroupManagerKeyRepeatCommand = 14,
    GroupManagerShutdownCommand = 18,
    GroupManagerRefreshOverlayCommand = 22,
};

// A registered view as the GroupManager keeps it: the view's handle, the mailbox of the
// application that registered it and the serial it was given there.
struct ViewRecord {
    SharedHandle view;
    MailboxAddress owner;
    int32_t tag = 0;
};

// Loads the group (mode, group) into the panes.
class GroupManagerLoadGroupMessage : public Message {
public:
    GroupManagerLoadGroupMessage(int32_t mode, int32_t group)
        : Message(ServerGroupManager, GroupManagerLoadGroupCommand), mode(mode), group(group)
    {
    }
    int32_t mode;
    int32_t group;
};

// Builds the view of key through the pane factory and opens it as the top overlay.
class GroupManagerPushOverlayMessage : public Message {
public:
    explicit GroupManagerPushOverlayMessage(const ViewKey& key)
        : Message(ServerGroupManager, GroupManagerPushOverlayCommand), key(key)
    {
    }
    ViewKey key;
};

// Opens a view that already exists (a child screen) as the top overlay; focusable is its opaque
// byte. The message's handle is released with the message.
class GroupManagerPushViewMessage : public Message {
public:
    GroupManagerPushViewMessage(const ViewKey& key, const ViewRecord& view, uint8_t focusable)
        : Message(ServerGroupManager, GroupManagerPushViewCommand), key(key), view(view), focusable(focusable)
    {
    }
    ViewKey key;
    ViewRecord view;
    uint8_t focusable;
};

// Removes the topmost overlay with this ViewKey.
class GroupManagerPopOverlayMessage : public Message {
public:
    explicit GroupManagerPopOverlayMessage(const ViewKey& key)
        : Message(ServerGroupManager, GroupManagerPopOverlayCommand), key(key)
    {
    }
    ViewKey key;
};

// A redraw of urgency 0 (at the next pass) to 2.
class GroupManagerRedrawMessage : public Message {
public:
    explicit GroupManagerRedrawMessage(int32_t urgency)
        : Message(ServerGroupManager, GroupManagerRedrawCommand), urgency(urgency)
    {
    }
    int32_t urgency;
};

// The error tone; no payload.
class GroupManagerErrorToneMessage : public Message {
public:
    GroupManagerErrorToneMessage() : Message(ServerGroupManager, GroupManagerErrorToneCommand) {}
};

// Reloads the settings the panes show and redraws them; no payload.
class GroupManagerReloadSettingsMessage : public Message {
public:
    GroupManagerReloadSettingsMessage() : Message(ServerGroupManager, GroupManagerReloadSettingsCommand) {}
};

// Turns the repeat of a key (KeyCode) on with period in ms, or off, for the view of key.
class GroupManagerKeyRepeatMessage : public Message {
public:
    GroupManagerKeyRepeatMessage(const ViewKey& key, int32_t keyCode, uint8_t on, int32_t period)
        : Message(ServerGroupManager, GroupManagerKeyRepeatCommand), key(key), keyCode(keyCode), on(on), period(period)
    {
    }
    ViewKey key;
    int32_t keyCode;
    uint8_t on;
    int32_t period;
};

// Runs the shutdown sequence; no payload.
class GroupManagerShutdownMessage : public Message {
public:
    GroupManagerShutdownMessage() : Message(ServerGroupManager, GroupManagerShutdownCommand) {}
};

// Redraws the view registered by sender under tag: at once when it is the top overlay, else as a
// redraw of urgency.
class GroupManagerRefreshOverlayMessage : public Message {
public:
    GroupManagerRefreshOverlayMessage(const MailboxAddress& sender, int32_t tag, int32_t urgency)
        : Message(ServerGroupManager, GroupManagerRefreshOverlayCommand), sender(sender), tag(tag), urgency(urgency)
    {
    }
    MailboxAddress sender;
    int32_t tag;
    int32_t urgency;
};
