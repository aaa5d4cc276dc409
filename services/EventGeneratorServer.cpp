/*
 * Runs the EventGenerator server on its own task: a mailbox loop dispatches timer notices, the
 * host tick, event raises, readiness notices from the component registry, and sonar notices, which
 * go on to the sensor monitor. Shared state sits in the single server object under its mutex, and
 * the upload fields that the serial interrupt path also touches are handled under the kernel lock
 * as well. Handlers decide under the mutex and act after releasing it, so links, the sonar engine
 * and screens' event operations run without the server mutex held. RaiseEvent delivers to
 * subscribed screens and asks for one redraw per owning mailbox.
 */
#include "services/EventGeneratorServer.h"

#include "kernel/ComponentRegistry.h"
#include "kernel/IdleTask.h"
#include "kernel/KernelLock.h"
#include "kernel/Mailbox.h"
#include "kernel/MailboxRegistry.h"
#include "runtime/ArenaHeap.h"
#include "runtime/Crc.h"
#include "services/EventGeneratorMessages.h"
#include "services/SensorMonitor.h"
#include "services/SystemMonitor.h"

namespace {

// Copied in by SetEventGeneratorLinks. Every pointer starts empty and each call site tests its
// own, so a missing link only skips that step.
EventGeneratorLinks links;

// The server once it has been made, for the interrupt paths (the tick and the serial port), which
// never call Instance(): its first call makes the server under the guard of a function's static,
// a lock the kernel knows nothing of, and the constructor takes the kernel lock. An interrupt
// that came while a task was making the server, and waited at that guard holding the kernel lock,
// would wait for ever for a task that waits for ever for the lock. Kernel lock.
EventGeneratorServer* madeServer = nullptr;

constexpr int DataStorageServerId = 6;
constexpr int AudioServerId = 3;
constexpr int GraphicsServerId = 10;
constexpr int SonarServerId = 20;
constexpr int SonarNoticeType = 20;
constexpr uint8_t EventGeneratorPriority = 128;

// Tick counts for OnTick's countdowns. A countdown reloaded with N passes its == 0 test again N +
// 1 ticks later, because the decrement follows the test: the blink reloads 40 when it turns on, so
// the next toggle comes 41 ticks later.
constexpr int32_t BlinkOffTicks = 20;
constexpr int32_t BlinkOnTicks = 40;
constexpr int32_t SampleTicks = 50;
constexpr int32_t LoadCheckTicks = 1;
constexpr int32_t LoadHigh = 80;
constexpr int32_t LoadBusy = 40;
// The demo watch's period while the demo flag is on, and its longer period while it is off;
// DemoIdlePeriods is how many on-periods in a row without key activity start the demo.
constexpr int32_t DemoPeriodTicks = 1500;
constexpr int32_t DemoOffPeriodTicks = 15000;
constexpr int32_t DemoIdlePeriods = 5;
constexpr int32_t DemoAlertId = 9;
constexpr int32_t UpdatePageGroup = 7;
constexpr int32_t DemoGroup = 3;

using SubscriberRef = CountedRef<EventSubscriber, DestroyObject>;

// The subscribers a raise delivers to, each held by a reference of its own from the copy under
// the mutex until the raise is done. Only the references taken are dropped again: a raise on a
// short list does not pay for a whole list of empty holders.
class SubscriberCopy {
public:
    SubscriberCopy() = default;
    SubscriberCopy(const SubscriberCopy&) = delete;
    SubscriberCopy& operator=(const SubscriberCopy&) = delete;
    // Last taken, first dropped, as an array of holders would be. Kernel lock taken for each;
    // may run a screen's destructor.
    ~SubscriberCopy()
    {
        for (int i = count_ - 1; i >= 0; --i) Release(held_[i], DestroyObject);
    }

