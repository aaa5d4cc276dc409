// The GroupManager's 24 command messages: type 11 (the GroupManager's server id), the command
// number in the header and the payload after it. Each is a plain heap message; the PushView
// message holds a SharedHandle, which it releases when it is destroyed, sent or not.
#pragma once

#include <cstdint>

#include "kernel/MailboxAddress.h"
#include "kernel/Message.h"
#include "kernel/ServerId.h"
#include "runtime/Point.h"
#include "services/AudioClient.h"
#include "services/SharedHandle.h"
#include "services/ViewKey.h"

enum GroupManagerCommand : int16_t {
    GroupManagerStartCommand = 0,
    GroupManagerLoadGroupCommand = 1,
    GroupManagerPushOverlayCommand = 2,
    GroupManagerPushViewCommand = 3,
    GroupManagerPopOverlayCommand = 4,
    GroupManagerCloseOverlaysCommand = 5,
    GroupManagerShowOverlayCommand = 6,
    GroupManagerShowAllOverlaysCommand = 7,
    GroupManagerChoosePaneCommand = 8,
    GroupManagerChooseCustomPaneCommand = 9,
    GroupManagerRedrawCommand = 10,
    GroupManagerAudioSettingsCommand = 11,
    GroupManagerErrorToneCommand = 12,
    GroupManagerReloadSettingsCommand = 13,
    GroupManagerKeyRepeatCommand = 14,
    GroupManagerSetViewByteCommand = 15,
    GroupManagerPopupHelpCommand = 16,
    GroupManagerInjectKeyCommand = 17,
    GroupManagerShutdownCommand = 18,
    GroupManagerRestartCommand = 19,
    GroupManagerKeyClickCommand = 20,
    GroupManagerFocusNextPaneCommand = 21,
    GroupManagerRefreshOverlayCommand = 22,
    GroupManagerRefreshFocusCommand = 23,
};
constexpr int GroupManagerCommandCount = 24;

// A message of one of the commands without payload.
template <int16_t Command>
class GroupManagerSignalMessage : public Message {
public:
    GroupManagerSignalMessage() : Message(ServerGroupManager, Command) {}
};

// Starts (or, after a restart, restarts) the display from the stored current group.
using GroupManagerStartMessage = GroupManagerSignalMessage<GroupManagerStartCommand>;
// Closes every overlay.
using GroupManagerCloseOverlaysMessage = GroupManagerSignalMessage<GroupManagerCloseOverlaysCommand>;
// Enters the pane selection of the choosable panes.
using GroupManagerChoosePaneMessage = GroupManagerSignalMessage<GroupManagerChoosePaneCommand>;
// The error tone.
using GroupManagerErrorToneMessage = GroupManagerSignalMessage<GroupManagerErrorToneCommand>;
// Reloads the settings the panes show and redraws them.
using GroupManagerReloadSettingsMessage = GroupManagerSignalMessage<GroupManagerReloadSettingsCommand>;
// Runs the shutdown sequence.
using GroupManagerShutdownMessage = GroupManagerSignalMessage<GroupManagerShutdownCommand>;
// The key click.
using GroupManagerKeyClickMessage = GroupManagerSignalMessage<GroupManagerKeyClickCommand>;
// Moves the focus to the next focusable pane.
using GroupManagerFocusNextPaneMessage = GroupManagerSignalMessage<GroupManagerFocusNextPaneCommand>;
// Registers the focused pane's page-menu entries again.
using GroupManagerRefreshFocusMessage = GroupManagerSignalMessage<GroupManagerRefreshFocusCommand>;

// A message of one of the commands whose payload is a ViewKey and, for some, a value.
template <int16_t Command>
class GroupManagerViewKeyMessage : public Message {
public:
    explicit GroupManagerViewKeyMessage(const ViewKey& key, int32_t value = 0)
        : Message(ServerGroupManager, Command), key(key), value(value)
    {
    }
    ViewKey key;
    // Only the low byte is written by the senders that carry one.
    int32_t value;
};

// Builds the view of key through the pane factory and opens it as the top overlay.
using GroupManagerPushOverlayMessage = GroupManagerViewKeyMessage<GroupManagerPushOverlayCommand>;
// Removes the topmost overlay with this ViewKey.
using GroupManagerPopOverlayMessage = GroupManagerViewKeyMessage<GroupManagerPopOverlayCommand>;
// Shows (value 1) or hides the topmost overlay with this ViewKey.
using GroupManagerShowOverlayMessage = GroupManagerViewKeyMessage<GroupManagerShowOverlayCommand>;
// Sets the multi-key byte of the view with this ViewKey.
using GroupManagerSetViewByteMessage = GroupManagerViewKeyMessage<GroupManagerSetViewByteCommand>;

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


// A redraw of urgency 0 (at the next pass) to 2.
class GroupManagerRedrawMessage : public Message {
public:
    explicit GroupManagerRedrawMessage(int32_t urgency)
        : Message(ServerGroupManager, GroupManagerRedrawCommand), urgency(urgency)
    {
    }
    int32_t urgency;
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

// Shows or hides every overlay.
class GroupManagerShowAllOverlaysMessage : public Message {
public:
    explicit GroupManagerShowAllOverlaysMessage(uint8_t shown)
        : Message(ServerGroupManager, GroupManagerShowAllOverlaysCommand), shown(shown)
    {
    }
    uint8_t shown;
};

// Enters the pane selection of the customisable panes; the point is where the selection shows.
class GroupManagerChooseCustomPaneMessage : public Message {
public:
    explicit GroupManagerChooseCustomPaneMessage(Point point)
        : Message(ServerGroupManager, GroupManagerChooseCustomPaneCommand), point(point)
    {
    }
    Point point;
};

// The Audio server's settings, of which the GroupManager keeps a copy for key and alarm sounds.
class GroupManagerAudioSettingsMessage : public Message {
public:
    explicit GroupManagerAudioSettingsMessage(const AudioSettings& settings)
        : Message(ServerGroupManager, GroupManagerAudioSettingsCommand), settings(settings)
    {
    }
    AudioSettings settings;
};

// Switches the help call-outs on or off.
class GroupManagerPopupHelpMessage : public Message {
public:
    explicit GroupManagerPopupHelpMessage(uint8_t on) : Message(ServerGroupManager, GroupManagerPopupHelpCommand), on(on)
    {
    }
    uint8_t on;
};

// Handles a ScreenEvent key code as if its key had been used.
class GroupManagerInjectKeyMessage : public Message {
public:
    explicit GroupManagerInjectKeyMessage(int32_t code)
        : Message(ServerGroupManager, GroupManagerInjectKeyCommand), code(code)
    {
    }
    int32_t code;
};

// Rebuilds the layout in the language 0..10 and starts again.
class GroupManagerRestartMessage : public Message {
public:
    explicit GroupManagerRestartMessage(int32_t language)
        : Message(ServerGroupManager, GroupManagerRestartCommand), language(language)
    {
    }
    int32_t language;
};
