// FlasherViewBenchmark: paints a 320 x 320 flasher (view 1006, the ring of the scene's ping, the
// scale and the depth marker) 1000 times and prints the median and the longest paint beside the
// goal and the machine's load. A program to run by hand, not a test: the figures depend on the
// machine and its load. The goal is at most 1 ms a paint in a release build.
#include <unistd.h>

#include <cstdio>
#include <vector>

#include "tests/sonar/FlasherViewScene.h"
#include "tests/ui/PaintTimes.h"

namespace {

constexpr double GoalMicroseconds = 1000.0;

// The one-minute load average, or -1 when it cannot be read.
double LoadAverage()
{
    double load = -1.0;
    if (std::FILE* file = std::fopen("/proc/loadavg", "r")) {
        if (std::fscanf(file, "%lf", &load) != 1) load = -1.0;
        std::fclose(file);
    }
    return load;
}

}  // namespace

int main()
{
    constexpr int Paints = 1000;
    const std::vector<double> microseconds = TimePaints(Paints, [](ScreenHarness& harness) {
        FlasherView* view = OpenFlasherView(harness, FlasherWorld());
        return [view] { PaintFlasherView(*view); };
    });
    int result = 1;
    if (!microseconds.empty()) {
        std::printf("Flasher paint, %d paints: median %.1f us, slowest %.1f us (goal %.0f us); load %.2f\n", Paints,
                    microseconds[microseconds.size() / 2], microseconds.back(), GoalMicroseconds, LoadAverage());
        result = 0;
    } else {
        std::fprintf(stderr, "the benchmark's script did not end\n");
    }
    std::fflush(stdout);
    std::fflush(stderr);
    _exit(result);
}
