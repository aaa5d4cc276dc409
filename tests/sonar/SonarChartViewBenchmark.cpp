// SonarChartViewBenchmark: paints a 320 x 320 Full Sonar Chart (view 1001 at level 1, with the
// depth cursor, both bars and the A-scope over the fixed chart) 1000 times and prints the median
// and the longest paint. A program to run by hand, not a test: the figures depend on the machine
// and its load. The target is at most 1 ms a paint in a release build.
#include <unistd.h>

#include <cstdio>
#include <vector>

#include "tests/sonar/SonarChartViewScene.h"
#include "tests/ui/PaintTimes.h"

int main()
{
    constexpr int Paints = 1000;
    const std::vector<double> microseconds = TimePaints(Paints, [](ScreenHarness& harness) {
        ChartViewWorld world;
        world.zoom.zoomLevel = 1;
        world.zoom.cursorShown = true;
        world.zoom.cursorRow = 100;
        world.zoom.rowOffsets[1] = 100;
        world.zoom.rowOffsets[2] = 300;
        world.options.flags[ChartFlagZoomBar] = true;
        world.options.flags[ChartFlagZoneAlarmBar] = true;
        SonarChartView* view = OpenChartView(harness, world);
        return [view] { PaintChartView(*view); };
    });
    int result = 1;
    if (!microseconds.empty()) {
        std::printf("Full Sonar Chart paint, %d paints: median %.1f us, slowest %.1f us\n", Paints,
                    microseconds[microseconds.size() / 2], microseconds.back());
        result = 0;
    } else {
        std::fprintf(stderr, "the benchmark's script did not end\n");
    }
    std::fflush(stdout);
    std::fflush(stderr);
    _exit(result);
}
