// The command line and the ending shared by the tools that write golden pictures as PGM files.
//
// Every such tool takes "<picture> <where>" to write a picture for looking at, and
// "--write-golden <picture>" to replace the picture's golden; what <where> is (a file or a
// directory) and where the golden lies are the tool's own. A tool of named pictures, each with a
// golden path of its own, runs whole through RunNamedPictureTool.
//
// The tools boot the kernel, whose task threads are still parked when the work is done, so a tool
// ends through EndPictureTool and no static destructor runs under them.
#pragma once

#include <string>
#include <vector>

#include "tests/graphics/Pgm.h"

// What a tool's command line asks for: the picture by name, and either where to write it or that
// its golden is to be replaced.
struct PictureToolRequest {
    std::string name;
    std::string target;
    bool golden = false;
};

// Reads "<picture> <target>" or "--write-golden <picture>"; false for any other command line.
bool ParsePictureToolRequest(int argc, char** argv, PictureToolRequest& request);

// Writes image to path and prints "<path>: <width> x <height>"; 0, or 1 with the reason on
// stderr when the file cannot be written.
int WritePictureFile(const std::string& path, const GreyImage& image);

// "<picture> <directory>" writes <directory>/<picture>.pgm, "--write-golden <picture>" writes
// goldenPath(picture). An empty image from render is a picture that did not paint. The exit
// status: 0 written, 1 not painted or not written, 2 a wrong command line (the usage and the
// names are printed).
int RunNamedPictureTool(int argc, char** argv, const std::vector<std::string>& names,
                        GreyImage (*render)(const std::string& name), std::string (*goldenPath)(const std::string& name));

// The names of a list of pictures, each with a member name.
template <typename Picture>
std::vector<std::string> PictureNames(const std::vector<Picture>& pictures)
{
    std::vector<std::string> names;
    for (const Picture& picture : pictures) names.push_back(picture.name);
    return names;
}

// Flushes stdout and stderr and leaves the process with result, without running static
// destructors.
[[noreturn]] void EndPictureTool(int result);
