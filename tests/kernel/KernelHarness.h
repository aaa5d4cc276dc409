// Boots the kernel inside a test process and lets the test thread act as the interrupt source.
//
// The test owns time: kernel ticks happen only when the test calls TickKernel. The test thread
// looks at the tasks only from inside an interrupt, where every task thread is stopped, so what
// it reads is a still picture. Each test runs in its own process (the kernel starts only once).
#pragma once

#include <atomic>
#include <functional>
#include <source_location>

#include "kernel/Scheduler.h"
#include "kernel/Task.h"

// Starts the kernel with a first task (priority 250) running body. Also makes an idle task of
// priority 0 that never blocks, so the ready list is never empty: the test's own, or the one that
// runs idleBody when given.
void BootKernel(TaskEntry body, TaskEntry idleBody = nullptr);

// The idle task of BootKernel and the rounds the test's own idle body has run.
extern Task* TestIdleTask;
extern std::atomic<long> TestIdleRounds;

// Runs fn inside one interrupt of the calling thread.
void AsInterrupt(const std::function<void()>& fn);

// Runs count kernel ticks, each in an interrupt of its own.
void TickKernel(int count = 1);

// Checks condition inside an interrupt, a millisecond apart, until it holds, however long that
// takes; a wait that never ends is a hang, which ctest's time-out ends and the HangWatch reports
// with where's line. Always true, so that a test states the wait as ASSERT_TRUE(WaitUntil(...)).
bool WaitUntil(const std::function<bool()>& condition,
               const std::source_location& where = std::source_location::current());

// Waits until the test's idle task (BootKernel without an idle body) starts a round after the
// call: at that moment every other task waits. It does not enter the kernel, so the tasks run
// undisturbed however busy the machine is. Waits as WaitUntil does; always true.
bool WaitForIdleTask(const std::source_location& where = std::source_location::current());

// Makes a task and readies it from the calling task.
Task* StartTask(int priority, TaskEntry entry, const char* name);

class Mailbox;
struct MailboxAddress;

// The task that owns the mailbox at address waits on it with nothing queued (false when no
// mailbox is there). Takes and leaves one level of the kernel lock, so a caller may hold it; read
// inside an interrupt, the answer is a still picture.
bool MailboxIdle(const MailboxAddress& address);

// Sends a small message (type 99) to inbox, so a task waiting on it runs.
void Poke(Mailbox* inbox);
// Blocks the calling task until a message arrives in inbox and takes it.
void WaitForMessage(Mailbox* inbox);

// Blocks the calling task for ever (on a mailbox nobody sends to).
[[noreturn]] void WaitForever();
