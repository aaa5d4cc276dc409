// What one full composition of the "Digital Data" group costs: its seven panes (the depth view,
// five digital readouts and the chart) painted on the display surface and the frame flushed into
// the emulated display's picture, 1000 times.
// Prints the median and the 99th percentile in milliseconds (the goal is 4 ms or less at the 99th
// percentile), and how many compositions posted a repaint to the window thread; once the display
// drops frames equal to the one it shows, only the first composition posts.
//
// Everything runs on the main thread before the kernel starts, which makes it the GroupManager's
// task (every lock passes). No window is opened: the window thread's posts are only taken back.
// A benchmark, not a test: run it from a release build on a quiet machine.
//
// Usage: ComposeBenchmark
#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <vector>

#include "graphics/Canvas.h"
#include "graphics/FrameBuffer.h"
#include "graphics/GraphicsServer.h"
#include "host/Lcd.h"
#include "host/WindowWake.h"
#include "services/DataStorageServer.h"
#include "sonar/SonarApplication.h"
#include "windowing/GroupManager.h"
#include "windowing/GroupManagerNeighbours.h"

namespace {

constexpr int Compositions = 1000;
// The default layout's "Digital Data": group 3 of the sonar mode, seven panes.
constexpr int32_t SonarMode = 3;
constexpr int32_t DigitalDataGroup = 3;
constexpr int DigitalDataPanes = 7;

// The display as the kernel's start wires it, and a display surface made as the GroupManager's
// start makes it: a 320 x 320 canvas of its own whose flush copies into the display's picture.
bool GiveDisplaySurface(GroupManager& manager)
{
    LcdBitmap();
    SetFrameSink(LcdUpdate);
    SetDisplayBitsSource(LcdGetFrameBits);
    SurfaceRef surface = new Surface;
    SharedHandle handle;
    if (!surface || GraphicsCreateSurface(Point(DisplaySide, DisplaySide), 0, CanvasMemoryHost, handle) != GraphicsDone)
        return false;
    surface->Attach(handle);
    manager.displaySurface = surface;
    manager.displayHandle = handle;
    return true;
}

// Nearest rank: the smallest time that at least percent of the sorted times do not exceed.
double Percentile(const std::vector<double>& sorted, int percent)
{
    const size_t rank = (sorted.size() * static_cast<size_t>(percent) + 99) / 100;
    return sorted[rank > 0 ? rank - 1 : 0];
}

}  // namespace

int main()
{
    DataStorageReset();
    GroupManager::Rebuild();
    GroupManagerNeighbours& application = TheSonarApplication();
    SetGroupManagerNeighbours(&application);
    application.InstallDefaultGroups(false);

    GroupManager& manager = GroupManager::Instance();
    if (!GiveDisplaySurface(manager)) {
        std::fprintf(stderr, "no display surface\n");
        return 1;
    }
    manager.LoadGroup(SonarMode, DigitalDataGroup);
    if (manager.paneCount != DigitalDataPanes) {
        std::fprintf(stderr, "\"Digital Data\" loaded %d panes, not %d\n", manager.paneCount, DigitalDataPanes);
        return 1;
    }
    // The display's first, black frame.
    WindowWake::Take();

    std::vector<double> milliseconds;
    milliseconds.reserve(Compositions);
    int posted = 0;
    for (int i = 0; i < Compositions; ++i) {
        manager.fullRedraw = 1;
        const auto start = std::chrono::steady_clock::now();
        manager.Compose();
        milliseconds.push_back(
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
        if (WindowWake::Take() & WindowWorkFrame) ++posted;
    }
    std::sort(milliseconds.begin(), milliseconds.end());
    std::printf("full composition of \"Digital Data\" (%d panes), %d times: median %.3f ms, 99th percentile %.3f ms "
                "(goal 4 ms)\n",
                DigitalDataPanes, Compositions, Percentile(milliseconds, 50), Percentile(milliseconds, 99));
    std::printf("repaints posted to the window thread: %d of %d\n", posted, Compositions);
    // The first composition paints over the black picture, so it must have reached the display.
    if (posted == 0) {
        std::fprintf(stderr, "no composition reached the display\n");
        return 1;
    }

    // The views go while the application that built them still exists.
    GroupManager::Rebuild();
    SetGroupManagerNeighbours(nullptr);
    return 0;
}
