/*
 * Registers the menu and mode servers as stackless placeholders whose own mailboxes redirect to
 * the shared one, so the registry finds both ids.
 */
#include "host/ServerPlaceholders.h"

#include "kernel/ComponentRegistry.h"
#include "kernel/Mailbox.h"

namespace {

// A handler that only drops each message it is given.
void ReleaseMessage(MessageRef& message) { message.Release(); }

// A stackless server's mailbox, redirected to the shared one and registered under id.
void RegisterStackless(StacklessServerStart& start, int serverId, bool takesMessages)
{
    Mailbox* mailbox = new Mailbox;
    mailbox->Redirect(start.sharedMailbox->Address());
    ComponentRegistry::Register(serverId, RegistrationPriority, mailbox->Address(), {1, 0});
    // Only a server that takes messages gets the mailbox index and handler; both callers here pass
    // false, so the start leaves them unset.
    if (takesMessages) {
        start.mailboxIndex = mailbox->Address().index;
        start.handler = ReleaseMessage;
    }
}

}  // namespace

void MenuServerPlaceholder(StacklessServerStart& start) { RegisterStackless(start, ServerMenuServer, false); }
void ModeServerPlaceholder(StacklessServerStart& start) { RegisterStackless(start, ServerModeServer, false); }

