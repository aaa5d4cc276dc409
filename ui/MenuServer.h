// The MenuServer: the task-table row that makes server id 14 known, and the entry through which a
// view adds the items of its page menu when the GroupManager asks it to register them
// (ScreenEvent 38).
//
// The server has no task and takes no messages: every menu operation is a direct call on the
// menu stack (ui/MenuStack.h). Its row registers a mailbox redirected to the Initialization
// task's shared one, with no handler, so whatever is sent there is dropped. Task only.
#pragma once

#include <cstdint>

#include "kernel/Initialization.h"
#include "services/ViewKey.h"

// The "MenuServer" row of the task table: registers server id 14 and returns, leaving no
// handler. Runs on the Initialization task; takes the registry's mutex; may switch tasks.
void MenuServer(StacklessServerStart& start);

// Adds the menu item {4, 8, item} to the page-menu entries with order key position
// (MenuServerClient::AddEntry). Takes the menu stack's Mutex; task only; may switch tasks.
void MenuServerAddEntry(int32_t item, int32_t position);
