// The Alarms server (id 2): the mailbox the alert queue's auto-dismiss timers report to. It has
// no task: its row of the task table runs once on the Initialization task, makes the mailbox,
// redirects it to the Initialization task's shared mailbox and leaves a handler behind, which
// that task calls for each message addressed here. A TimerExpiredNotice removes the alert whose
// sequence number is the timer's id; a notice that matches no alert, and every other message,
// changes nothing.
#pragma once

#include "kernel/Initialization.h"
#include "kernel/Message.h"

// The "Alarms" row: makes and keeps the mailbox, gives its address to the alert queue, registers
// id 2 (priority 128) and returns the handler and the mailbox index in start. Initialization
// task; may switch tasks.
void StartAlarmsServer(StacklessServerStart& start);
// The handler: releases message after acting on it. Takes the queue Mutex (RemoveByKey); runs on
// the Initialization task; may switch tasks.
void HandleAlarmsMessage(MessageRef& message);
