// Stand-ins for the servers whose own code has not been written yet. Each registers its server id
// as the server will, so that the start order and the registry work as in the finished system;
// the task ones wait on their mailbox and release what arrives, the stackless ones that will take
// messages install a handler that releases them. Each server's own code replaces its stand-in
// here, and nothing else may use them.
#pragma once

#include "kernel/Initialization.h"

void MenuServerPlaceholder(StacklessServerStart& start);
void ModeServerPlaceholder(StacklessServerStart& start);
