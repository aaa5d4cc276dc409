// The walk of the task table by the "Initialization" task, and the stackless servers it hosts.
//
// Servers with a stack become tasks of their own. Servers without one run their entry on the
// Initialization task, which then serves their messages from one shared mailbox for ever: each
// message goes to the handler installed for its destination index (a message sent to a stackless
// server's own, redirected, address carries that index). Every handler runs on the
// Initialization task at priority 250, one message at a time, so a handler that blocks blocks
// them all.
#pragma once

#include <cstdint>

#include "kernel/Message.h"
#include "kernel/Task.h"

class Mailbox;

using StacklessHandler = void (*)(MessageRef& message);

// Handed to a stackless server's entry: the shared mailbox, and what the server leaves behind:
// the index of its own mailbox (-1 when it takes no messages) and its handler.
struct StacklessServerStart {
    Mailbox* sharedMailbox;
    int16_t mailboxIndex;
    StacklessHandler handler;
};

using StacklessEntry = void (*)(StacklessServerStart& start);

// One row of the task table. A row with a stack base is a task (taskEntry); one without is a
// stackless server (stacklessEntry), whose priority is not used. On the host the stack area is
// only tested for being present and for its alignment: the thread has a stack of its own.
struct TaskTableRecord {
    int priority;
    TaskEntry taskEntry;
    StacklessEntry stacklessEntry;
    const void* stackBase;
    int stackSize;
    const char* name;
};

constexpr int StacklessHandlerCount = 100;

// Indexed by mailbox index; all null at start.
extern StacklessHandler StacklessHandlerTable[StacklessHandlerCount];

// The body of the Initialization task, over the given table: starts every row in order, then
// serves the stackless servers' messages for ever (or returns when no row was stackless). Task
// only; may switch tasks.
void RunTaskTable(const TaskTableRecord* table, int count);
