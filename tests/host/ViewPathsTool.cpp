// ViewPathsTool: runs the firmware headless in virtual time from a fresh settings file, takes the
// user's path to "Digital Data" (PAGES, DOWN, DOWN, ENTER), lets the pings run and writes the
// display's frame once in the blink's off phase and once in its on phase, as 16-grey PGM files.
//
//   ViewPathsTool <off.pgm> <on.pgm>   writes the two frames to look at
//   ViewPathsTool --write-golden       replaces the goldens that ViewPathsTest compares with
//
// A golden is only ever replaced by the second form, run by hand after the new frames have been
// looked at. One run a process: the kernel boots once per process. Fails when the path leaves an
// overlay open or another group current.
#include <cstdio>
#include <cstring>
#include <string>

#include "services/DataStorage.h"
#include "tests/graphics/PictureTool.h"
#include "tests/host/HeadlessRun.h"
#include "tests/host/ViewPaths.h"
#include "windowing/KeyEventMessage.h"

namespace {

constexpr int SonarMode = 3;
constexpr int DigitalDataGroup = 3;
// Pings since the start before the first frame: the chart beside the readouts has filled a part.
constexpr uint32_t Pings = 120;

int Run(int argc, char** argv)
{
    std::string paths[2];
    if (argc == 2 && std::strcmp(argv[1], "--write-golden") == 0) {
        paths[0] = std::string(T7_GOLDEN_DIR) + "/digital-data-blink-off.pgm";
        paths[1] = std::string(T7_GOLDEN_DIR) + "/digital-data-blink-on.pgm";
    } else if (argc == 3 && std::strncmp(argv[1], "--", 2) != 0) {
        paths[0] = argv[1];
        paths[1] = argv[2];
    } else {
        std::fprintf(stderr, "usage: %s <off.pgm> <on.pgm> | --write-golden\n", argv[0]);
        return 2;
    }
    if (!StartHeadlessRun("")) {
        std::fprintf(stderr, "cannot make the run's directory\n");
        return 1;
    }
    const HeadlessKeyStep keys[] = {{KeyPages}, {KeyDownArrow}, {KeyDownArrow}, {KeyEnter}};
    int mode = -1;
    int group = -1;
    bool ran = RunHeadlessUntilStarted() && RunHeadlessKeys(keys) && RunOnHeadlessTask([&mode, &group] {
                   DataStorageGetCurrentMode(mode);
                   DataStorageGetCurrentGroup(mode, group);
               });
    const bool overlaysClosed = HeadlessOverlayKeys().empty();
    ran = ran && RunHeadlessPings(Pings);
    GreyImage frames[2];
    for (int phase = 0; phase < 2 && ran; ++phase) {
        ran = RunIntoBlinkPhase(phase == 1);
        frames[phase] = HeadlessFrame();
    }
    RemoveHeadlessFiles();
    if (!ran) {
        std::fprintf(stderr, "the run stopped going quiet at %u ms of virtual time\n", HeadlessTime());
        return 1;
    }
    if (!overlaysClosed || mode != SonarMode || group != DigitalDataGroup) {
        std::fprintf(stderr, "the keys left group %d of mode %d current, overlays %s\n", group, mode,
                     overlaysClosed ? "closed" : "open");
        return 1;
    }
    for (int phase = 0; phase < 2; ++phase) {
        if (!WritePgm(paths[phase], frames[phase])) {
            std::fprintf(stderr, "cannot write %s\n", paths[phase].c_str());
            return 1;
        }
    }
    std::printf("%s, %s: after %u pings, %u ms of virtual time\n", paths[0].c_str(), paths[1].c_str(), Pings,
                HeadlessTime());
    return 0;
}

}  // namespace

int main(int argc, char** argv) { EndPictureTool(Run(argc, argv)); }
