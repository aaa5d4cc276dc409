// ScreenBenchmark: paints the 320 x 320 fixture form (ScreenEvent 30) 1000 times and prints the
// median time of one paint. A program to run by hand, not a test: the figure depends on the
// machine and its load. The target is at most 1 ms in a release build.
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <vector>

#include "tests/ui/ScreenHarness.h"

int main()
{
    constexpr int Paints = 1000;
    std::vector<double> microseconds;
    bool ended = RunScreenScript(
        [&](ScreenHarness& harness) {
            FormScreenRef form = MakeFixtureForm(harness);
            form->HandleEvent(ScreenEventOpen);
            harness.TakeCalls();
            for (int i = 0; i < Paints; ++i) {
                auto start = std::chrono::steady_clock::now();
                form->HandleEvent(ScreenEventPaintActive);
                auto end = std::chrono::steady_clock::now();
                microseconds.push_back(std::chrono::duration<double, std::micro>(end - start).count());
            }
        });
    int result = 1;
    if (ended && !microseconds.empty()) {
        std::sort(microseconds.begin(), microseconds.end());
        std::printf("fixture form paint (event 30), %d paints: median %.1f us, fastest %.1f us, slowest %.1f us\n",
                    Paints, microseconds[microseconds.size() / 2], microseconds.front(), microseconds.back());
        result = 0;
    } else {
        std::fprintf(stderr, "the benchmark's script did not end\n");
    }
    std::fflush(stdout);
    std::fflush(stderr);
    _exit(result);
}
