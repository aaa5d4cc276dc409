// SceneTool: renders the test scene to a 16-grey PGM file (P5, maxval 15).
//
//   SceneTool <file.pgm>                  writes the scene to look at
//   SceneTool --write-golden <golden.pgm>  replaces the golden image that SceneTest compares with
//
// The golden is only ever replaced by the second form, run by hand after the new picture has
// been looked at.
#include <cstdio>
#include <cstring>

#include "Pgm.h"
#include "Scene.h"

int main(int argc, char** argv)
{
    const char* path = nullptr;
    if (argc == 2 && std::strncmp(argv[1], "--", 2) != 0) {
        path = argv[1];
    } else if (argc == 3 && std::strcmp(argv[1], "--write-golden") == 0) {
        path = argv[2];
    } else {
        std::fprintf(stderr, "usage: %s <file.pgm> | --write-golden <golden.pgm>\n", argv[0]);
        return 2;
    }
    GreyImage scene = RenderScene();
    if (scene.levels.empty()) {
        std::fprintf(stderr, "no room for the scene's canvases\n");
        return 1;
    }
    if (!WritePgm(path, scene)) {
        std::fprintf(stderr, "cannot write %s\n", path);
        return 1;
    }
    std::printf("%s: %d x %d\n", path, scene.width, scene.height);
    return 0;
}
