// ChartTool: charts a scene and writes its three pictures as 16-grey PGM files (P5, maxval 15).
//
//   ChartTool <scene> <directory>     writes <directory>/<scene>-{base,zoom0,zoom2}.pgm to look at
//   ChartTool --write-golden <scene>  replaces the goldens that ChartGoldenTest compares with
//
// The scenes are default and fish-id-off. A golden is only ever replaced by the second form, run
// by hand after the new pictures have been looked at. One scene a run: the kernel boots once per
// process.
#include <cstdio>
#include <cstring>
#include <string>

#include <unistd.h>

#include "tests/sonar/ChartScene.h"

namespace {

int Run(int argc, char** argv)
{
    std::string scene;
    std::string directory;
    if (argc == 3 && std::strncmp(argv[1], "--", 2) != 0) {
        scene = argv[1];
        directory = argv[2];
    } else if (argc == 3 && std::strcmp(argv[1], "--write-golden") == 0) {
        scene = argv[2];
        directory = T7_GOLDEN_DIR;
    } else {
        std::fprintf(stderr, "usage: %s <scene> <directory> | --write-golden <scene>\nscenes:", argv[0]);
        for (const std::string& name : ChartSceneNames()) std::fprintf(stderr, " %s", name.c_str());
        std::fprintf(stderr, "\n");
        return 2;
    }
    const std::vector<ChartPicture> pictures = RenderChartScene(scene);
    if (pictures.empty()) {
        std::fprintf(stderr, "scene %s did not chart\n", scene.c_str());
        return 1;
    }
    for (const ChartPicture& picture : pictures) {
        const std::string path = directory + "/" + picture.name + ".pgm";
        if (!WritePgm(path, picture.image)) {
            std::fprintf(stderr, "cannot write %s\n", path.c_str());
            return 1;
        }
        std::printf("%s: %d x %d\n", path.c_str(), picture.image.width, picture.image.height);
    }
    return 0;
}

}  // namespace

// Ends with _exit: the task threads of the scene's kernel are still parked.
int main(int argc, char** argv)
{
    const int result = Run(argc, argv);
    std::fflush(stdout);
    std::fflush(stderr);
    _exit(result);
}
