#include "host/ServerPlaceholders.h"

#include "host/Lcd.h"
#include "kernel/ComponentRegistry.h"
#include "kernel/KernelResult.h"
#include "kernel/Mailbox.h"
#include "windowing/GroupManager.h"

namespace {

void ReleaseMessage(MessageRef& message) { message.Release(); }

// A stackless server's mailbox, redirected to the shared one and registered under id.
void RegisterStackless(StacklessServerStart& start, int serverId, bool takesMessages)
{
    Mailbox* mailbox = new Mailbox;
    mailbox->Redirect(start.sharedMailbox->Address());
    ComponentRegistry::Register(serverId, RegistrationPriority, mailbox->Address(), {1, 0});
    if (takesMessages) {
        start.mailboxIndex = mailbox->Address().index;
        start.handler = ReleaseMessage;
    }
}

// Part of the GroupManager's placeholder: its redraw pass only flushes the display as it stands,
// which is what the window's Screen Copy needs to reach LcdUpdate.
void FlushDisplayOnRedrawRequest()
{
    if (!GroupManager::TakeRedrawRequest()) return;
    uint8_t* bits = nullptr;
    LcdGetFrameBits(bits);
    if (bits != nullptr) LcdUpdate(bits);
}

}  // namespace

void AudioPlaceholder(StacklessServerStart& start) { RegisterStackless(start, ServerAudio, false); }
void MenuServerPlaceholder(StacklessServerStart& start) { RegisterStackless(start, ServerMenuServer, false); }
void ModeServerPlaceholder(StacklessServerStart& start) { RegisterStackless(start, ServerModeServer, false); }
void AlarmsPlaceholder(StacklessServerStart& start) { RegisterStackless(start, ServerAlarms, true); }

// Placeholder: looks for a redraw request at every kernel tick (100 ms) and between messages.
void GroupManagerPlaceholder()
{
    Mailbox* mailbox = new Mailbox;
    ComponentRegistry::Register(ServerGroupManager, RegistrationPriority, mailbox->Address(), {1, 0});
    for (;;) {
        if (mailbox->Wait(100) == KernelSuccess) {
            MessageRef message;
            mailbox->Get(message);
        }
        FlushDisplayOnRedrawRequest();
    }
}