    // Takes a reference to screen (not null); at most EventSubscriberCapacity. Kernel lock taken.
    void Hold(EventSubscriber* screen)
    {
        AddRef(screen);
        held_[count_++] = screen;
    }
    int Count() const { return count_; }
    EventSubscriber& At(int i) const { return *held_[i]; }

private:
    EventSubscriber* held_[EventSubscriberCapacity];
    int count_ = 0;
};

void StartDemo(bool surfaceMade)
{
    if (links.resetAllOptions) links.resetAllOptions();
    if (surfaceMade && links.backlightOn) links.backlightOn();
    const EventGeneratorSonarLink& sonar = CurrentEventGeneratorSonarLink();
    if (sonar.startDemo) sonar.startDemo();
}

// The outcome of a complete block of length bytes, its CRC-16 in the last two.
UploadBlockOutcome CheckBlock(const ByteArrayRef& block, int32_t length)
{
    // A block that was never allocated is told apart from a bad one: it gives NotStored, while a
    // block with no byte before its two CRC bytes gives Failed.
    if (block.Get() == nullptr) return UploadBlockNotStored;
    if (length <= 2) return UploadBlockFailed;
    const uint8_t* bytes = block.Get();
    // The CRC is stored high byte first and covers every byte before it: for length 10, bytes 0..7
    // are checked against bytes[8] << 8 | bytes[9].
    const uint16_t stored = static_cast<uint16_t>(bytes[length - 2] << 8 | bytes[length - 1]);
    return Crc16(bytes, static_cast<unsigned>(length - 2)) == stored ? UploadBlockVerified : UploadBlockFailed;
}

}  // namespace

void SetEventGeneratorLinks(const EventGeneratorLinks& newLinks) { links = newLinks; }

const EventGeneratorLinks& CurrentEventGeneratorLinks() { return links; }

void EventGeneratorServer::ReceiveSerial(uint8_t* buffer, int32_t count, void*)
{
    KernelLock();
    EventGeneratorServer* server = madeServer;
    KernelUnlock();
    // With no server yet, the buffer is adopted into a ByteArrayRef that is dropped on return, so
    // the data is discarded rather than kept.
    if (server == nullptr) {
        ByteArrayRef dropped;
        dropped.Adopt(buffer);
        return;
    }
    UploadReceiverTake(server->upload, buffer, count, links.setSerialRate);
}

EventGeneratorServer::EventGeneratorServer()
{
    demoWatch.server = this;
    sensorMonitor.server = this;
    KernelLock();
    madeServer = this;
    KernelUnlock();
}

EventGeneratorServer& EventGeneratorServer::Instance()
{
    static EventGeneratorServer server;
    return server;
}

void EventGeneratorServer::PostTick()
{
    // The tick message is sent again once the task has let it go (only this reference is left),
    // so an on-time tick allocates nothing; a tick that finds it still queued or being handled
    // makes a new one. One reference is kept for the program's life. Kernel lock.
    static Message* spare = nullptr;
    MessageRef tick;
    KernelLock();
    const MailboxAddress to = madeServer != nullptr ? madeServer->ownAddress : MailboxAddress();
    // A tick is posted only once the address has a non-negative index; before the task stores
    // ownAddress, the tick is dropped without allocating.
    if (to.index >= 0 && spare == nullptr) {
        spare = new EventGeneratorTickMessage();
        AddRef(spare);
    }
    if (to.index >= 0 && spare != nullptr && HoldsOneReference(spare)) tick = spare;
    KernelUnlock();
    if (to.index < 0) return;
    if (!tick) tick = new EventGeneratorTickMessage();
    if (!tick) return;
    MailboxRegistry::Send(to, tick, TimerNoticeTimeoutMs);
}

bool EventGeneratorStartTimer(int32_t ms, int16_t id, const MailboxAddress& owner)
{
    EventGeneratorServer& server = EventGeneratorServer::Instance();
    MutexGuard guard(server.mutex);
    // tickCount is read under the same mutex that OnTick advances it under, and it is the base the
    // timer's deadline counts from.
    return server.timers.StartOneShot(ms, id, owner, server.tickCount);
}

bool EventGeneratorStartPeriodicTimer(int32_t ms, const MailboxAddress& owner)
{
    EventGeneratorServer& server = EventGeneratorServer::Instance();
    MutexGuard guard(server.mutex);
    return server.timers.StartPeriodic(ms, owner, server.tickCount);
}

