// Not a test: 1000 pings in virtual time through the real Sonar task and a recording listener.
// Prints the pings per second, the multiple of real time (one ping a 60 ms trigger) and a
// checksum of every notice, which is the same on every run: the simulator's noise comes from the
// system Random, whose start-up state is the same in every process.
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <unistd.h>

#include "tests/sonar/SonarHarness.h"

namespace {

constexpr int Pings = 1000;
constexpr double TriggerSeconds = 0.060;

uint64_t Mix(uint64_t hash, const void* bytes, size_t length)
{
    const auto* p = static_cast<const uint8_t*>(bytes);
    for (size_t i = 0; i < length; ++i) hash = (hash ^ p[i]) * 1099511628211ull;
    return hash;
}

}  // namespace

int main()
{
    if (!SonarHarness::Start()) {
        std::fprintf(stderr, "the Sonar task did not start\n");
        _exit(1);
    }
    SonarHarness::Take();
    uint64_t checksum = 1469598103934665603ull;
    long notices = 0;
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < Pings; ++i) {
        if (!SonarHarness::Ping()) {
            std::fprintf(stderr, "ping %d did not end\n", i);
            _exit(1);
        }
        for (const SonarNotice& n : SonarHarness::Take()) {
            checksum = Mix(checksum, &n.code, sizeof n.code);
            checksum = Mix(checksum, &n.id, sizeof n.id);
            for (double value : n.values) checksum = Mix(checksum, &value, sizeof value);
            checksum = Mix(checksum, n.samples.data(), n.samples.size());
            ++notices;
        }
    }
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    std::printf("%d pings in %.3f s: %.0f pings/s, %.1f x real time; %ld notices, checksum %016llx\n", Pings, seconds,
                Pings / seconds, Pings * TriggerSeconds / seconds, notices, static_cast<unsigned long long>(checksum));
    std::fflush(stdout);
    // As the test programs do: no static destructor may run while task threads are parked.
    _exit(0);
}
