/*
 * Drives the kernel, EventGenerator, sonar and serial ticks from one high-priority host thread.
 * TickGrid keeps the next grid point and one mark for each periodic target. RunStep compares each
 * mark with the grid point to decide which targets are due. StartTickThread creates the thread,
 * which loops on RunStep forever.
 */
#include "host/TickThread.h"

#include "kernel/KernelFail.h"
#include "host/SerialPortManager.h"
#include "kernel/Scheduler.h"
#include "platform/PlatformClock.h"
#include "platform/PlatformThread.h"
#include "services/EventGeneratorServer.h"
#include "sonar/SonarEngine.h"

TickGrid::TickGrid(const TickHost& host) : host_(host)
{
    uint32_t start = host_.now();
    kernelMark_ = eventGeneratorMark_ = sonarMark_ = start;
    // The first grid point is 20 ms after construction, and every mark starts at the construction
    // time.
    next_ = host_.now() + 20;
}

void TickGrid::RunStep(const TickTargets& targets)
{
    uint32_t now = host_.now();
    // The difference is signed, so a grid point in the past gives a negative wait even across the
    // wrap. For example, next_ 1000 and now 1030 give -30, and the sleep ends at 1045.
    int32_t wait = static_cast<int32_t>(next_ - now);
    host_.sleepUntil(wait > 0 ? next_ : now + 15);
    host_.enter();
    if (next_ - kernelMark_ >= 100) {
        kernelMark_ = next_;
        targets.kernelTick();
    }
    if (next_ - eventGeneratorMark_ >= 20) {
        eventGeneratorMark_ = next_;
        targets.eventGeneratorTick();
    }
    if (next_ - sonarMark_ >= 50) {
        sonarMark_ = next_;
        targets.sonarStep();
    }
    targets.serialTick();
    targets.serialTick();
    host_.leave();
    next_ += 20;
}

const TickTargets FirmwareTickTargets{KernelTick, EventGeneratorServer::PostTick, SonarEngine::Tick,
                                      SerialPortManager::SerialTick};

namespace {

void TickThread(void*)
{
    TickGrid grid({PlatformTickCount, PlatformSleepUntilTick, InterruptEnter, InterruptLeave});
    for (;;) grid.RunStep(FirmwareTickTargets);
}

}  // namespace

void StartTickThread()
{
    PlatformThread* thread = PlatformCreateThread(256, TickThread, nullptr);
    if (thread == nullptr) KernelFail("cannot create the host tick thread");
    PlatformSetThreadPriority(thread, PlatformPriority::Highest);
    // Each tick wakes a task; on the tasks' CPU that is a wake-up on the spot, not a call across
    // to another CPU that has gone idle.
    PlatformKeepOnTaskCpu(thread);
}