bool EventGeneratorCancelTimer(int16_t id, const MailboxAddress& owner)
{
    EventGeneratorServer& server = EventGeneratorServer::Instance();
    MutexGuard guard(server.mutex);
    return server.timers.CancelOneShot(id, owner);
}

bool EventGeneratorCancelPeriodicTimer(int32_t ms, const MailboxAddress& owner)
{
    EventGeneratorServer& server = EventGeneratorServer::Instance();
    MutexGuard guard(server.mutex);
    return server.timers.CancelPeriodic(ms, owner);
}

bool EventGeneratorServer::StartEventTimer(int32_t ms)
{
    EventGeneratorServer& server = Instance();
    MutexGuard guard(server.mutex);
    // The event timer's notices come back to this server's own mailbox, where OnTimerExpired turns
    // the matching one into EventTimerExpired for the subscribers.
    return server.eventTimer.Start(server.timers, ms, server.ownAddress, server.tickCount);
}

void EventGeneratorServer::CancelEventTimer()
{
    EventGeneratorServer& server = Instance();
    MutexGuard guard(server.mutex);
    server.eventTimer.Cancel(server.timers, server.ownAddress);
}

void EventGeneratorServer::AddSubscriber(EventSubscriber& screen)
{
    EventGeneratorServer& server = Instance();
    MutexGuard guard(server.mutex);
    // A full list ignores the new screen without any report, and nothing checks for a screen
    // already listed, so a screen added twice is listed twice.
    if (server.subscriberCount >= EventSubscriberCapacity) return;
    server.subscribers[server.subscriberCount++] = &screen;
}

void EventGeneratorServer::RemoveSubscriber(EventSubscriber& screen)
{
    EventGeneratorServer& server = Instance();
    // The reference is dropped after the mutex: the last one runs the screen's destructor.
    SubscriberRef removed;
    MutexGuard guard(server.mutex);
    // Only the first entry for the screen is removed, and the last entry moves into the gap, so
    // order is not kept: removing A from A, B, C leaves C, B.
    for (int i = 0; i < server.subscriberCount; ++i) {
        if (server.subscribers[i].Get() != &screen) continue;
        removed = server.subscribers[i];
        const int last = --server.subscriberCount;
        server.subscribers[i] = server.subscribers[last];
        server.subscribers[last].Release();
        return;
    }
}

void EventGeneratorServer::RaiseEvent(int32_t event)
{
    EventGeneratorServer& server = Instance();
    SubscriberCopy copy;
    {
        MutexGuard guard(server.mutex);
        for (int i = 0; i < server.subscriberCount; ++i) copy.Hold(server.subscribers[i].Get());
    }
    // The urgency passed to requestRedraw: 1 for EventChartColumn, 0 for event 13 and 2 for any
    // other event.
    const int32_t urgency = event == EventChartColumn ? 1 : (event == 13 ? 0 : 2);
    MailboxAddress served[EventSubscriberCapacity];
    int servedCount = 0;
    // Delivery runs with the server mutex released, so a screen's event operation can add or
    // remove subscribers or start timers; the copy keeps every listed screen alive until the raise
    // returns.
    for (int i = 0; i < copy.Count(); ++i) {
        EventSubscriber& screen = copy.At(i);
        const int listed = screen.SubscribedEventCount();
        const int32_t* events = screen.SubscribedEvents();
        for (int e = 0; e < listed; ++e) {
            if (events[e] != event) continue;
            screen.DeliverEvent(event);
            const MailboxAddress owner = screen.SubscriberOwner();
            bool known = false;
            // Redraw is requested once per owning mailbox per raise: two screens of one task that
            // both match get two deliveries but only one requestRedraw.
            for (int s = 0; s < servedCount && !known; ++s) known = served[s].Equals(owner);
            if (known) continue;
            served[servedCount++] = owner;
            if (links.requestRedraw) links.requestRedraw(urgency);
        }
    }
}

