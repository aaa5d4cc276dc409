/*
 * Loads the store before registering the task's mailbox, so a server waiting for it finds every
 * record; each message after that is taken and dropped unanswered.
 */
#include "services/DataStorageServer.h"

#include "kernel/ComponentRegistry.h"
#include "kernel/KernelResult.h"
#include "kernel/Mailbox.h"

void DataStorageTask()
{
    Mailbox* mailbox = new Mailbox;
    DataStorageLoad();
    ComponentRegistry::Register(ServerDataStorage, RegistrationPriority, mailbox->Address(), {1, 0});
    for (;;) {
        if (mailbox->Wait(-1) != KernelSuccess) continue;
        MessageRef message;
        mailbox->Get(message);
    }
}
