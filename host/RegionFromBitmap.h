// The shape of the faceplate: the runs of pixels of a bitmap that are not of the key colour.
//
// Every row is walked from the left; each stretch of consecutive opaque pixels becomes one run,
// rows from the top, runs from the left. Per channel a pixel is transparent when its byte lies in
// [key, min(key + tolerance, 255)], and only when all three channels are; the channels are
// compared in the pixels' memory order, so the key is given in that order too. The window turns
// the runs into its shape; a bitmap whose every pixel is transparent gives no runs.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

struct PixelImageView {
    const uint8_t* pixels;
    int width;
    int height;
    int stride;         // bytes from one row to the next
    int bytesPerPixel;  // 3 or more; the first three are the colour channels
};

struct PixelRun {
    int x0;
    int x1;  // exclusive
    int y;
    bool operator==(const PixelRun&) const = default;
};

using ChannelTriple = std::array<uint8_t, 3>;

std::vector<PixelRun> RegionFromBitmap(const PixelImageView& image, const ChannelTriple& key,
                                       const ChannelTriple& tolerance);
