// StartFrameTool: starts the firmware in a start mode and writes the display's first composed
// frame as a 16-grey PGM file (P5, maxval 15).
//
//   StartFrameTool <start> <file.pgm>    writes the frame to look at
//   StartFrameTool --write-golden <start> replaces the golden that StartFrameTest compares with
//
// The starts are fresh, test and lcdtest. One start a run: the kernel boots once per process.
#include <cstdio>
#include <string>

#include "tests/graphics/PictureTool.h"
#include "tests/host/StartFrame.h"

namespace {

int Run(int argc, char** argv)
{
    PictureToolRequest request;
    const StartFrameCase* start = nullptr;
    if (ParsePictureToolRequest(argc, argv, request)) {
        for (const StartFrameCase& c : StartFrameCases) {
            if (request.name == c.name) start = &c;
        }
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
    return WritePictureFile(request.golden ? std::string(T7_GOLDEN_DIR) + "/" + request.name + ".pgm" : request.target,
                            image);
}

}  // namespace

int main(int argc, char** argv) { EndPictureTool(Run(argc, argv)); }
