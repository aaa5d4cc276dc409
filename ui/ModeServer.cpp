#include "ui/ModeServer.h"

#include "kernel/ComponentRegistry.h"
#include "kernel/Mailbox.h"
#include "kernel/ServerId.h"

namespace {

// Made once at start-up and kept for the life of the program; nothing is ever sent to it.
Mailbox* modeServerMailbox = nullptr;

}  // namespace

void ModeServer(StacklessServerStart& start)
{
    modeServerMailbox = new Mailbox;
    if (modeServerMailbox != nullptr) modeServerMailbox->Redirect(start.sharedMailbox->Address());
    ComponentRegistry::Register(ServerModeServer, RegistrationPriority, MailboxAddress(), {1, 0});
}
