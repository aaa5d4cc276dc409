// Not a test: pings in virtual time through the real Sonar task and a recording listener, with a
// 320 x 1280 base chart image and two zoom images of a full-screen pane registered.
//
// First 1000 whole pings: the pings per second, the multiple of real time (one ping a 60 ms
// trigger) and a checksum of every notice, which is the same on every run: the simulator's noise
// comes from the system Random, whose start-up state is the same in every process. Then the
// charted ping step alone (bottom detection, both filter stages, colouring and the scroll of the
// three images), replayed 1000 times from recorded pings on the listener's task: its median and
// 90th percentile time against the 60 ms the trigger leaves it.
#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <vector>
#include <unistd.h>

#include "services/SharedHandle.h"
#include "sonar/SonarEngine.h"
#include "sonar/SonarMessages.h"
#include "tests/sonar/SonarHarness.h"

namespace {

constexpr int Pings = 1000;
constexpr int ReplayedPings = 1000;
constexpr int ReplayBatch = 20;
constexpr int RecordedPings = 64;
constexpr double TriggerSeconds = 0.060;

uint64_t Mix(uint64_t hash, const void* bytes, size_t length)
{
    const auto* p = static_cast<const uint8_t*>(bytes);
    for (size_t i = 0; i < length; ++i) hash = (hash ^ p[i]) * 1099511628211ull;
    return hash;
}

[[noreturn]] void Fail(const char* what)
{
    std::fprintf(stderr, "%s\n", what);
    _exit(1);
}

// Static: the process ends with _exit, so no last handle is ever dropped off a task.
SharedHandle images[3];

}  // namespace

int main()
{
    if (!SonarHarness::Start()) Fail("the Sonar task did not start");
    bool registered = true;
    SonarHarness::OnTask([&] {
        registered &= SonarEngine::RegisterChart(Point(320, 1280), 2, 0, true, false, MailboxAddress(), images[0]) == 0;
        registered &= SonarEngine::RegisterChart(Point(289, 304), 0, 0, false, false, MailboxAddress(), images[1]) == 0;
        registered &= SonarEngine::RegisterChart(Point(289, 304), 2, 0, false, false, MailboxAddress(), images[2]) == 0;
    });
    if (!registered) Fail("the chart images were refused");
    SonarHarness::Take();

    uint64_t checksum = 1469598103934665603ull;
    long notices = 0;
    std::vector<std::vector<uint8_t>> recorded;
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < Pings; ++i) {
        if (!SonarHarness::Ping()) Fail("a ping did not end");
        for (const SonarNotice& n : SonarHarness::Take()) {
            checksum = Mix(checksum, &n.code, sizeof n.code);
            checksum = Mix(checksum, &n.id, sizeof n.id);
            for (double value : n.values) checksum = Mix(checksum, &value, sizeof value);
            checksum = Mix(checksum, n.samples.data(), n.samples.size());
            ++notices;
            if (n.code == PingSamplesNoticeCode && n.samples.size() == SonarPingSamples &&
                recorded.size() < RecordedPings && i >= Pings - RecordedPings) {
                recorded.push_back(n.samples);
            }
        }
    }
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    std::printf("%d pings in %.3f s: %.0f pings/s, %.1f x real time; %ld notices, checksum %016llx\n", Pings, seconds,
                Pings / seconds, Pings * TriggerSeconds / seconds, notices, static_cast<unsigned long long>(checksum));
    if (recorded.empty()) Fail("no ping was charted");

    std::vector<double> microseconds;
    for (int done = 0; done < ReplayedPings; done += ReplayBatch) {
        SonarHarness::OnTask([&] {
            for (int i = done; i < done + ReplayBatch; ++i) {
                const std::vector<uint8_t>& ping = recorded[static_cast<size_t>(i) % recorded.size()];
                std::memcpy(SonarEngine::PingBuffer(0), ping.data(), ping.size());
                const auto t0 = std::chrono::steady_clock::now();
                SonarEngine::ProcessPing();
                microseconds.push_back(
                    std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - t0).count());
            }
        });
        SonarHarness::Take();
    }
    std::sort(microseconds.begin(), microseconds.end());
    const double median = microseconds[microseconds.size() / 2];
    const double p90 = microseconds[microseconds.size() * 9 / 10];
    std::printf("charted ping step: median %.1f us, 90th percentile %.1f us (%zu replayed; budget 60000 us)\n", median,
                p90, microseconds.size());
    std::fflush(stdout);
    // As the test programs do: no static destructor may run while task threads are parked.
    _exit(0);
}