void EventGeneratorServer::Task()
{
    EventGeneratorServer& server = Instance();
    Mailbox* mailbox = new Mailbox;
    const MailboxAddress address = mailbox->Address();
    {
        MutexGuard guard(server.mutex);
        // ownAddress is written under the kernel lock as well as the mutex, because PostTick reads
        // it under the kernel lock alone.
        KernelLock();
        server.ownAddress = address;
        KernelUnlock();
    }
    // Its own id is watched too, so its own registration comes back as a readiness notice that
    // OnReady counts.
    for (int id : {DataStorageServerId, AudioServerId, int(ServerEventGenerator), GraphicsServerId, SonarServerId})
        ComponentRegistry::WatchPrimary(id, address);
    ComponentRegistry::Register(ServerEventGenerator, EventGeneratorPriority, address, {1, 0});
    for (;;) {
        mailbox->Wait(-1);
        MessageRef message;
        if (mailbox->Get(message) != 0 || !message) continue;
        server.HandleMessage(*message.Get());
    }
}

void EventGeneratorServer::HandleMessage(Message& message)
{
    // Each cast relies on the command matching the message class its sender built; unknown types
    // and commands are ignored.
    if (message.type == ServerEventGenerator) {
        switch (message.command) {
        case EventGeneratorTimerExpiredCommand:
            OnTimerExpired(static_cast<TimerExpiredNotice&>(message).id);
            break;
        case EventGeneratorTickCommand:
            OnTick();
            break;
        case EventGeneratorRaiseEventCommand:
            RaiseEvent(static_cast<EventGeneratorRaiseEventMessage&>(message).event);
            break;
        default:
            break;
        }
    } else if (message.type == ServerComponentServer && message.command == PrimaryServerChangedNotice) {
        OnReady(static_cast<RegistryNotice&>(message).serverId);
    } else if (message.type == SonarNoticeType) {
        switch (message.command) {
        case 0: SensorMonitorOnChartUpdated(message); break;
        case 1: SensorMonitorOnDepth(message); break;
        case 2: SensorMonitorOnTemperatures(message); break;
        case 3: SensorMonitorOnSpeed(message); break;
        case 28: SensorMonitorOnPingSamples(message); break;
        case 48: SensorMonitorOnSensitivity(message); break;
        default: break;
        }
    }
}

void EventGeneratorServer::OnTimerExpired(int16_t id)
{
    bool due = false;
    {
        MutexGuard guard(mutex);
        // Expired decides whether id belongs to the running event timer; any other id raises
        // nothing.
        due = eventTimer.Expired(id);
    }
    if (due) RaiseEvent(EventTimerExpired);
}

void EventGeneratorServer::OnReady(int serverId)
{
    // When data storage is ready, the run time and distance are loaded and all settings are
    // reloaded before the ready flags below are combined.
    if (serverId == DataStorageServerId) {
        RunTimeRecord loaded;
        EventGeneratorLoadRunTime(loaded);
        double distance = 0.0;
        LoadDistanceRecord(distance);
        SensorMonitorSetDistance(distance);
        {
            MutexGuard guard(mutex);
            runTime = loaded;
        }
        EventGeneratorReloadSettings();
    }
    if (serverId == GraphicsServerId) {
        const bool made = links.makeSurface && links.makeSurface();
        MutexGuard guard(mutex);
        surfaceMade = made ? 1 : 0;
    }

    bool playEnvelope = false;
    bool loadMonitor = false;
    bool reapply = false;
    bool surface = false;
    bool pageShown = false;
    MailboxAddress own;
    {
        MutexGuard guard(mutex);
        switch (serverId) {
        case AudioServerId: audioReady = 1; break;
        case DataStorageServerId: dataStorageReady = 1; break;
        case ServerEventGenerator: ownReady = 1; break;
        case GraphicsServerId: graphicsReady = 1; break;
        case SonarServerId: sonarReady = 1; break;
        default: break;
        }
        // Each combined step clears only one of its flags, so it runs again if that server reports
        // ready again. If data storage is ready before audio, the envelope plays at the audio
        // notice, and a later audio notice plays it once more because dataStorageReady stays 1.
        if (audioReady && dataStorageReady) {
            audioReady = 0;
            playEnvelope = true;
        }
        if (ownReady && dataStorageReady) {
            ownReady = 0;
            loadMonitor = true;
        }
        if (sonarReady && dataStorageReady && graphicsReady) {
            sonarReady = 0;
            reapply = true;
        }
        surface = surfaceMade != 0;
        pageShown = updatePageShown != 0;
        own = ownAddress;
    }

    if (playEnvelope && links.playSound) {
        SoundSequenceRef envelope = new SoundSequence;
        if (envelope && envelope->Append(new EnvelopeElement(20, 1024, 20, 512, 100))) links.playSound(*envelope, 0);
    }
    if (loadMonitor) SensorMonitorLoadSettings();
    if (reapply) {
        const EventGeneratorSonarLink& sonar = CurrentEventGeneratorSonarLink();
        if (sonar.reapplySettings) sonar.reapplySettings();
        SensorMonitorRegister(own);
        bool demo = false;
        EventGeneratorGetDemoMode(demo);
        EventGeneratorSetDemoFlag(demo);
        // The demo starts only when record 85 says on and no update page has been shown; the flag
        // is set either way, so the demo watch follows the record.
        if (demo && !pageShown) StartDemo(surface);
    }
    if (links.reopenSerial) links.reopenSerial();
    // On every readiness notice the upload flags are cleared under the kernel lock, which keeps
    // the serial callback out; lastBlock and the block are left as they are.
    KernelLock();
    upload.loopBackSeen = 0;
    upload.headerReceived = 0;
    upload.uploadHandled = 0;
    upload.blockComplete = 0;
    upload.wrongProduct = 0;
    KernelUnlock();
}

