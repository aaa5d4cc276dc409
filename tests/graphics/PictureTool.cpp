// The command line and the ending shared by the golden-picture tools; see PictureTool.h.
#include "tests/graphics/PictureTool.h"

#include <cstdio>
#include <cstring>

#include <unistd.h>

// The request is reset first, so a false return leaves nothing from an earlier call. Both forms
// take exactly two arguments: "scene out" gives name scene and target out, "--write-golden scene"
// sets golden, and any other first argument that begins with "--" gives false.
bool ParsePictureToolRequest(int argc, char** argv, PictureToolRequest& request)
{
    request = PictureToolRequest{};
    if (argc == 3 && std::strncmp(argv[1], "--", 2) != 0) {
        request.name = argv[1];
        request.target = argv[2];
        return true;
    }
    if (argc == 3 && std::strcmp(argv[1], "--write-golden") == 0) {
        request.name = argv[2];
        request.golden = true;
        return true;
    }
    return false;
}

int WritePictureFile(const std::string& path, const GreyImage& image)
{
    if (!WritePgm(path, image)) {
        std::fprintf(stderr, "cannot write %s\n", path.c_str());
        return 1;
    }
    std::printf("%s: %d x %d\n", path.c_str(), image.width, image.height);
    return 0;
}

int RunNamedPictureTool(int argc, char** argv, const std::vector<std::string>& names,
                        GreyImage (*render)(const std::string& name), std::string (*goldenPath)(const std::string& name))
{
    PictureToolRequest request;
    if (!ParsePictureToolRequest(argc, argv, request)) {
        std::fprintf(stderr, "usage: %s <picture> <directory> | --write-golden <picture>\npictures:", argv[0]);
        for (const std::string& name : names) std::fprintf(stderr, " %s", name.c_str());
        std::fprintf(stderr, "\n");
        return 2;
    }
    // For "scene out" the path is out/scene.pgm.
    const std::string path =
        request.golden ? goldenPath(request.name) : request.target + "/" + request.name + ".pgm";
    // Rendered before any file is opened, so a picture that does not paint leaves no file behind.
    const GreyImage image = render(request.name);
    if (image.levels.empty()) {
        std::fprintf(stderr, "picture %s did not paint\n", request.name.c_str());
        return 1;
    }
    return WritePictureFile(path, image);
}

void EndPictureTool(int result)
{
    // _exit does not flush stdio buffers, so both streams are flushed first or the last messages
    // would be lost.
    std::fflush(stdout);
    std::fflush(stderr);
    _exit(result);
}
