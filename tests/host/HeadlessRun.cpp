#include "tests/host/HeadlessRun.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <filesystem>
#include <mutex>
#include <optional>

#include <fcntl.h>
#include <pty.h>
#include <termios.h>
#include <unistd.h>

#include "host/CommandLine.h"
#include "host/KernelStart.h"
#include "host/Lcd.h"
#include "host/SerialPortManager.h"
#include "host/TaskTable.h"
#include "host/TickThread.h"
#include "host/WindowWake.h"
#include "kernel/ComponentRegistry.h"
#include "kernel/IdleTask.h"
#include "kernel/Mailbox.h"
#include "kernel/Scheduler.h"
#include "kernel/ServerId.h"
#include "kernel/Task.h"
#include "platform/WavFileSink.h"
#include "runtime/ArenaHeap.h"
#include "platform/WaveOutput.h"
#include "services/EventGeneratorServer.h"
#include "services/ToneGenerator.h"
#include "sonar/SonarEngine.h"
#include "sonar/SonarEngineState.h"
#include "sonar/SonarSimulator.h"
#include "tests/HangWatch.h"
#include "tests/kernel/KernelHarness.h"
#include "ui/AlertQueue.h"
#include "ui/KeyServer.h"
#include "windowing/GroupManager.h"

namespace {

// How often quiet is looked at again while only the sound keeps it off: the audio thread's refill
// and the writer's return to waiting give no sign of their own.
constexpr auto SoundSettlePoll = std::chrono::microseconds(100);
constexpr uint32_t PingPeriodMs = 60;
constexpr uint32_t EventTickPeriodMs = 20;
constexpr uint32_t StartAllowanceMs = 10000;
constexpr uint32_t TaskWorkAllowanceMs = 10000;

std::string directory;
// Written by the main thread only; the wave writer reads it through the sound clock.
std::atomic<uint32_t> virtualClock{0};
// Pings processed, as read at the last quiet.
uint32_t pingsSeen = 0;
// The EventGenerator's ticks and the alerts, as read at the last quiet.
uint32_t eventTicks = 0;
HeadlessAlerts alerts;
int heapBytesInUse = 0;
// The overlay stack and whether the GroupManager shows a group and takes keys, as read at the
// last quiet.
std::array<ViewKey, OverlayLimit> overlayKeys;
int overlayCount = 0;
bool started = false;
// The quit flag as read at the last quiet.
bool poweredOff = false;
std::optional<TickGrid> grid;

HeadlessSettings seeded;
constexpr int PeerSlot = 1;
// The peer's end of serial port 1's pseudo terminal, and a device-side descriptor the run keeps
// open so that the port may close and open again without the line hanging up.
int peerMaster = -1;
int peerSlave = -1;
// The bytes the peer has written.
uint64_t peerBytesWritten = 0;
// The bytes read from the device that HeadlessPeerReceived has not handed out yet, and those an
// echoing peer has not written back yet.
std::vector<uint8_t> peerReceived;
std::vector<uint8_t> echoPending;
Mailbox* seedInbox = nullptr;
// The work the main thread hands the run's task: written by the main thread before it pokes the
// task, read by the task after the poke; done is set by the task and read at quiet.
Mailbox* workInbox = nullptr;
std::function<void()> pendingWork;
std::atomic<bool> workDone{false};
bool workDoneSeen = false;

// The run's task. DataStorage registers only once the store is loaded, and this task, above the
// EventGenerator and the GroupManager, writes the records and the layout before the
// EventGenerator's ready step reads them and before the GroupManager has the defaults installed.
// Then it runs each work the main thread pokes it for.
void TaskBody()
{
    WaitForMessage(seedInbox);
    if (seeded.alarms) EventGeneratorSetSonarAlarms(*seeded.alarms);
    if (seeded.demo) EventGeneratorSetDemoMode(true);
    if (seeded.store) seeded.store();
    for (;;) {
        WaitForMessage(workInbox);
        pendingWork();
        workDone = true;
    }
}

void RunInitialization()
{
    seedInbox = new Mailbox;
    workInbox = new Mailbox;
    ComponentRegistry::WatchPrimary(ServerDataStorage, seedInbox->Address());
    StartTask(170, TaskBody, "HeadlessTask");
    if (seeded.applyUpload) {
        EventGeneratorLinks links = CurrentEventGeneratorLinks();
        links.applyUpload = seeded.applyUpload;
        SetEventGeneratorLinks(links);
    }
    Initialization();
}

// Inside an interrupt: the GroupManager's task is stopped where it last waited.
void ReadScreens()
{
    const GroupManager& manager = GroupManager::Instance();
    overlayCount = std::clamp<int>(manager.overlayCount, 0, OverlayLimit);
    for (int i = 0; i < overlayCount; ++i) overlayKeys[i] = manager.overlays[i].key;
    started = manager.displaySurface && manager.paneCount > 0 && manager.keyServerClient != 0;
}

// Inside an interrupt.
void ReadState()
{
    const AlertQueue& queue = AlertQueue::Instance();
    const Alert* head = queue.list.First();
    alerts.headAlertId = head != nullptr ? head->alertId : -1;
    alerts.popupShown = queue.popupShown != 0;
    alerts.position = SonarSimulator::Instance().Position();
    eventTicks = static_cast<uint32_t>(EventGeneratorServer::Instance().tickCount);
    heapBytesInUse = HeapBytesInUse();
    workDoneSeen = workDone.load();
    poweredOff = HostQuitRequested();
    ReadScreens();
}

// Set, under quietMutex, each time quiet may have come: the kernel's call as the Idle task becomes
// current, and the sound writer going to sleep for a later point.
std::mutex quietMutex;
std::condition_variable quietChanged;
bool quietSign = false;

// Kernel lock held, or on the writer's thread; never waits for the kernel.
void SignQuiet()
{
    {
        std::lock_guard lock(quietMutex);
        quietSign = true;
    }
    quietChanged.notify_one();
}

// Inside an interrupt.
bool OnlyIdleCanRun()
{
    const Task* first = ReadyList.First();
    return CurrentTask != nullptr && CurrentTask->priority == 0 && (first == nullptr || first->priority == 0);
}

// The sound clock: the wave writer's paced sink sleeps until the run's clock reaches its block's
// end. While it sleeps for a later point it is settled, as a task waiting for a tick is.
std::mutex soundMutex;
std::condition_variable soundAdvanced;
// The point the writer sleeps for, while soundSleeping is set. Atomics, as the quiet check reads
// them under the kernel lock.
std::atomic<uint32_t> soundSleepsUntil{0};
std::atomic<bool> soundSleeping{false};

uint32_t SoundNow() { return virtualClock.load(); }

bool Reached(uint32_t tick) { return static_cast<int32_t>(tick - virtualClock.load()) <= 0; }

void SoundSleepUntil(uint32_t tick)
{
    std::unique_lock lock(soundMutex);
    soundSleepsUntil = tick;
    soundSleeping = true;
    SignQuiet();
    soundAdvanced.wait(lock, [tick] { return Reached(tick); });
    soundSleeping = false;
}

const WaveClock SoundClock{SoundNow, SoundSleepUntil};
// Never destroyed: the writer may still be inside it while the process ends.
WavFileSink* soundSink = nullptr;

// Inside an interrupt. The audio thread renders outside the kernel lock but resets the completion
// event only under it, once its refill is queued, so an event still set means a refill to come.
// The writer has nothing to do, or sleeps in the sink until a later point.
bool AudioSettled()
{
    if (ToneGenerator::Instance().completion.IsSet()) return false;
    if (WaveOutput::WriterWaitsForCalls()) return true;
    return soundSleeping.load() && !Reached(soundSleepsUntil.load());
}

// Waits until quiet, however long that takes (then marks the Idle task's round and reads the ping
// count in the same interrupt).
void AwaitQuiet()
{
    const HangWatch watch("quiet in the headless run", std::source_location::current());
    for (;;) {
        InterruptEnter();
        const bool tasksQuiet = OnlyIdleCanRun();
        const bool quiet = tasksQuiet && AudioSettled() && SerialPortManager::Settled() &&
                           SerialPortManager::BytesRead(PeerSlot) == peerBytesWritten;
        if (quiet) {
            IdleRan = 1;
            pingsSeen = SonarEngine::State().pingCounter;
            ReadState();
        } else {
            // Still inside the interrupt: the Idle task cannot become current between the look
            // and this reset, so no sign of quiet is lost.
            std::lock_guard lock(quietMutex);
            quietSign = false;
        }
        InterruptLeave();
        if (quiet) return;
        std::unique_lock lock(quietMutex);
        if (tasksQuiet)
            quietChanged.wait_for(lock, SoundSettlePoll, [] { return quietSign; });
        else
            quietChanged.wait(lock, [] { return quietSign; });
    }
}

uint32_t Now() { return virtualClock.load(); }

// Reads what the device has written to the peer so far; an echoing peer keeps it to write back.
void ReadFromDevice()
{
    uint8_t chunk[256];
    ssize_t count;
    while (peerMaster >= 0 && (count = read(peerMaster, chunk, sizeof chunk)) > 0) {
        peerReceived.insert(peerReceived.end(), chunk, chunk + count);
        if (seeded.peerEcho) echoPending.insert(echoPending.end(), chunk, chunk + count);
    }
}

// At quiet, so every byte the device has sent is readable: writes back what it has written, as
// far as the line takes it (the rest at a later gap). True when it wrote any.
bool EchoPeer()
{
    ReadFromDevice();
    std::size_t done = 0;
    while (done < echoPending.size()) {
        const ssize_t count = write(peerMaster, echoPending.data() + done, echoPending.size() - done);
        if (count <= 0) break;
        done += static_cast<std::size_t>(count);
    }
    echoPending.erase(echoPending.begin(), echoPending.begin() + static_cast<std::ptrdiff_t>(done));
    peerBytesWritten += done;
    return done > 0;
}

// The sound due by the new point is played out before the tick runs there, so the two never race.
// An echoing peer writes back before it, and the port reads the bytes by the next quiet.
void SleepUntil(uint32_t tick)
{
    AwaitQuiet();
    if (seeded.peerEcho && EchoPeer()) AwaitQuiet();
    if (static_cast<int32_t>(tick - virtualClock.load()) <= 0) return;
    {
        std::lock_guard lock(soundMutex);
        virtualClock = tick;
    }
    soundAdvanced.notify_all();
    AwaitQuiet();
}

// Runs the grid a step at a time until reached (judged on what was read at each quiet) holds;
// false after the power-off or when the virtual clock passes allowanceMs from now.
template <typename Reached>
bool RunUntilWithin(uint32_t allowanceMs, Reached reached)
{
    if (!grid) return false;
    const uint32_t deadline = virtualClock + allowanceMs;
    for (;;) {
        AwaitQuiet();
        if (poweredOff) return false;
        if (reached()) return true;
        if (static_cast<int32_t>(virtualClock - deadline) >= 0) return false;
        grid->RunStep(FirmwareTickTargets);
    }
}

// Until seen reaches target; the allowance is target periods of periodMs and the start's.
bool RunUntil(const uint32_t& seen, uint32_t target, uint32_t periodMs)
{
    return RunUntilWithin(target * periodMs + StartAllowanceMs, [&seen, target] { return seen >= target; });
}

// One press or release in an interrupt section of its own, as the window thread sends a key.
void PublishKey(int32_t key, bool press)
{
    InterruptEnter();
    if (press)
        KeySubscriberRegistry::PublishPress(key);
    else
        KeySubscriberRegistry::PublishRelease(key);
    InterruptLeave();
}

}  // namespace

