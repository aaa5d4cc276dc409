// Not a test: how long the tone generator holds the kernel lock, seen as an interrupt sees it.
//
// The longest built-in element (the deep alarm song's 767 Hz note of 4,352 ms, 218 blocks) takes
// the longest to render. The generator renders it 1000 times as the audio thread does (each
// completion renders it once more) and is played 200 times with two of it, on this thread, into
// the recording output. The kernel lock is taken for real (no task runs, so the generator's
// mutex lets every call through), and a probe thread takes and leaves it without pause the whole
// time: the longest part of one of its waits that lies within the rendering of one element (or
// one Play) is how long an interrupt could be held off then (with the time the host takes to wake
// a waiting thread, a few microseconds on a quiet machine). Prints the median and the 99th percentile of
// those waits, and of the time each element takes in all, next to the goal, a 99th percentile
// of at most 0.1 ms for an element, and the machine's load. A busy machine may stop the probe
// or the holder for a while, which only makes the figures longer: the probe's waits in runs of
// the same length in which nobody else takes the lock show how much.
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <thread>
#include <utility>
#include <vector>

#include "kernel/KernelLock.h"
#include "tests/services/AudioRender.h"

namespace {

constexpr uint16_t LongestHz = 767;
constexpr int16_t LongestMs = 4352;
constexpr int ElementRuns = 1000;
constexpr int PlayRuns = 200;
constexpr double GoalMs = 0.1;

using Clock = std::chrono::steady_clock;

double Ms(Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

using Interval = std::pair<Clock::time_point, Clock::time_point>;

// Takes and leaves the kernel lock without pause on a thread of its own from construction to
// Stop, and keeps every wait for it of a microsecond or more.
class LockProbe {
public:
    LockProbe()
    {
        waits_.reserve(WaitCapacity);
        thread_ = std::thread([this] { Main(); });
    }
    ~LockProbe() { Stop(); }
    LockProbe(const LockProbe&) = delete;
    LockProbe& operator=(const LockProbe&) = delete;

    // Runs body and gives the time it took; returns once the probe has had the lock after it, so
    // that a run that takes the lock again at once cannot keep the probe waiting through the
    // next.
    template <class Body>
    Interval Measure(Body body)
    {
        while (!running_.load()) std::this_thread::yield();
        const Clock::time_point start = Clock::now();
        body();
        const Clock::time_point end = Clock::now();
        const uint64_t rounds = rounds_.load();
        while (rounds_.load() < rounds + 2) std::this_thread::yield();
        return {start, end};
    }

    void Stop()
    {
        if (!thread_.joinable()) return;
        stop_ = true;
        thread_.join();
    }

    // For each run, the longest part of a wait that lies within it (ms). After Stop.
    std::vector<double> LongestWaitsMs(const std::vector<Interval>& runs) const
    {
        std::vector<double> ms;
        for (const Interval& run : runs) {
            // One thread made the waits one after another, so they are in order of end as well.
            auto wait = std::partition_point(waits_.begin(), waits_.end(),
                                             [&](const Interval& w) { return w.second <= run.first; });
            double longest = 0.0;
            for (; wait != waits_.end() && wait->first < run.second; ++wait) {
                longest = std::max(longest, Ms(std::min(wait->second, run.second) - std::max(wait->first, run.first)));
            }
            ms.push_back(longest);
        }
        return ms;
    }

private:
    static constexpr std::size_t WaitCapacity = 1 << 20;

    void Main()
    {
        running_ = true;
        while (!stop_.load()) {
            const Clock::time_point start = Clock::now();
            KernelLock();
            const Clock::time_point taken = Clock::now();
            KernelUnlock();
            if (taken - start >= std::chrono::microseconds(1) && waits_.size() < WaitCapacity) waits_.emplace_back(start, taken);
            ++rounds_;
        }
    }

    std::vector<Interval> waits_;
    std::atomic<bool> running_{false};
    std::atomic<uint64_t> rounds_{0};
    std::atomic<bool> stop_{false};
    std::thread thread_;
};

double Percentile(std::vector<double> ms, int percent)
{
    std::sort(ms.begin(), ms.end());
    return ms[std::min(ms.size() - 1, ms.size() * static_cast<std::size_t>(percent) / 100)];
}

void Print(const char* what, const std::vector<double>& ms)
{
    std::printf("%-44s median %7.3f ms, 99th percentile %7.3f ms (%zu runs)\n", what, Percentile(ms, 50),
                Percentile(ms, 99), ms.size());
}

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
    auto* generator = new ToneGenerator;
    RecordingOutput::Install(*generator);
    PlayToEnd(*generator, *StartUpEnvelope());
    const SoundSequenceRef loop =
        SequenceOf({new LoopStartElement, new ToneElement(LongestHz, LongestMs), new LoopEndElement(-1)});
    const SoundSequenceRef pair = SequenceOf({new ToneElement(LongestHz, LongestMs), new ToneElement(LongestHz, LongestMs)});
    const std::size_t expectedBytes = (LongestMs + ToneBlockMs - 1) / ToneBlockMs * ToneBlockSamples;
    const double loadBefore = MachineLoad();

    KernelRunning = 1;
    std::vector<double> elementTotal;
    std::vector<double> elementHold;
    std::vector<double> playHold;
    bool whole = true;
    {
        LockProbe probe;
        std::vector<Interval> runs;
        int32_t handle = -1;
        generator->Play(*loop, 0, handle);
        for (int i = 0; i < ElementRuns; ++i) {
            RecordingOutput::FinishOldest();
            RecordingOutput::written.clear();
            runs.push_back(probe.Measure([&] { generator->OnCompletion(); }));
            elementTotal.push_back(Ms(runs.back().second - runs.back().first));
            whole = whole && RecordingOutput::written.size() == 1 && RecordingOutput::written[0].size() == expectedBytes;
        }
        generator->Stop(handle);
        probe.Stop();
        elementHold = probe.LongestWaitsMs(runs);
    }
    {
        LockProbe probe;
        std::vector<Interval> runs;
        int32_t handle = -1;
        for (int i = 0; i < PlayRuns; ++i) {
            RecordingOutput::written.clear();
            runs.push_back(probe.Measure([&] { generator->Play(*pair, 0, handle); }));
            whole = whole && RecordingOutput::written.size() == 2 && RecordingOutput::written[1].size() == expectedBytes;
        }
        generator->Stop(handle);
        probe.Stop();
        playHold = probe.LongestWaitsMs(runs);
    }
    // The probe's own floor: runs as long as an element's in which nobody else takes the lock, so
    // what the probe waits then is the host's doing.
    std::vector<double> floorHold;
    {
        LockProbe probe;
        std::vector<Interval> runs;
        const auto runLength = std::chrono::duration_cast<Clock::duration>(
            std::chrono::duration<double, std::milli>(Percentile(elementTotal, 50)));
        for (int i = 0; i < ElementRuns; ++i) {
            runs.push_back(probe.Measure([&] {
                const Clock::time_point end = Clock::now() + runLength;
                while (Clock::now() < end) {
                }
            }));
        }
        probe.Stop();
        floorHold = probe.LongestWaitsMs(runs);
    }
    KernelRunning = 0;

    std::printf("longest built-in element: %u Hz for %d ms, %zu bytes%s\n", LongestHz, LongestMs, expectedBytes,
                whole ? "" : " (NOT rendered whole)");
    std::printf("machine load %.2f before, %.2f after (%u CPUs)\n", loadBefore, MachineLoad(),
                std::thread::hardware_concurrency());
    Print("render time, one element (audio thread)", elementTotal);
    Print("kernel-lock wait, one element (audio thread)", elementHold);
    Print("kernel-lock wait, Play of two elements", playHold);
    Print("kernel-lock wait, nobody else holding it", floorHold);
    const double p99 = Percentile(elementHold, 99);
    std::printf("goal: kernel-lock hold per element, 99th percentile <= %.1f ms: %.3f ms, %s\n", GoalMs, p99,
                p99 <= GoalMs ? "met" : "NOT met");
    return whole ? 0 : 1;
}
