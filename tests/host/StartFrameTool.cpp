// StartFrameTool: starts the firmware in a start mode and writes the display's first composed
// frame as a 16-grey PGM file (P5, maxval 15).
//
//   StartFrameTool <start> <file.pgm>    writes the frame to look at
//   StartFrameTool --write-golden <start> replaces the golden that StartFrameTest compares with
//
// The starts are fresh, test and lcdtest. One start a run: the kernel boots once per process.
#include <cstdio>
#include <cstring>
#include <string>

#include <unistd.h>

#include "tests/host/StartFrame.h"

namespace {

int Run(int argc, char** argv)
{
    std::string name;
    std::string path;
    if (argc == 3 && std::strncmp(argv[1], "--", 2) != 0) {
        name = argv[1];
        path = argv[2];
    } else if (argc == 3 && std::strcmp(argv[1], "--write-golden") == 0) {
        name = argv[2];
        path = std::string(T7_GOLDEN_DIR) + "/" + name + ".pgm";
    }
    const StartFrameCase* start = nullptr;
    for (const StartFrameCase& c : StartFrameCases) {
        if (name == c.name) start = &c;
    }
    if (start == nullptr) {
        std::fprintf(stderr, "usage: %s <start> <file.pgm> | --write-golden <start>\nstarts: fresh test lcdtest\n",
                     argv[0]);
        return 2;
    }
    GreyImage image;
    if (!RenderStartFrame(start->argument, image)) {
        std::fprintf(stderr, "the display did not settle\n");
        return 1;
    }
    if (!WritePgm(path, image)) {
        std::fprintf(stderr, "cannot write %s\n", path.c_str());
        return 1;
    }
    std::printf("%s: %d x %d\n", path.c_str(), image.width, image.height);
    return 0;
}

}  // namespace

// Ends with _exit: the firmware's task threads are still parked.
int main(int argc, char** argv)
{
    const int result = Run(argc, argv);
    std::fflush(stdout);
    std::fflush(stderr);
    _exit(result);
}