// What the demo watch decided under its mutex, carried out once the tick has released it.
struct EventGeneratorServer::DemoSteps {
    bool startDemo = false;
    bool showGroup = false;
    bool raiseAlert = false;
};

// Runs with the server mutex held, on ticks with no pending header and no update page. When the
// countdown reaches 0 with the demo flag on, a key press resets the idle count, the fifth idle
// period in a row starts the demo and shows its group, later idle periods show the group again,
// and every on-period raises the alert. Because the decrement follows the reload, the period is
// exactly DemoPeriodTicks: 1500, then 1499 more decrements to 0.
void EventGeneratorServer::RunDemoWatch(DemoSteps& steps)
{
    MutexGuard guard(demoWatch.mutex);
    if (demoWatch.countdown == 0) {
        if (EventGeneratorDemoFlag()) {
            demoWatch.countdown = DemoPeriodTicks;
            const bool key = links.takeKeyActivity && links.takeKeyActivity();
            if (key) {
                demoWatch.idlePeriods = 0;
            } else if (demoWatch.idlePeriods < DemoIdlePeriods) {
                if (++demoWatch.idlePeriods == DemoIdlePeriods) {
                    steps.startDemo = true;
                    steps.showGroup = true;
                }
            } else {
                steps.showGroup = true;
            }
            steps.raiseAlert = true;
        } else {
            demoWatch.countdown = DemoOffPeriodTicks;
        }
    }
    --demoWatch.countdown;
}