bool StartHeadlessRun(const std::string& argument) { return StartHeadlessRun(argument, HeadlessSettings{}); }

bool StartHeadlessRun(const std::string& argument, const HeadlessSettings& settings)
{
    char name[] = "/tmp/t7-headless-XXXXXX";
    if (mkdtemp(name) == nullptr) return false;
    directory = name;
    const std::string commandLine = BuildCommandLine(directory + "/t7emu", argument);
    if (!settings.settingsFile.empty()) {
        std::error_code error;
        std::filesystem::copy_file(settings.settingsFile, DeriveFileNames(commandLine).settings, error);
        if (error) return false;
    }
    ApplyStartSwitches(argument);
    seeded = settings;
    soundSink = new WavFileSink(directory + "/sound.wav", SoundClock);
    WaveOutput::SetTestSink(soundSink);
    IdleQuietHook = SignQuiet;
    char peerPath[256];
    termios raw{};
    cfmakeraw(&raw);
    if (openpty(&peerMaster, &peerSlave, peerPath, &raw, nullptr) != 0) return false;
    fcntl(peerMaster, F_SETFL, fcntl(peerMaster, F_GETFL) | O_NONBLOCK);
    SerialPortManager::SetDevicePath(PeerSlot, peerPath);
    if (!StartKernel(commandLine, RunInitialization, TickSource::Caller)) return false;
    grid.emplace(TickHost{Now, SleepUntil, InterruptEnter, InterruptLeave});
    return true;
}

