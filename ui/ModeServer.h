// The ModeServer (id 13): the owner of the mode list. It has no task and takes no messages; all
// its work is direct calls through ModeServerClient (ModeList.h) on the GroupManager's task. Its
// row of the task table only registers the id, so that the GroupManager, which waits for it, knows
// the mode list can be filled.
#pragma once

#include "kernel/Initialization.h"

// The "ModeServer" row: makes a mailbox redirected to the Initialization task's shared one,
// registers id 13 (priority 128) with no address and returns without a handler. Initialization
// task; takes the registry's mutex, may switch tasks.
void ModeServer(StacklessServerStart& start);
