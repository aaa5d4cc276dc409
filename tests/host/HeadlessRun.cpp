#include "tests/host/HeadlessRun.h"

#include <chrono>
#include <cstdlib>
#include <optional>
#include <thread>

#include <unistd.h>

#include "host/CommandLine.h"
#include "host/KernelStart.h"
#include "host/Lcd.h"
#include "host/TaskTable.h"
#include "host/TickThread.h"
#include "kernel/IdleTask.h"
#include "kernel/Scheduler.h"
#include "kernel/Task.h"
#include "platform/PlatformClock.h"
#include "sonar/SonarEngine.h"
#include "sonar/SonarEngineState.h"

namespace {

constexpr uint32_t QuietTimeoutMs = 20000;
constexpr uint32_t PingPeriodMs = 60;
constexpr uint32_t StartAllowanceMs = 10000;

std::string directory;
uint32_t virtualClock = 0;
// Pings processed, as read at the last quiet.
uint32_t pingsSeen = 0;
bool stalled = false;
std::optional<TickGrid> grid;

// Inside an interrupt.
bool OnlyIdleCanRun()
{
    const Task* first = ReadyList.First();
    return CurrentTask != nullptr && CurrentTask->priority == 0 && (first == nullptr || first->priority == 0);
}

// Polls until quiet (then marks the Idle task's round and reads the ping count in the same
// interrupt); false after QuietTimeoutMs of real time.
bool AwaitQuiet()
{
    const uint32_t start = PlatformTickCount();
    for (;;) {
        InterruptEnter();
        const bool quiet = OnlyIdleCanRun();
        if (quiet) {
            IdleRan = 1;
            pingsSeen = SonarEngine::State().pingCounter;
        }
        InterruptLeave();
        if (quiet) return true;
        if (PlatformTickCount() - start > QuietTimeoutMs) return false;
        // Each poll stops the current task; a short pause lets it get on meanwhile.
        std::this_thread::sleep_for(std::chrono::microseconds(100));
    }
}

uint32_t Now() { return virtualClock; }

void SleepUntil(uint32_t tick)
{
    if (!AwaitQuiet()) stalled = true;
    if (static_cast<int32_t>(tick - virtualClock) > 0) virtualClock = tick;
}

}  // namespace

bool StartHeadlessRun(const std::string& argument)
{
    char name[] = "/tmp/t7-headless-XXXXXX";
    if (mkdtemp(name) == nullptr) return false;
    directory = name;
    std::string commandLine = "\"" + directory + "/t7emu\"";
    if (!argument.empty()) commandLine += " " + argument;
    ApplyCommandLineSwitches(commandLine);
    StartKernel(commandLine, Initialization, TickSource::Caller);
    grid.emplace(TickHost{Now, SleepUntil, InterruptEnter, InterruptLeave});
    return true;
}

bool RunHeadlessPings(uint32_t pings)
{
    if (!grid) return false;
    const uint32_t deadline = virtualClock + pings * PingPeriodMs + StartAllowanceMs;
    for (;;) {
        if (!AwaitQuiet()) return false;
        if (pingsSeen >= pings) return true;
        if (static_cast<int32_t>(virtualClock - deadline) >= 0) return false;
        grid->RunStep(FirmwareTickTargets);
        if (stalled) return false;
    }
}

uint32_t HeadlessTime() { return virtualClock; }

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

void RemoveHeadlessFiles()
{
    if (directory.empty()) return;
    unlink(FileNames.settings);
    rmdir(directory.c_str());
}
