/*
 * Sets up the Alarms mailbox at start-up and turns its timer notices into alert removals.
 * StartAlarmsServer gives the address to the queue, redirects the mailbox and returns the handler,
 * which the Initialization task then calls.
 */
#include "ui/AlarmsServer.h"

#include "kernel/ComponentRegistry.h"
#include "kernel/Mailbox.h"
#include "kernel/ServerId.h"
#include "services/EventGeneratorMessages.h"
#include "ui/AlertQueue.h"

namespace {

// Made once at start-up and kept for the life of the program.
Mailbox* alarmsMailbox = nullptr;

}  // namespace

void StartAlarmsServer(StacklessServerStart& start)
{
    alarmsMailbox = new Mailbox;
    const MailboxAddress address = alarmsMailbox->Address();
    {
        AlertQueue& queue = AlertQueue::Instance();
        // The address is written under the queue Mutex, which Post holds while it reads it.
        MutexGuard guard(queue.mutex);
        queue.alarmsAddress = address;
    }
    alarmsMailbox->Redirect(start.sharedMailbox->Address());
    ComponentRegistry::Register(ServerAlarms, RegistrationPriority, address, {1, 0});
    start.mailboxIndex = address.index;
    start.handler = HandleAlarmsMessage;
}

void HandleAlarmsMessage(MessageRef& message)
{
    if (message && message->type == ServerEventGenerator && message->command == EventGeneratorTimerExpiredCommand)
        AlertQueue::Instance().RemoveByKey(static_cast<const TimerExpiredNotice&>(*message).id);
    message.Release();
}
