// The tick grid in virtual time: the test owns the virtualClock, and sleeping only moves it on.
// A step's work may take time of its own (workMs), as the real one does.
#include <cstdint>
#include <vector>

#include <gtest/gtest.h>

#include "host/TickThread.h"

namespace {

uint32_t virtualClock = 0;
std::vector<int> sleeps;
std::vector<uint32_t> wakes;
uint32_t workMs = 0;
std::vector<uint32_t> kernelTicks, generatorTicks, sonarSteps, serialTicks;
int insideInterrupt = 0;
int step = 0;
std::vector<int> kernelSteps, sonarStepNumbers;

uint32_t Now() { return virtualClock; }
// Records how long each sleep lasts.
void SleepUntil(uint32_t tick)
{
    int32_t ahead = static_cast<int32_t>(tick - virtualClock);
    sleeps.push_back(ahead);
    if (ahead > 0) virtualClock = tick;
}
void Enter()
{
    ++insideInterrupt;
    ++step;
    wakes.push_back(virtualClock);
}
void Leave()
{
    --insideInterrupt;
    virtualClock += workMs;
}

void RecordKernel()
{
    EXPECT_EQ(insideInterrupt, 1);
    kernelTicks.push_back(virtualClock);
    kernelSteps.push_back(step);
}
void RecordGenerator() { generatorTicks.push_back(virtualClock); }
void RecordSonar()
{
    sonarSteps.push_back(virtualClock);
    sonarStepNumbers.push_back(step);
}

void RecordSerial()
{
    EXPECT_EQ(insideInterrupt, 1);
    serialTicks.push_back(virtualClock);
}

const TickHost host{Now, SleepUntil, Enter, Leave};
const TickTargets targets{RecordKernel, RecordGenerator, RecordSonar, RecordSerial};

void Reset(uint32_t start)
{
    virtualClock = start;
    sleeps.clear();
    wakes.clear();
    workMs = 0;
    kernelTicks.clear();
    generatorTicks.clear();
    sonarSteps.clear();
    serialTicks.clear();
    kernelSteps.clear();
    sonarStepNumbers.clear();
    step = 0;
}

std::vector<uint32_t> Since(const std::vector<uint32_t>& times, uint32_t start)
{
    std::vector<uint32_t> relative;
    for (uint32_t t : times) relative.push_back(t - start);
    return relative;
}

}  // namespace

TEST(TickGrid, TimeBasesFollowTheGridAndEachStepWakesOnItsPoint)
{
    // Also across the wrap of the 32-bit virtualClock, and with steps whose work takes time: each
    // step still wakes on its grid point.
    for (uint32_t start : {1000u, 0xFFFFFF00u}) {
        for (uint32_t work : {0u, 7u}) {
            Reset(start);
            workMs = work;
            TickGrid grid(host);
            for (int i = 0; i < 15; ++i) grid.RunStep(targets);
            std::vector<uint32_t> gridPoints;
            for (uint32_t t = 20; t <= 300; t += 20) gridPoints.push_back(t);
            EXPECT_EQ(Since(wakes, start), gridPoints) << start << " work " << work;
            EXPECT_EQ(Since(generatorTicks, start), gridPoints);
            EXPECT_EQ(Since(sonarSteps, start), (std::vector<uint32_t>{60, 120, 180, 240, 300})) << start;
            EXPECT_EQ(Since(kernelTicks, start), (std::vector<uint32_t>{100, 200, 300})) << start;
            // The 10 ms serial tick: two at every point.
            std::vector<uint32_t> serialPoints;
            for (uint32_t t : gridPoints) serialPoints.insert(serialPoints.end(), {t, t});
            EXPECT_EQ(Since(serialTicks, start), serialPoints) << start;
            EXPECT_EQ(insideInterrupt, 0);
        }
    }
}

TEST(TickGrid, ALateThreadCatchesUpFifteenMillisecondsAStep)
{
    Reset(5000);
    TickGrid grid(host);
    grid.RunStep(targets);
    virtualClock += 200;  // the thread was held up
    sleeps.clear();
    generatorTicks.clear();
    for (int i = 0; i < 50; ++i) grid.RunStep(targets);
    // The stall left the thread 180 ms behind its next grid point. A late step sleeps 15 ms, so
    // the thread gains 5 ms a step: 37 such steps (the last one starting exactly on time), then one
    // short wait, then the plain 20 ms rhythm. No EventGenerator tick is lost on the way.
    std::vector<int> expected(37, 15);
    expected.push_back(5);
    expected.resize(50, 20);
    EXPECT_EQ(sleeps, expected);
    EXPECT_EQ(generatorTicks.size(), 50u);
    // The kernel tick and the sonar step keep their rhythm of grid points: every 5th and 3rd step.
    for (std::size_t i = 0; i < kernelSteps.size(); ++i) EXPECT_EQ(kernelSteps[i], static_cast<int>(5 * (i + 1)));
    for (std::size_t i = 0; i < sonarStepNumbers.size(); ++i)
        EXPECT_EQ(sonarStepNumbers[i], static_cast<int>(3 * (i + 1)));
    EXPECT_EQ(kernelSteps.size(), 10u);
}
