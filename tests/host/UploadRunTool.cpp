// UploadRunTool: the start after an upload, as a user makes it. Starts the firmware headless in
// virtual time, without a switch, on a copy of the settings file that the upload's run left at
// its POWER hold, unticks Stop Chart in the page menu (the upload stopped the chart), closes the
// menu and writes the display 18 s (300 pings) later as a PGM file. With --as-stored it leaves
// the menu alone and writes the display 18 s after the start, the chart as the settings have it.
//
//   UploadRunTool <settings.dat> <frame.pgm> [--as-stored]
//
// Ends with 1 when the run stops going quiet, and with 3 when the start shows another mode than
// the sonar's (the update page again, say) or the open menu has no Stop Chart. One run a process:
// the kernel boots once per process, so UploadRunTest runs this as its second process.
#include <cstdio>
#include <string>

#include "sonar/SonarDefaultLayout.h"
#include "tests/graphics/PictureTool.h"
#include "tests/host/HeadlessRun.h"
#include "tests/host/MenuPaths.h"
#include "windowing/GroupManager.h"
#include "windowing/KeyEventMessage.h"

namespace {

constexpr uint32_t SettleMs = 1000;
// 300 pings.
constexpr uint32_t ChartMs = 18000;

// Stop Chart unticked in the page menu and the menu closed: 0, 1 when the run stopped going quiet,
// 3 when the menu has no Stop Chart.
int UntickStopChart()
{
    const HeadlessKeyStep menu[] = {{KeyMenu}};
    if (!RunHeadlessKeys(menu)) return 1;
    const testing::AssertionResult chosen = ChooseMenuRow("Stop Chart");
    if (!chosen) {
        std::fprintf(stderr, "%s\n", chosen.message());
        return 3;
    }
    // The menu stays open on a check row: EXIT closes it.
    const HeadlessKeyStep exit[] = {{KeyExit}};
    for (int i = 0; i < 3 && !HeadlessOverlayKeys().empty(); ++i) {
        if (!RunHeadlessKeys(exit)) return 1;
    }
    return 0;
}

int Run(int argc, char** argv)
{
    const bool asStored = argc == 4 && std::string(argv[3]) == "--as-stored";
    if (argc != 3 && !asStored) {
        std::fprintf(stderr, "usage: %s <settings.dat> <frame.pgm> [--as-stored]\n", argv[0]);
        return 2;
    }
    HeadlessSettings settings;
    settings.settingsFile = argv[1];
    if (!StartHeadlessRun("", settings)) {
        std::fprintf(stderr, "cannot start on %s\n", argv[1]);
        return 1;
    }
    if (!RunHeadlessUntilStarted() || !RunHeadlessFor(SettleMs)) {
        std::fprintf(stderr, "the run stopped going quiet at %u ms of virtual time\n", HeadlessTime());
        return 1;
    }
    if (GroupManager::CurrentMode() != SonarMode) {
        std::fprintf(stderr, "the start shows mode %d\n", GroupManager::CurrentMode());
        return 3;
    }
    if (!asStored) {
        const int unticked = UntickStopChart();
        if (unticked != 0) return unticked;
    }
    if (!RunHeadlessFor(ChartMs)) {
        std::fprintf(stderr, "the run stopped going quiet at %u ms of virtual time\n", HeadlessTime());
        return 1;
    }
    const GreyImage frame = HeadlessFrame();
    RemoveHeadlessFiles();
    return WritePictureFile(argv[2], frame);
}

}  // namespace

int main(int argc, char** argv) { EndPictureTool(Run(argc, argv)); }
