// Not a test: how long the upload receiver takes over one 1274-byte chunk (the port's largest
// read) of frame scanning, inside an interrupt section of a booted kernel, as serial port 1's
// thread runs it. The chunk is garbage with false starts (AA, AA 55) and no frame, so every byte
// is scanned. Prints the median, the 99th percentile and the maximum of the runs and the machine's
// load, and judges the goal (at most 100 us in a Release build) on the 99th percentile: a port
// thread that sometimes holds the interrupt section for milliseconds is what the goal is about.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <thread>
#include <vector>

#include "kernel/Scheduler.h"
#include "kernel/Task.h"
#include "tests/kernel/KernelHarness.h"
#include "tests/services/UploadFrames.h"

namespace {

constexpr int ChunkBytes = 1274;
constexpr int Runs = 2000;
constexpr double GoalUs = 100.0;

double MachineLoad()
{
    std::ifstream loadavg("/proc/loadavg");
    double load = -1.0;
    loadavg >> load;
    return load;
}

}  // namespace

int main()
{
    Bytes chunk = Pattern(ChunkBytes, 0x13);
    for (int i = 0; i + 1 < ChunkBytes; i += 37) {
        chunk[static_cast<size_t>(i)] = 0xAA;
        chunk[static_cast<size_t>(i + 1)] = 0x55;
    }
    BootKernel([] { WaitForever(); });
    // This thread stands for serial port 1's: each chunk is taken inside an interrupt section.
    std::vector<double> us;
    const double loadBefore = MachineLoad();
    UploadReceiver receiver;
    for (int run = 0; run < Runs; ++run) {
        std::vector<uint8_t> bytes(chunk);
        InterruptEnter();
        const auto start = std::chrono::steady_clock::now();
        UploadReceiverTake(receiver, bytes.data(), ChunkBytes, FakePort::SetRate);
        const auto end = std::chrono::steady_clock::now();
        InterruptLeave();
        us.push_back(std::chrono::duration<double, std::micro>(end - start).count());
    }
    std::sort(us.begin(), us.end());
    const double median = us[us.size() / 2];
    const double p99 = us[us.size() * 99 / 100];
    const double maximum = us.back();
#ifdef NDEBUG
    const char* build = "Release";
#else
    const char* build = "Debug (the goal is for Release)";
#endif
    std::printf("one %d-byte chunk inside the interrupt section: median %.1f us, p99 %.1f us, maximum %.1f us "
                "(%d runs, %s)\n",
                ChunkBytes, median, p99, maximum, Runs, build);
    std::printf("machine load %.2f before, %.2f after (%u CPUs)\n", loadBefore, MachineLoad(),
                std::thread::hardware_concurrency());
    std::printf("goal: p99 at most %.0f us: %s\n", GoalUs, p99 <= GoalUs ? "met" : "NOT met");
    return 0;
}
