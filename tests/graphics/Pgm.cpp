// PGM files of 16 grey levels: a strict P5 reader for the goldens and a writer.
#include "Pgm.h"

#include <algorithm>
#include <cstdio>

#include "graphics/Canvas.h"

// Reads row by row, so levels[y * width + x] is pixel (x, y), the order the P5 writer and reader
// use.
GreyImage CaptureCanvas(const Canvas& canvas)
{
    GreyImage image;
    image.width = canvas.Width();
    image.height = canvas.Height();
    image.levels.reserve(static_cast<size_t>(image.width) * image.height);
    for (int y = 0; y < image.height; ++y) {
        for (int x = 0; x < image.width; ++x) image.levels.push_back(canvas.PixelAt(x, y));
    }
    return image;
}

bool WritePgm(const std::string& path, const GreyImage& image)
{
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (file == nullptr) return false;
    std::fprintf(file, "P5\n%d %d\n15\n", image.width, image.height);
    size_t written = std::fwrite(image.levels.data(), 1, image.levels.size(), file);
    // fclose is checked as well, since buffered bytes are written out at close and a failure there
    // shows only in its result.
    return std::fclose(file) == 0 && written == image.levels.size();
}

bool ReadPgm(const std::string& path, GreyImage& image)
{
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (file == nullptr) return false;
    int width = 0;
    int height = 0;
    int maxval = 0;
    // The byte after maxval is read on its own and must be exactly a newline: a blank at the end
    // of the format would also skip pixel bytes of levels 9 to 13, which are whitespace
    // characters.
    bool ok = std::fscanf(file, "P5 %d %d %d", &width, &height, &maxval) == 3 && maxval == 15 && width > 0 &&
              height > 0 && std::fgetc(file) == '\n';
    if (ok) {
        image.width = width;
        image.height = height;
        // The size is computed in size_t so width * height is not formed in int.
        image.levels.assign(static_cast<size_t>(width) * height, 0);
        ok = std::fread(image.levels.data(), 1, image.levels.size(), file) == image.levels.size();
        // Any byte above 15 rejects the file; once ok is false it stays false.
        for (uint8_t level : image.levels) ok = ok && level <= 15;
    }
    std::fclose(file);
    return ok;
}

GreyImage DifferenceImage(const GreyImage& expected, const GreyImage& actual)
{
    // Starts as a copy of expected, so when the sizes differ expected comes back unchanged.
    GreyImage difference = expected;
    if (expected.width != actual.width || expected.height != actual.height) return difference;
    for (size_t i = 0; i < difference.levels.size(); ++i) {
        // An agreed level 15 becomes 3 and an agreed level 2 becomes 0, while a differing pixel is
        // 15, which stands out against the dimmed picture.
        difference.levels[i] = expected.levels[i] == actual.levels[i] ? static_cast<uint8_t>(expected.levels[i] / 4) : 15;
    }
    return difference;
}

int CountDifferences(const GreyImage& expected, const GreyImage& actual)
{
    if (expected.width != actual.width || expected.height != actual.height) {
        // With sizes that differ, the larger of the two pixel counts.
        return static_cast<int>(expected.levels.size() > actual.levels.size() ? expected.levels.size() : actual.levels.size());
    }
    int count = 0;
    for (size_t i = 0; i < expected.levels.size(); ++i) count += expected.levels[i] != actual.levels[i] ? 1 : 0;
    return count;
}

std::string CompareWithGoldenFile(const std::string& goldenPath, const GreyImage& image, const std::string& outputStem)
{
    GreyImage golden;
    if (!ReadPgm(goldenPath, golden)) return "cannot read " + goldenPath;
    const int differences = CountDifferences(golden, image);
    if (differences == 0) return std::string();
    // The files are written only when the pictures differ.
    WritePgm(outputStem + "-actual.pgm", image);
    WritePgm(outputStem + "-difference.pgm", DifferenceImage(golden, image));
    return std::to_string(differences) + " pixels differ from " + goldenPath + "; see " + outputStem +
           "-actual.pgm and " + outputStem + "-difference.pgm";
}

std::ostream& operator<<(std::ostream& out, const PixelBox& box)
{
    return out << "(" << box.left << ", " << box.top << ")-(" << box.right << ", " << box.bottom << ")";
}

namespace {

template <class Marked>
PixelBox BoxOf(const GreyImage& image, Marked marked)
{
    // Starts inverted (left = width, right = -1), so with no marked pixel it stays Empty and the
    // first marked pixel sets all four edges.
    PixelBox box{image.width, image.height, -1, -1};
    for (int y = 0; y < image.height; ++y) {
        for (int x = 0; x < image.width; ++x) {
            if (!marked(static_cast<std::size_t>(y) * image.width + x)) continue;
            box = PixelBox{std::min(box.left, x), std::min(box.top, y), std::max(box.right, x),
                           std::max(box.bottom, y)};
        }
    }
    return box;
}

}  // namespace

PixelBox ChangedBox(const GreyImage& before, const GreyImage& after)
{
    // Indexes over after's size, so before must hold at least as many levels.
    return BoxOf(after, [&](std::size_t i) { return before.levels[i] != after.levels[i]; });
}

PixelBox BoxNotAt(const GreyImage& image, uint8_t level)
{
    return BoxOf(image, [&](std::size_t i) { return image.levels[i] != level; });
}
