// ScreenTool: renders a screen picture to a 16-grey PGM file (P5, maxval 15).
//
//   ScreenTool <picture>.pgm                          writes the picture named by the file's stem
//   ScreenTool <picture> <file.pgm>                   writes the picture to look at
//   ScreenTool --write-golden <picture> [<golden.pgm>] replaces the golden that ScreenPictureTest
//                                                      compares with (the picture's own golden
//                                                      directory by default)
//
// The pictures are those registered with SCREEN_PICTURE in the picture library the program is
// linked with: tests/ui/*Pictures.cpp for ScreenTool, tests/screens/*Pictures.cpp for
// ScreensTool. A golden is
// only ever replaced by the --write-golden form, run by hand after the new picture has been
// looked at. The kernel boots once, so one picture is rendered per run.
#include <cstdio>
#include <cstring>
#include <string>

#include "tests/graphics/PictureTool.h"
#include "tests/ui/ScreenHarness.h"

namespace {

int Usage(const char* program)
{
    std::fprintf(stderr,
                 "usage: %s <picture>.pgm | <picture> <file.pgm> | --write-golden <picture> [<golden.pgm>]\n",
                 program);
    std::fprintf(stderr, "pictures:");
    for (const ScreenPicture& p : ScreenPictures()) std::fprintf(stderr, " %s", p.name);
    std::fprintf(stderr, "\n");
    return 2;
}

int Run(int argc, char** argv)
{
    std::string name;
    std::string path;
    bool golden = false;
    if (argc >= 3 && std::strcmp(argv[1], "--write-golden") == 0 && argc <= 4) {
        name = argv[2];
        golden = argc == 3;
        if (argc == 4) path = argv[3];
    } else if (argc == 3 && std::strncmp(argv[1], "--", 2) != 0) {
        name = argv[1];
        path = argv[2];
    } else if (argc == 2 && std::strncmp(argv[1], "--", 2) != 0) {
        path = argv[1];
        std::string file = path.substr(path.find_last_of('/') + 1);
        name = file.size() > 4 && file.compare(file.size() - 4, 4, ".pgm") == 0 ? file.substr(0, file.size() - 4) : file;
    }
    const ScreenPicture* picture = name.empty() ? nullptr : FindScreenPicture(name);
    if (picture == nullptr) return Usage(argv[0]);
    if (golden) path = ScreenGoldenPath(*picture);
    GreyImage image = RenderScreenPicture(*picture);
    if (image.levels.empty()) {
        std::fprintf(stderr, "the picture's script did not end\n");
        return 1;
    }
    return WritePictureFile(path, image);
}

}  // namespace

int main(int argc, char** argv) { EndPictureTool(Run(argc, argv)); }
