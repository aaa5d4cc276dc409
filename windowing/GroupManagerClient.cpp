#include "windowing/GroupManagerClient.h"

void GroupManagerClient::LoadGroup(int32_t mode, int32_t group)
{
    MessageRef message = new GroupManagerLoadGroupMessage(mode, group);
    Post(message);
}

void GroupManagerClient::PushOverlay(const ViewKey& key)
{
    MessageRef message = new GroupManagerPushOverlayMessage(key);
    Post(message);
}

void GroupManagerClient::PushView(const ViewKey& key, const ViewRecord& view, uint8_t focusable)
{
    MessageRef message = new GroupManagerPushViewMessage(key, view, focusable);
    Post(message);
}

void GroupManagerClient::PopOverlay(const ViewKey& key)
{
    MessageRef message = new GroupManagerPopOverlayMessage(key);
    Post(message);
}

void GroupManagerClient::Redraw(int32_t urgency)
{
    MessageRef message = new GroupManagerRedrawMessage(urgency);
    Post(message);
}

void GroupManagerClient::ErrorTone()
{
    MessageRef message = new GroupManagerErrorToneMessage;
    Post(message);
}

void GroupManagerClient::ReloadSettings()
{
    MessageRef message = new GroupManagerReloadSettingsMessage;
    Post(message);
}

void GroupManagerClient::SetKeyRepeat(const ViewKey& key, int32_t keyCode, uint8_t on, int32_t period)
{
    MessageRef message = new GroupManagerKeyRepeatMessage(key, keyCode, on, period);
    Post(message);
}

void GroupManagerClient::RefreshOverlay(const MailboxAddress& sender, int32_t tag, int32_t urgency)
{
    MessageRef message = new GroupManagerRefreshOverlayMessage(sender, tag, urgency);
    Post(message);
}