bool RunHeadlessPings(uint32_t pings) { return RunUntil(pingsSeen, pings, PingPeriodMs); }

bool RunHeadlessTicks(uint32_t ticks) { return RunUntil(eventTicks, ticks, EventTickPeriodMs); }

uint32_t HeadlessEventTicks() { return eventTicks; }

HeadlessAlerts HeadlessAlertState() { return alerts; }

uint32_t HeadlessFramesShown() { return LcdFramesShown(); }

int HeadlessHeapBytesInUse() { return heapBytesInUse; }

bool RunHeadlessUntilStarted()
{
    return RunUntilWithin(StartAllowanceMs, [] { return started; });
}

bool RunHeadlessFor(uint32_t ms)
{
    const uint32_t until = virtualClock + ms;
    // One grid step past until as the allowance: the clock reaches until first.
    return RunUntilWithin(ms + EventTickPeriodMs, [until] { return static_cast<int32_t>(virtualClock - until) >= 0; });
}

bool PressHeadlessKey(int32_t key)
{
    if (!RunHeadlessFor(0)) return false;
    PublishKey(key, true);
    return RunHeadlessFor(0);
}

bool ReleaseHeadlessKey(int32_t key)
{
    if (!RunHeadlessFor(0)) return false;
    PublishKey(key, false);
    return RunHeadlessFor(0);
}

