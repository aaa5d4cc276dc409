// ChartTool: charts a scene and writes its three pictures as 16-grey PGM files (P5, maxval 15).
//
//   ChartTool <scene> <directory>     writes <directory>/<scene>-{base,zoom0,zoom2}.pgm to look at
//   ChartTool --write-golden <scene>  replaces the goldens that ChartGoldenTest compares with
//
// The scenes are default and fish-id-off. A golden is only ever replaced by the second form, run
// by hand after the new pictures have been looked at. One scene a run: the kernel boots once per
// process.
#include <cstdio>
#include <string>

#include "tests/graphics/PictureTool.h"
#include "tests/sonar/ChartScene.h"

namespace {

int Run(int argc, char** argv)
{
    PictureToolRequest request;
    if (!ParsePictureToolRequest(argc, argv, request)) {
        std::fprintf(stderr, "usage: %s <scene> <directory> | --write-golden <scene>\nscenes:", argv[0]);
        for (const std::string& name : ChartSceneNames()) std::fprintf(stderr, " %s", name.c_str());
        std::fprintf(stderr, "\n");
        return 2;
    }
    const std::string directory = request.golden ? std::string(T7_GOLDEN_DIR) : request.target;
    const std::vector<ChartPicture> pictures = RenderChartScene(request.name);
    if (pictures.empty()) {
        std::fprintf(stderr, "scene %s did not chart\n", request.name.c_str());
        return 1;
    }
    for (const ChartPicture& picture : pictures) {
        if (WritePictureFile(directory + "/" + picture.name + ".pgm", picture.image) != 0) return 1;
    }
    return 0;
}

}  // namespace

int main(int argc, char** argv) { EndPictureTool(Run(argc, argv)); }
