// The paint timing of the screen benchmarks; see PaintTimes.h.
#include "tests/ui/PaintTimes.h"

#include <algorithm>
#include <chrono>

// Returns one time per paint in microseconds, sorted fastest first, or an empty vector when the
// script did not end.
std::vector<double> TimePaints(int paints, const std::function<std::function<void()>(ScreenHarness&)>& open)
{
    std::vector<double> microseconds;
    const bool ended = RunScreenScript([&](ScreenHarness& harness) {
        const std::function<void()> paint = open(harness);
        // The group manager calls queued while opening the view are drained before the clock
        // starts, so each timed paint begins with an empty queue.
        harness.TakeCalls();
        for (int i = 0; i < paints; ++i) {
            const auto start = std::chrono::steady_clock::now();
            paint();
            const auto end = std::chrono::steady_clock::now();
            microseconds.push_back(std::chrono::duration<double, std::micro>(end - start).count());
        }
    });
    // A script that did not end may have stopped partway, so its partial list of times is thrown
    // away.
    if (!ended) microseconds.clear();
    std::sort(microseconds.begin(), microseconds.end());
    return microseconds;
}
