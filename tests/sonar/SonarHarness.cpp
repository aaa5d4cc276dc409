/*
 * Runs the sonar engine's real task beside a listener task that records every notice it gets, and
 * lets the test thread drive both from outside. The test thread acts only inside AsInterrupt: it
 * ticks the engine, pokes the listener, swaps out the recorded notices and polls conditions, so it
 * never races the two tasks over the shared globals. The listener task runs test code handed over
 * through pendingTask, and flags taskDone when it has finished. Start must come first, since every
 * other call uses the listener's mailbox.
 */
#include "tests/sonar/SonarHarness.h"

#include <atomic>
#include <chrono>
#include <thread>

#include "kernel/KernelLock.h"
#include "kernel/Mailbox.h"
#include "platform/PlatformThread.h"
#include "runtime/Random.h"
#include "services/DataStorage.h"
#include "services/DataStorageServer.h"
#include "services/SharedHandle.h"
#include "sonar/ChartImage.h"
#include "sonar/SonarEngine.h"
#include "sonar/SonarEngineState.h"
#include "sonar/SonarMessages.h"
#include "sonar/SonarSimulator.h"
#include "sonar/SonarTask.h"
#include "tests/HangWatch.h"
#include "tests/kernel/KernelHarness.h"
#include "tests/sonar/SonarReapply.h"

namespace {

// Message type the listener takes as a request to run pendingTask; any other message is recorded
// as a notice.
constexpr int32_t RunCommandType = 99;
constexpr int PollPauseMicroseconds = 30;

// Created by ListenerTask, so it is null until that task has run; Quiet and ListenerAddress
// dereference it.
Mailbox* listener = nullptr;
std::atomic<bool> started{false};
std::atomic<bool> taskDone{false};
// Written by OnTask on the test thread before the poke, and called on the listener's task.
std::function<void()> pendingTask;
// Filled by Record on the listener's task and handed over only through Take, which swaps it inside
// an interrupt.
std::vector<SonarNotice> received;
SharedHandle chartHandle;

// Flattens one message into a SonarNotice by trying each known notice type in turn. Bools and
// integers are widened to double, so that every payload fits one vector.
void Record(const Message& message)
{
    SonarNotice notice;
    notice.code = message.command;
    std::vector<double>& v = notice.values;
    if (const auto* n = dynamic_cast<const SonarChartUpdatedNotice*>(&message)) {
        notice.id = n->listenerId;
    } else if (const auto* n = dynamic_cast<const SonarDepthNotice*>(&message)) {
        notice.id = n->listenerId;
        v = {n->depthA, double(n->validA), n->depthB, double(n->validB), double(n->firstFrequencySelected)};
    } else if (const auto* n = dynamic_cast<const SonarTemperatureNotice*>(&message)) {
        notice.id = n->listenerId;
        for (const SonarTemperature& t : n->temperatures) {
            v.push_back(t.temperature);
            v.push_back(t.valid);
        }
    } else if (const auto* n = dynamic_cast<const SonarSpeedNotice*>(&message)) {
        notice.id = n->listenerId;
        v = {n->speed, double(n->valid)};
    } else if (const auto* n = dynamic_cast<const PingSamplesNotice*>(&message)) {
        notice.id = n->listenerId;
        const PingRecord& p = n->ping;
        v = {double(p.chartThreshold), double(p.bottomRow), double(p.surfaceRow), p.rangeStart, p.rangeEnd,
             double(p.sampleCount), double(p.channel)};
        // Samples are copied only when the buffer exists, so a ping without one leaves
        // notice.samples empty.
        if (p.samples) notice.samples.assign(p.samples.Get(), p.samples.Get() + p.sampleCount);
    } else if (const auto* n = dynamic_cast<const SonarSensitivityNotice*>(&message)) {
        notice.id = n->listenerId;
        v = {double(n->sensitivity)};
    } else {
        // An unknown message keeps a marker that is set apart from its command: command 5 gives
        // -6, command 0 gives -1.
        notice.code = -message.command - 1;
    }
    received.push_back(std::move(notice));
}

// Called again by Restart, so each call acquires a fresh chart image into chartHandle and adds the
// listener to every list under the fixed ids from the header.
void RegisterListener()
{
    const MailboxAddress address = listener->Address();
    ChartImage* image = new ChartImage;
    HandleServerAcquire(image, chartHandle);
    SonarEngine::AddChartListener(ChartListenerId, chartHandle, address);
    SonarEngine::AddDepthListener(DepthListenerId, address);
    SonarEngine::AddTemperatureListener(TemperatureListenerId, address);
    SonarEngine::AddSpeedListener(SpeedListenerId, address);
    SonarEngine::AddSamplesListener(SamplesListenerId, -1, address);
    SonarEngine::AddSensitivityListener(SensitivityListenerId, address);
}

void ListenerTask()
{
    // The mailbox is created before the settings are re-applied and the listener is registered,
    // because RegisterListener reads its address.
    listener = new Mailbox;
    ReapplyStoredSonarSettings();
    RegisterListener();
    // Set only after registration, so that Start's first wait guarantees that listener is non-null
    // before Quiet touches it.
    started = true;
    for (;;) {
        // A failed wait or get, or an empty message, is skipped, and the loop waits again.
        if (listener->Wait(-1) != 0) continue;
        MessageRef message;
        if (listener->Get(message) != 0 || !message) continue;
        if (message->type == RunCommandType) {
            pendingTask();
            taskDone = true;
        } else {
            Record(*message);
        }
    }
}

void Boot()
{
    StartTask(190, Sonar, "Sonar");
    StartTask(100, ListenerTask, "Listener");
    WaitForever();
}

// True when the Sonar task and the listener both have nothing left in their mailboxes.
bool Quiet() { return MailboxIdle(SonarEngine::GetMailbox()) && MailboxIdle(listener->Address()); }

bool Ready()
{
    // The engine's state is read under the kernel lock so that it is not seen half-updated by the
    // Sonar task.
    KernelLock();
    const bool ready = SonarEngine::State().ready;
    KernelUnlock();
    return ready;
}

// Checks inside interrupts, a few microseconds apart: a sleep's granularity would cost more than
// a ping, and checking without a pause would keep stopping the tasks that are to finish it. No
// deadline: only a hang makes the wait last, and the HangWatch reports it.
bool WaitFor(const std::function<bool()>& condition, const char* what, const std::source_location& where)
{
    // Lives for the whole wait, so that a hang is reported with the caller's line.
    const HangWatch watch(what, where);
    for (;;) {
        bool holds = false;
        // The condition runs in an interrupt, so the tasks cannot change what it reads while it
        // runs.
        AsInterrupt([&] { holds = condition(); });
        if (holds) return true;
        const auto pause = std::chrono::steady_clock::now() + std::chrono::microseconds(PollPauseMicroseconds);
        while (std::chrono::steady_clock::now() < pause) std::this_thread::yield();
    }
}

}  // namespace

