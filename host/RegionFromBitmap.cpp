/*
 * Scans the bitmap row by row and returns its opaque stretches as runs, testing each pixel's first
 * three bytes against a key range whose top is clamped at 255.
 */
#include "host/RegionFromBitmap.h"

#include <algorithm>

std::vector<PixelRun> RegionFromBitmap(const PixelImageView& image, const ChannelTriple& key,
                                       const ChannelTriple& tolerance)
{
    std::vector<PixelRun> runs;
    if (image.pixels == nullptr || image.bytesPerPixel < 3) return runs;

    ChannelTriple high;
    // The sum is taken in int and clamped, so key 250 with tolerance 10 gives 255, not a wrapped
    // 4.
    for (int c = 0; c < 3; ++c) high[c] = static_cast<uint8_t>(std::min(key[c] + tolerance[c], 255));
    auto transparent = [&](const uint8_t* p) {
        for (int c = 0; c < 3; ++c)
            if (p[c] < key[c] || p[c] > high[c]) return false;
        return true;
    };

    for (int y = 0; y < image.height; ++y) {
        const uint8_t* row = image.pixels + static_cast<std::ptrdiff_t>(y) * image.stride;
        int x = 0;
        while (x < image.width) {
            while (x < image.width && transparent(row + x * image.bytesPerPixel)) ++x;
            // A row ending in transparent pixels stops here, so no empty run is pushed.
            if (x == image.width) break;
            int start = x;
            while (x < image.width && !transparent(row + x * image.bytesPerPixel)) ++x;
            runs.push_back({start, x, y});
        }
    }
    return runs;
}
