/*
 * Walks the task table. Rows with a stack become ready tasks. Stackless rows run their entry here
 * and may install a handler by mailbox index. A final loop then dispatches the shared mailbox's
 * messages to those handlers.
 */
#include "kernel/Initialization.h"

#include "kernel/KernelResult.h"
#include "kernel/Mailbox.h"
#include "kernel/Scheduler.h"

StacklessHandler StacklessHandlerTable[StacklessHandlerCount];

void RunTaskTable(const TaskTableRecord* table, int count)
{
    MailboxRef shared;
    for (int i = 0; i < count; ++i) {
        const TaskTableRecord& record = table[i];
        if (record.stackBase != nullptr) {
            // A row of higher priority than ours runs at once; the walk goes on when it blocks.
            MakeTaskReady(new Task(record.priority, record.taskEntry, record.stackBase, record.stackSize, record.name));
            continue;
        }
        // Made only at the first stackless row, and shared by all of them.
        if (!shared) shared = new Mailbox;
        StacklessServerStart start{shared.Get(), -1, nullptr};
        record.stacklessEntry(start);
        // An index left at -1 or outside 0 to 99 installs nothing.
        if (start.mailboxIndex >= 0 && start.mailboxIndex < StacklessHandlerCount)
            StacklessHandlerTable[start.mailboxIndex] = start.handler;
    }
    if (!shared) return;

    for (;;) {
        // A failed wait or get just loops. A message whose index has no handler is released at the
        // end of the iteration.
        if (shared->Wait(-1) != KernelSuccess) continue;
        MessageRef message;
        if (shared->Get(message) != KernelSuccess) continue;
        int16_t index = message->destinationIndex;
        if (index >= 0 && index < StacklessHandlerCount && StacklessHandlerTable[index] != nullptr)
            StacklessHandlerTable[index](message);
    }
}