void EventGeneratorServer::OnTick()
{
    bool startUpload = false;
    bool stopChart = false;
    bool blockTaken = false;
    ByteArrayRef block;
    int32_t blockLength = 0;
    bool blink = false;
    bool refresh = false;
    bool surface = false;
    DemoSteps demo;
    {
        MutexGuard guard(mutex);
        // The serial callback may enter between any two steps here; the kernel lock keeps it
        // out while the flags are tested and cleared together.
        KernelLock();
        if (upload.headerReceived && !upload.uploadHandled) {
            upload.uploadHandled = 1;
            updatePageShown = 1;
            startUpload = true;
            // Nothing follows a header for another product: the chart and its stored state stay.
            stopChart = !upload.wrongProduct;
            if (upload.wrongProduct) {
                upload.block.Release();
                upload.headerReceived = 0;
                upload.blockComplete = 0;
            }
        }
        // Taken, not yet cleared: the header stays pending, so the callback leaves the block
        // alone until FinishBlock has checked it.
        if (upload.blockComplete) {
            blockTaken = true;
            block = upload.block;
            blockLength = upload.expectedLength;
        }
        const bool headerPending = upload.headerReceived != 0;
        KernelUnlock();

        timers.RunTimers(++tickCount);

        if (blinkCountdown-- == 0) {
            blinkState = blinkState ? 0 : 1;
            blinkCountdown = blinkState ? BlinkOnTicks : BlinkOffTicks;
            blink = true;
        }
        if (voltageCountdown-- == 0) {
            int voltage = 0;
            SystemMonitor::GetVoltage(voltage);
            supplyVoltage = voltage;
            voltageCountdown = SampleTicks;
        }
        // The watch stands still while a header is pending and from the first upload on, since the
        // upload sets updatePageShown and nothing here clears it.
        if (!headerPending && !updatePageShown) RunDemoWatch(demo);
        if (secondsCountdown-- == 0) {
            ++runTime.seconds;
            secondsCountdown = SampleTicks;
        }
        // Runs every second tick with LoadCheckTicks at 1. A tick in which the idle task ran
        // lowers loadLevel by 3, and one without raises it by 1 up to LoadHigh. Below LoadBusy a
        // refresh is raised at each check; at or above it, every other check, which is every
        // fourth tick.
        if (loadCountdown-- == 0) {
            loadCountdown = LoadCheckTicks;
            KernelLock();
            const bool idleRan = IdleRan != 0;
            IdleRan = 0;
            KernelUnlock();
            if (idleRan) {
                if (loadLevel > 0) loadLevel -= 3;
            } else if (loadLevel < LoadHigh) {
                ++loadLevel;
            }
            if (loadLevel < LoadBusy) {
                refresh = true;
            } else {
                refreshAlternation = refreshAlternation ? 0 : 1;
                refresh = refreshAlternation != 0;
            }
        }
        surface = surfaceMade != 0;
    }

    // These steps run after the mutex is released, since RaiseEvent and FinishBlock take it
    // themselves.
    if (startUpload && links.loadGroup) links.loadGroup(UpdatePageGroup, 0);
    if (stopChart) {
        const EventGeneratorSonarLink& sonar = CurrentEventGeneratorSonarLink();
        if (sonar.stopChart) sonar.stopChart();
    }
    // block is this tick's own reference, so its bytes stay valid through FinishBlock even after
    // upload.block is released there.
    if (blockTaken) FinishBlock(block, blockLength);
    block.Release();
    if (demo.startDemo) {
        if (links.resetAllOptions) links.resetAllOptions();
        StartDemo(surface);
    }
    if (demo.showGroup && links.loadGroup) links.loadGroup(DemoGroup, 0);
    if (demo.raiseAlert && links.raiseAlert) links.raiseAlert(DemoAlertId);
    if (blink) RaiseEvent(EventBlinkToggled);
    if (refresh) RaiseEvent(EventRefresh);
}

void EventGeneratorServer::FinishBlock(const ByteArrayRef& block, int32_t length)
{
    // The CRC is checked with no lock held; only the outcome and the reset of the upload state are
    // done under the mutex and the kernel lock.
    const UploadBlockOutcome outcome = CheckBlock(block, length);
    {
        MutexGuard guard(mutex);
        KernelLock();
        upload.lastBlock = outcome;
        upload.block.Release();
        upload.headerReceived = 0;
        upload.blockComplete = 0;
        KernelUnlock();
    }
    // Only a verified block is applied, passed without its two CRC bytes.
    if (outcome == UploadBlockVerified && links.applyUpload) links.applyUpload(block.Get(), length - 2);
}

// Reads the stored settings and writes them back through the sensor monitor, the audio links and
// the sonar link, in that order; OnReady runs it once data storage is ready.
void EventGeneratorReloadSettings()
{
    SensorMonitorLoadSettings();
    AudioSettings audio;
    if (links.getAudioSettings) links.getAudioSettings(audio);
    if (links.setAudioSettings) links.setAudioSettings(audio);
    const EventGeneratorSonarLink& sonar = CurrentEventGeneratorSonarLink();
    if (sonar.reapplySettings) sonar.reapplySettings();
}

void EventGeneratorSaveRunTime()
{
    EventGeneratorServer& server = EventGeneratorServer::Instance();
    RunTimeRecord record;
    {
        MutexGuard guard(server.mutex);
        // Only the copy is taken under the mutex; the store runs afterwards with the record
        // store's own lock.
        record = server.runTime;
    }
    EventGeneratorStoreRunTime(record);
}
