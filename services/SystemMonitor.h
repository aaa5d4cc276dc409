// The system monitor behind the Tests server (id 22): a once-a-second history of one system
// figure, the supply voltage, the fixed product information and the power-off.
//
// The Tests server has no task. Its entry runs once on the Initialization task and leaves a
// handler there for the messages of its mailbox. Sampling starts when the EventGenerator becomes
// the primary server 25: a chain of one-shot EventGenerator timers of 1000 ms, each keyed by the
// next value of a timer id counter, so a notice of any earlier timer is told from the current one
// and only one chain ever runs (a second ready notice starts a new chain and retires the old).
// Each current notice starts the next timer and then takes a sample into a ring of 320 ints.
// The ring starts with both indices at 0 and advances the newest index before it writes, so the
// first sample lands at index 1 and, once it wraps, the oldest index moves on with the newest.
//
// Limits: on the host the voltage is a fixed 1470 (14.70 V) and the low-battery flag a fixed 0;
// a timer start that the EventGenerator refuses (its list of 50 full) ends the chain, because the
// monitor has no other wake-up and its handler must not wait on the Initialization task.
//
// The monitor's mutex guards the ring, the history source and the timer id counter; the voltage
// is one aligned int read without it.
#pragma once

#include <cstdint>

#include "kernel/Initialization.h"
#include "kernel/MailboxAddress.h"
#include "kernel/Message.h"
#include "kernel/Mutex.h"
#include "runtime/TextString.h"

constexpr int SystemMonitorHistorySize = 320;
constexpr int SystemMonitorSamplePeriodMs = 1000;
constexpr int SystemMonitorSupplyVoltage = 1470;

// What the history samples.
enum SystemMonitorSource : int32_t {
    HistoryHeapBytes = 0,
    HistoryHandlesInUse = 1,
    HistoryMailboxesInUse = 2,
};

// The product's version pair as the version pages show it.
struct ProductVersionPair {
    int16_t major = 0;
    int16_t minor = 0;
    int32_t extra = 0;
};

// The ring as one consistent copy: the source and both indices with the samples they index.
struct SystemMonitorHistory {
    int32_t source = HistoryHeapBytes;
    int16_t oldest = 0;
    int16_t newest = 0;
    int32_t ring[SystemMonitorHistorySize] = {};
};

using PowerOffHook = void (*)();

class SystemMonitor {
public:
    // Where PowerOff goes; the host sets its own power-off before the first task runs. Any
    // thread; never switches tasks.
    static void SetPowerOffHook(PowerOffHook hook);
    // Calls the hook (nothing without one). On the caller's task; never switches tasks itself.
    static void PowerOff();

    // The supply voltage in hundredths of a volt. Takes no lock; any task.
    static void GetVoltage(int& out);
    static uint8_t LowBattery() { return lowBattery_; }

    // The mailbox the sampling timers are started for; the Tests entry sets it once.
    static void SetMailbox(const MailboxAddress& address);
    static MailboxAddress TestsMailbox() { return mailbox_; }

    // The Tests server's handler: a timer notice goes to the sample chain, the EventGenerator's
    // ready notice starts it, everything else is released unserved. Initialization task; takes
    // the monitor's mutex and the EventGenerator's, so it may switch tasks; not on an interrupt
    // path.
    static void HandleMessage(MessageRef& message);

    // Raises the timer id counter and starts the first timer. Task only; takes the mutex.
    static void StartSampling();
    // A timer notice: with the current id the counter is raised, the next timer started (outside
    // the mutex) and a sample taken; any other id is ignored. Task only; takes the mutex.
    static void TimerExpired(int16_t id);
    // Takes one sample of the history source into the ring. Task only; takes the mutex.
    static void TakeSample();

    // The value the history source gives now (an unknown source gives 0). Takes the kernel lock
    // for the mailbox count; never switches tasks; task only.
    static int ReadSource(int32_t source);

    // The figure the history samples; the internal system information page selects it. Task
    // only; take the mutex.
    static void SetHistorySource(int32_t source);
    static int32_t HistorySource();
    // The two ring indices and one ring value (index taken modulo the ring size). Task only;
    // take the mutex.
    static void GetHistoryIndices(int16_t& oldest, int16_t& newest);
    static int32_t HistoryAt(int index);
    // The source, the indices and the ring copied under one hold of the mutex. Task only; takes
    // the mutex.
    static void GetHistory(SystemMonitorHistory& out);
    static int16_t TimerIdCounter();

private:
    // Starts the timer of the current id; false when the EventGenerator refused it.
    static bool StartTimer(int16_t id);

    static uint8_t lowBattery_;
    static int32_t source_;
    static MailboxAddress mailbox_;
    static int32_t samplePeriodMs_;
    static int16_t timerId_;
    static int16_t oldest_;
    static int16_t newest_;
    static int32_t ring_[SystemMonitorHistorySize];
    static int32_t voltage_;
    static Mutex mutex_;
    static PowerOffHook powerOff_;
};

// The Tests server's table row (stackless): makes its mailbox, watches for the EventGenerator,
// registers server 22 and leaves the handler. Initialization task; may switch tasks.
void TestsServer(StacklessServerStart& start);

// The fixed product name, two version numbers, version pair and build text. Result 0. Any task;
// allocates the two texts from the heap.
int SystemMonitorGetProductInfo(TextString& name, int& version, int& subVersion, ProductVersionPair& pair,
                                TextString& buildText);

// Ends the emulator through SystemMonitor::PowerOff; the GroupManager's shutdown calls it last.
void SystemMonitorPowerOff();
