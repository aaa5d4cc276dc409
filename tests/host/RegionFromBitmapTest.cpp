// The faceplate's shape: which pixels count as the magenta key, and the runs they leave.
#include <vector>

#include <gtest/gtest.h>

#include "host/RegionFromBitmap.h"

// Found by the failure messages through the argument's namespace.
static void PrintTo(const PixelRun& run, std::ostream* out)
{
    *out << "{" << run.x0 << ", " << run.x1 << ", " << run.y << "}";
}

namespace {

const ChannelTriple Magenta = {255, 0, 255};
const ChannelTriple Tolerance = {16, 16, 16};

// One character a pixel: '.' magenta, 'g' green 16 (still the key), 'G' green 17, 'r' red 254,
// 'b' body grey.
std::vector<uint8_t> Pixels(const std::vector<const char*>& rows, int bytesPerPixel, int stride)
{
    std::vector<uint8_t> pixels(rows.size() * stride, 0xEE);
    for (std::size_t y = 0; y < rows.size(); ++y)
        for (int x = 0; rows[y][x] != 0; ++x) {
            uint8_t* p = &pixels[y * stride + x * bytesPerPixel];
            switch (rows[y][x]) {
            case '.': p[0] = 255, p[1] = 0, p[2] = 255; break;
            case 'g': p[0] = 255, p[1] = 16, p[2] = 255; break;
            case 'G': p[0] = 255, p[1] = 17, p[2] = 255; break;
            case 'r': p[0] = 254, p[1] = 0, p[2] = 255; break;
            default: p[0] = 40, p[1] = 42, p[2] = 48; break;
            }
        }
    return pixels;
}

TEST(RegionFromBitmap, OpaqueRunsOfEachRowFromTheTop)
{
    const std::vector<const char*> rows = {
        "..bbbb..",
        "g.bbGb.r",
        "........",
        "bbbbbbbb",
        "b.b.b.gr",
    };
    const std::vector<PixelRun> expected = {
        {2, 6, 0},
        {2, 6, 1}, {7, 8, 1},
        {0, 8, 3},
        {0, 1, 4}, {2, 3, 4}, {4, 5, 4}, {7, 8, 4},
    };
    // Packed RGB, and 4-byte pixels with padded rows as an image surface keeps them.
    for (int bytesPerPixel : {3, 4}) {
        int stride = bytesPerPixel == 3 ? 24 : 40;
        std::vector<uint8_t> pixels = Pixels(rows, bytesPerPixel, stride);
        PixelImageView view{pixels.data(), 8, static_cast<int>(rows.size()), stride, bytesPerPixel};
        EXPECT_EQ(RegionFromBitmap(view, Magenta, Tolerance), expected) << bytesPerPixel << " bytes a pixel";
    }
}

TEST(RegionFromBitmap, ToleranceStopsAtTheTopOfTheChannel)
{
    // A key of 250 with tolerance 16 covers 250 to 255 and no further (no wrap to 0 to 10).
    std::vector<uint8_t> pixels = {250, 250, 250, 255, 255, 255, 5, 250, 250, 249, 255, 255};
    PixelImageView view{pixels.data(), 4, 1, 12, 3};
    std::vector<PixelRun> expected = {{2, 4, 0}};
    EXPECT_EQ(RegionFromBitmap(view, {250, 250, 250}, Tolerance), expected);
}

TEST(RegionFromBitmap, NoPixelsGiveNoRuns)
{
    std::vector<uint8_t> magenta = Pixels({"...."}, 3, 12);
    EXPECT_TRUE(RegionFromBitmap({magenta.data(), 4, 1, 12, 3}, Magenta, Tolerance).empty());
    EXPECT_TRUE(RegionFromBitmap({nullptr, 4, 1, 12, 3}, Magenta, Tolerance).empty());
}

}  // namespace
