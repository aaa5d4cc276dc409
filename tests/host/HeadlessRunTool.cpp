// HeadlessRunTool: runs the firmware headless in virtual time from a fresh settings file, or a
// copy of a given one, and writes the display's frame after a number of pings as a 16-grey PGM
// file (P5, maxval 15).
//
//   HeadlessRunTool [--settings <file.dat>] <file.pgm> [pings]
//                                        writes the frame after pings pings (300) to look at
//   HeadlessRunTool --write-golden       replaces the golden that HeadlessRunTest compares with
//
// A golden is only ever replaced by the second form, run by hand after the new frame has been
// looked at. One run a process: the kernel boots once per process. After the frame it prints how
// fast the run went: virtual time over the wall time from the boot on, with the goal and the
// machine's load, as the figure is worth little on a busy machine.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>

#include "tests/graphics/PictureTool.h"
#include "tests/host/HeadlessRun.h"

namespace {

constexpr uint32_t GoldenPings = 300;
constexpr double SpeedGoal = 100;

// The load averages of /proc/loadavg over 1, 5 and 15 minutes, as written there.
std::string MachineLoad()
{
    std::ifstream file("/proc/loadavg");
    std::string one, five, fifteen;
    file >> one >> five >> fifteen;
    return one + " " + five + " " + fifteen;
}

int Run(int argc, char** argv)
{
    std::string path;
    uint32_t pings = GoldenPings;
    HeadlessSettings settings;
    const char* program = argv[0];
    if (argc >= 3 && std::strcmp(argv[1], "--settings") == 0) {
        settings.settingsFile = argv[2];
        argc -= 2;
        argv += 2;
    }
    if (argc == 2 && settings.settingsFile.empty() && std::strcmp(argv[1], "--write-golden") == 0) {
        path = std::string(T7_GOLDEN_DIR) + "/headless-300.pgm";
    } else if ((argc == 2 || argc == 3) && std::strncmp(argv[1], "--", 2) != 0) {
        path = argv[1];
        if (argc == 3) {
            char* end = nullptr;
            const unsigned long count = std::strtoul(argv[2], &end, 10);
            if (*argv[2] == '\0' || *end != '\0' || count == 0 || count > 100000) path.clear();
            pings = static_cast<uint32_t>(count);
        }
    }
    if (path.empty()) {
        std::fprintf(stderr, "usage: %s [--settings <file.dat>] <file.pgm> [pings 1..100000] | --write-golden\n",
                     program);
        return 2;
    }
    const auto start = std::chrono::steady_clock::now();
    if (!StartHeadlessRun("", settings)) {
        std::fprintf(stderr, "cannot make the run's directory or copy the settings file into it\n");
        return 1;
    }
    const bool ran = RunHeadlessPings(pings);
    const double wallMs = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    const GreyImage image = HeadlessFrame();
    RemoveHeadlessFiles();
    if (!ran) {
        std::fprintf(stderr, "the run did not reach %u pings (%u ms of virtual time)\n", pings, HeadlessTime());
        return 1;
    }
    if (!WritePgm(path, image)) {
        std::fprintf(stderr, "cannot write %s\n", path.c_str());
        return 1;
    }
    std::printf("%s: %d x %d after %u pings, %u ms of virtual time\n", path.c_str(), image.width, image.height,
                pings, HeadlessTime());
    const double speed = wallMs > 0 ? HeadlessTime() / wallMs : 0;
    std::printf("speed: %u ms of firmware time in %.0f ms of wall time, %.1fx real time (goal >= %.0fx); load %s\n",
                HeadlessTime(), wallMs, speed, SpeedGoal, MachineLoad().c_str());
    return 0;
}

}  // namespace

int main(int argc, char** argv) { EndPictureTool(Run(argc, argv)); }