std::ostream& operator<<(std::ostream& out, const SonarNotice& notice)
{
    out << "{" << notice.code << " #" << notice.id;
    for (double value : notice.values) out << " " << value;
    if (!notice.samples.empty()) out << " [" << notice.samples.size() << " samples]";
    return out << "}";
}

bool SonarHarness::Start(const std::source_location& where)
{
    DataStorageReset();
    // The record store is reset before boot, so the re-apply in ListenerTask starts from defaults.
    BootKernel(Boot);
    // Waits for started first, because Quiet dereferences the listener's mailbox.
    return WaitUntil([] { return started.load(); }, where) && WaitFor(Quiet, "the Sonar task's start", where);
}

bool SonarHarness::Ping(const std::source_location& where)
{
    // Only one tick is delivered; everything after it runs on the tasks, and the wait also needs
    // Ready so that the ping has completed.
    AsInterrupt(SonarEngine::Tick);
    return WaitFor([] { return Quiet() && Ready(); }, "a ping", where);
}

bool SonarHarness::Trigger(const std::source_location& where)
{
    AsInterrupt(SonarEngine::Tick);
    return WaitFor(Quiet, "a trigger's work", where);
}

bool SonarHarness::OnTask(const std::function<void()>& fn, const std::source_location& where)
{
    // taskDone is cleared before the poke so that an earlier run cannot satisfy this wait.
    pendingTask = fn;
    taskDone = false;
    AsInterrupt([] { Poke(listener); });
    return WaitFor([] { return taskDone.load() && Quiet(); }, "work on the listener's task", where);
}

bool SonarHarness::Restart(const std::source_location& where)
{
    return OnTask([] {
        // The Sonar task's mailbox address is kept across Rebuild and put back with SetMailbox, so
        // the engine still answers the running task.
        const MailboxAddress sonar = SonarEngine::GetMailbox();
        DataStorageReset();
        SonarEngine::Rebuild();
        SonarSimulator::Instance() = SonarSimulator();
        SystemRandom().Reset();
        SonarEngine::SetMailbox(sonar);
        SonarEngine::Reset();
        ReapplyStoredSonarSettings();
        RegisterListener();
    }, where) && (Take(), true);
}

std::vector<SonarNotice> SonarHarness::Take()
{
    std::vector<SonarNotice> notices;
    // The swap leaves received empty and runs in an interrupt, so the listener cannot push a
    // notice halfway through it.
    AsInterrupt([&] { notices.swap(received); });
    return notices;
}

MailboxAddress SonarHarness::ListenerAddress() { return listener->Address(); }
