/*
 * Registers the menu server's id with a mailbox that forwards to the Initialization task's shared
 * mailbox, and turns a menu item id into a page-menu entry with the key {4, 8, item}.
 */
#include "ui/MenuServer.h"

#include "kernel/ComponentRegistry.h"
#include "kernel/Mailbox.h"
#include "ui/MenuStack.h"
#include "ui/Screen.h"

void MenuServer(StacklessServerStart& start)
{
    Mailbox* mailbox = new Mailbox;
    if (mailbox == nullptr) return;
    mailbox->Redirect(start.sharedMailbox->Address());
    ComponentRegistry::Register(ServerMenuServer, RegistrationPriority, mailbox->Address(), {1, 0});
}

void MenuServerAddEntry(int32_t item, int32_t position)
{
    MenuServerClient().AddEntry(ViewKey{ViewTypeMenuRow, ViewKeyMiddle, item}, static_cast<int16_t>(position));
}
