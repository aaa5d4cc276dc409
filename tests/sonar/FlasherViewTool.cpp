// FlasherViewTool: paints a flasher view picture and writes it as a 16-grey PGM (P5, maxval 15).
//
//   FlasherViewTool <picture> <directory>     writes <directory>/<picture>.pgm to look at
//   FlasherViewTool --write-golden <picture>  replaces the golden FlasherViewPaintTest compares
//
// A golden is only ever replaced by the second form, run by hand after the new picture has been
// looked at. One picture a run: the kernel boots once per process.
#include <cstdio>
#include <cstring>
#include <string>

#include <unistd.h>

#include "tests/sonar/FlasherViewScene.h"

namespace {

int Run(int argc, char** argv)
{
    std::string name;
    std::string path;
    if (argc == 3 && std::strncmp(argv[1], "--", 2) != 0) {
        name = argv[1];
        path = std::string(argv[2]) + "/" + name + ".pgm";
    } else if (argc == 3 && std::strcmp(argv[1], "--write-golden") == 0) {
        name = argv[2];
        path = FlasherViewGoldenPath(name);
    } else {
        std::fprintf(stderr, "usage: %s <picture> <directory> | --write-golden <picture>\npictures:", argv[0]);
        for (const FlasherViewPicture& picture : FlasherViewPictures()) std::fprintf(stderr, " %s", picture.name.c_str());
        std::fprintf(stderr, "\n");
        return 2;
    }
    const GreyImage image = RenderFlasherViewPicture(name);
    if (image.levels.empty()) {
        std::fprintf(stderr, "picture %s did not paint\n", name.c_str());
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

// Ends with _exit: the task threads of the kernel are still parked.
int main(int argc, char** argv)
{
    const int result = Run(argc, argv);
    std::fflush(stdout);
    std::fflush(stderr);
    _exit(result);
}
