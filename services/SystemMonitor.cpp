/*
 * Keeps the Tests server's monitor state in statics: a ring of samples of one chosen system
 * figure, a timer id counter that keys a chain of one-shot EventGenerator timers, a power-off hook
 * and fixed voltage and product figures. TestsServer sets the mailbox and the handler;
 * HandleMessage turns the EventGenerator's primary notice into StartSampling and each timer notice
 * into TimerExpired, which starts the next timer and then calls TakeSample. Readers copy indices
 * and samples under the same mutex the sampler holds.
 */
#include "services/SystemMonitor.h"

#include <algorithm>
#include <iterator>

#include "kernel/ComponentRegistry.h"
#include "kernel/Mailbox.h"
#include "kernel/MailboxRegistry.h"
#include "kernel/ServerId.h"
#include "runtime/ArenaHeap.h"
#include "services/EventGeneratorMessages.h"
#include "services/EventGeneratorServer.h"
#include "services/SharedHandle.h"

uint8_t SystemMonitor::lowBattery_ = 0;
int32_t SystemMonitor::source_ = HistoryHeapBytes;
MailboxAddress SystemMonitor::mailbox_;
int32_t SystemMonitor::samplePeriodMs_ = SystemMonitorSamplePeriodMs;
int16_t SystemMonitor::timerId_ = 0;
int16_t SystemMonitor::oldest_ = 0;
int16_t SystemMonitor::newest_ = 0;
int32_t SystemMonitor::ring_[SystemMonitorHistorySize] = {};
int32_t SystemMonitor::voltage_ = SystemMonitorSupplyVoltage;
Mutex SystemMonitor::mutex_;
PowerOffHook SystemMonitor::powerOff_ = nullptr;

void SystemMonitor::SetPowerOffHook(PowerOffHook hook) { powerOff_ = hook; }

void SystemMonitor::PowerOff()
{
    if (powerOff_ != nullptr) powerOff_();
}

void SystemMonitor::GetVoltage(int& out) { out = voltage_; }

void SystemMonitor::SetMailbox(const MailboxAddress& address) { mailbox_ = address; }

bool SystemMonitor::StartTimer(int16_t id) { return EventGeneratorStartTimer(samplePeriodMs_, id, mailbox_); }

void SystemMonitor::StartSampling()
{
    MutexGuard guard(mutex_);
    ++timerId_;
    StartTimer(timerId_);
}

void SystemMonitor::TimerExpired(int16_t id)
{
    int16_t next = 0;
    {
        MutexGuard guard(mutex_);
        // A notice whose id is not the counter's current value belongs to a retired chain: it is
        // dropped with no sample and no new timer. With the counter at 6, a late notice for 5 ends
        // here.
        if (id != timerId_) return;
        // The raised id is copied under the mutex, so the timer started after the release uses the
        // value this call set.
        next = ++timerId_;
    }
    // Starting the next timer before sampling keeps the sample's own time out of the gap between
    // notices.
    StartTimer(next);
    TakeSample();
}

void SystemMonitor::TakeSample()
{
    MutexGuard guard(mutex_);
    // With 320 slots, newest 319 moves to 0; when that meets oldest, oldest moves on too. After a
    // wrap, oldest is always the slot after newest. Until the first wrap, oldest stays 0, a slot
    // no sample has written.
    newest_ = static_cast<int16_t>((newest_ + 1) % SystemMonitorHistorySize);
    if (newest_ == oldest_) oldest_ = static_cast<int16_t>((oldest_ + 1) % SystemMonitorHistorySize);
    ring_[newest_] = ReadSource(source_);
}

int SystemMonitor::ReadSource(int32_t source)
{
    switch (source) {
    case HistoryHeapBytes:
        return HeapBytesInUse();
    case HistoryHandlesInUse:
        return HandleServerGetUsedCount();
    case HistoryMailboxesInUse:
        return MailboxRegistry::MailboxCount();
    default:
        return 0;
    }
}

void SystemMonitor::SetHistorySource(int32_t source)
{
    MutexGuard guard(mutex_);
    source_ = source;
}

int32_t SystemMonitor::HistorySource()
{
    MutexGuard guard(mutex_);
    return source_;
}

void SystemMonitor::GetHistoryIndices(int16_t& oldest, int16_t& newest)
{
    MutexGuard guard(mutex_);
    oldest = oldest_;
    newest = newest_;
}

int32_t SystemMonitor::HistoryAt(int index)
{
    // The result of % keeps the sign of index, so -1 gives -1 here and 319 after the correction.
    int slot = index % SystemMonitorHistorySize;
    if (slot < 0) slot += SystemMonitorHistorySize;
    MutexGuard guard(mutex_);
    return ring_[slot];
}

void SystemMonitor::GetHistory(SystemMonitorHistory& out)
{
    MutexGuard guard(mutex_);
    out.source = source_;
    out.oldest = oldest_;
    out.newest = newest_;
    // All 320 slots are copied, including any no sample has written yet; the indices copied with
    // them say which slots hold samples.
    std::copy(std::begin(ring_), std::end(ring_), std::begin(out.ring));
}

int16_t SystemMonitor::TimerIdCounter()
{
    MutexGuard guard(mutex_);
    return timerId_;
}

void SystemMonitor::HandleMessage(MessageRef& message)
{
    if (message->type == ServerEventGenerator && message->command == EventGeneratorTimerExpiredCommand) {
        TimerExpired(static_cast<TimerExpiredNotice*>(message.Get())->id);
    } else if (message->type == ServerComponentServer && message->command == PrimaryServerChangedNotice) {
        // The same notice tells of a primary that went away; only a new one starts a chain.
        auto* notice = static_cast<RegistryNotice*>(message.Get());
        if (notice->serverId == ServerEventGenerator && notice->address.index >= 0) StartSampling();
    }
    // Released on every path, whether the message was served or not.
    message.Release();
}

namespace {

void HandleTestsMessage(MessageRef& message) { SystemMonitor::HandleMessage(message); }

// Made once and kept for the life of the program, like every server's mailbox.
Mailbox* testsMailbox = nullptr;

}  // namespace

void TestsServer(StacklessServerStart& start)
{
    testsMailbox = new Mailbox;
    // Messages for this mailbox go to the shared stackless mailbox; mailboxIndex and handler tell
    // the Initialization task to pass them to HandleTestsMessage.
    testsMailbox->Redirect(start.sharedMailbox->Address());
    SystemMonitor::SetMailbox(testsMailbox->Address());
    ComponentRegistry::WatchPrimary(ServerEventGenerator, testsMailbox->Address());
    ComponentRegistry::Register(ServerTests, RegistrationPriority, testsMailbox->Address(), {1, 0});
    start.mailboxIndex = testsMailbox->Address().index;
    start.handler = HandleTestsMessage;
}

int SystemMonitorGetProductInfo(TextString& name, int& version, int& subVersion, ProductVersionPair& pair,
                                TextString& buildText)
{
    name = TextString::FromCString("Tarnwell T7");
    version = 0;
    subVersion = 8;
    pair = {1, 1, 0};
    buildText = TextString::FromCString("Jan 16 2003  09:28:01");
    return 0;
}

void SystemMonitorPowerOff() { SystemMonitor::PowerOff(); }