bool RunHeadlessKeys(std::span<const HeadlessKeyStep> steps)
{
    for (const HeadlessKeyStep& step : steps) {
        if (!PressHeadlessKey(step.key) || !RunHeadlessFor(step.holdMs)) return false;
        if (!ReleaseHeadlessKey(step.key) || !RunHeadlessFor(step.restMs)) return false;
    }
    return true;
}

std::vector<ViewKey> HeadlessOverlayKeys()
{
    return std::vector<ViewKey>(overlayKeys.begin(), overlayKeys.begin() + overlayCount);
}

bool RunOnHeadlessTask(const std::function<void()>& work)
{
    if (workInbox == nullptr || !RunHeadlessFor(0)) return false;
    pendingWork = work;
    workDone = false;
    workDoneSeen = false;
    InterruptEnter();
    Poke(workInbox);
    InterruptLeave();
    return RunUntilWithin(TaskWorkAllowanceMs, [] { return workDoneSeen; });
}

uint32_t HeadlessTime() { return virtualClock.load(); }

std::string HeadlessSettingsPath() { return directory.empty() ? std::string() : std::string(FileNames.settings); }

bool HeadlessPoweredOff() { return poweredOff; }

std::string HeadlessSoundPath() { return soundSink != nullptr ? soundSink->Path() : std::string(); }

GreyImage HeadlessFrame()
{
    GreyImage image;
    LcdPicture picture;
    if (!LcdCopyPicture(picture)) return image;
    image.width = LcdWidth;
    image.height = LcdHeight;
    image.levels.resize(LcdWidth * LcdHeight);
    for (int i = 0; i < LcdFrameBytes; ++i) {
        image.levels[2 * i] = picture.pixels[i] >> 4;
        image.levels[2 * i + 1] = picture.pixels[i] & 0x0F;
    }
    return image;
}

bool HeadlessPeerSend(std::span<const uint8_t> bytes)
{
    if (peerMaster < 0 || !RunHeadlessFor(0)) return false;
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t count = write(peerMaster, bytes.data() + done, bytes.size() - done);
        if (count > 0) {
            done += static_cast<std::size_t>(count);
            peerBytesWritten += static_cast<uint64_t>(count);
        } else if (count < 0 && errno != EAGAIN && errno != EINTR) {
            return false;
        } else if (!RunHeadlessFor(0)) {
            // The line's buffer is full: quiet comes once the port has read what it holds.
            return false;
        }
    }
    return RunHeadlessFor(0);
}

std::vector<uint8_t> HeadlessPeerReceived()
{
    ReadFromDevice();
    std::vector<uint8_t> received;
    received.swap(peerReceived);
    return received;
}

void RemoveHeadlessFiles()
{
    if (directory.empty()) return;
    unlink(FileNames.settings);
    if (soundSink != nullptr) unlink(soundSink->Path().c_str());
    rmdir(directory.c_str());
}
