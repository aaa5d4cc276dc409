// Grey images of 16 levels for the golden-image tests, and their PGM files.
//
// The files are binary PGM (P5) with maxval 15: one byte a pixel holding the level itself, so a
// golden file compares byte for byte with what the canvas holds. Any PGM reader shows them (level
// 15 is white).
#pragma once

#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

class Canvas;

struct GreyImage {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> levels;

    bool operator==(const GreyImage&) const = default;
};

// The canvas's pixels, one level a byte.
GreyImage CaptureCanvas(const Canvas& canvas);
bool WritePgm(const std::string& path, const GreyImage& image);
// Reads a P5 file with maxval 15; false for anything else.
bool ReadPgm(const std::string& path, GreyImage& image);
// Where the two agree, the expected picture dimmed to a quarter; where they differ, white. Sizes
// that differ give the expected picture alone.
GreyImage DifferenceImage(const GreyImage& expected, const GreyImage& actual);
// The number of pixels that differ (every pixel when the sizes differ).
int CountDifferences(const GreyImage& expected, const GreyImage& actual);
// Compares image with the golden file at goldenPath: empty when they agree, else what went wrong.
// On a difference the image and the difference image are written to <outputStem>-actual.pgm and
// <outputStem>-difference.pgm, which the message names.
std::string CompareWithGoldenFile(const std::string& goldenPath, const GreyImage& image, const std::string& outputStem);

// A rectangle of pixels, edges included; right < left when it holds none.
struct PixelBox {
    int left = 0;
    int top = 0;
    int right = -1;
    int bottom = -1;

    bool operator==(const PixelBox&) const = default;
    bool Empty() const { return right < left; }
};

std::ostream& operator<<(std::ostream& out, const PixelBox& box);

// The bounding box of the pixels whose level differs from before's (images of one size).
PixelBox ChangedBox(const GreyImage& before, const GreyImage& after);
// The bounding box of the pixels whose level is not level.
PixelBox BoxNotAt(const GreyImage& image, uint8_t level);
