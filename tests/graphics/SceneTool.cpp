// SceneTool: renders a test picture to a 16-grey PGM file (P5, maxval 15).
//
//   SceneTool <picture> <file.pgm>                   writes the picture to look at
//   SceneTool --write-golden <picture> <golden.pgm>  replaces the golden that SceneTest compares with
//
// The pictures are scene (the drawing operations), text (the text renderers and call-outs),
// glyphs (every glyph of every font) and icons (the built-in images drawn from an image row in
// two colour schemes). A golden is only ever replaced by the second form, run by hand after the
// new picture has been looked at.
#include <cstdio>
#include <cstring>

#include "Pgm.h"
#include "Pictures.h"

int main(int argc, char** argv)
{
    const char* name = nullptr;
    const char* path = nullptr;
    if (argc == 3 && std::strncmp(argv[1], "--", 2) != 0) {
        name = argv[1];
        path = argv[2];
    } else if (argc == 4 && std::strcmp(argv[1], "--write-golden") == 0) {
        name = argv[2];
        path = argv[3];
    }
    const Picture* picture = name != nullptr ? FindPicture(name) : nullptr;
    if (picture == nullptr) {
        std::fprintf(stderr, "usage: %s <picture> <file.pgm> | --write-golden <picture> <golden.pgm>\n", argv[0]);
        std::fprintf(stderr, "pictures:");
        for (const Picture& p : Pictures) std::fprintf(stderr, " %s", p.name);
        std::fprintf(stderr, "\n");
        return 2;
    }
    GreyImage image = picture->render();
    if (image.levels.empty()) {
        std::fprintf(stderr, "no room for the picture's canvases\n");
        return 1;
    }
    if (!WritePgm(path, image)) {
        std::fprintf(stderr, "cannot write %s\n", path);
        return 1;
    }
    std::printf("%s: %d x %d\n", path, image.width, image.height);
    return 0;
}
