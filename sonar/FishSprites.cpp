// The fish symbols, drawn by constexpr code from their size alone: a body ellipse over the right
// part of the sprite and a forked tail triangle over the left part, measured at pixel centres in
// half pixels so that both are symmetric about the middle row. Inside pixels with an outside
// 4-neighbour (or on the sprite's edge) become the black outline; the rest is grey above the
// middle row and white below it, and the eye, a little behind the snout, is a black dot, ringed
// with white from 13 rows up. The blocks are not const because a Bitmap hands out its bytes as
// writable.
#include "sonar/FishSprites.h"

#include <array>

namespace {

constexpr uint8_t T = 255;  // transparent
constexpr uint8_t Black = 0;
constexpr uint8_t Grey = 7;
constexpr uint8_t White = 15;

constexpr int MaxWidth = 35;
constexpr int MaxHeight = 21;

using Pixels = std::array<uint8_t, MaxWidth * MaxHeight>;

struct Shape {
    int width;
    int height;
};

constexpr int Abs(int v) { return v < 0 ? -v : v; }

// Whether pixel (x, y) is part of the fish; outside the sprite nothing is.
constexpr bool Inside(const Shape& s, int x, int y)
{
    if (x < 0 || y < 0 || x >= s.width || y >= s.height) return false;
    const int u = 2 * x + 1;
    const int dv = Abs(2 * y + 1 - s.height);
    // The tail takes the left 30 % of the width; the body overlaps it by one pixel.
    const int tail = s.width * 3 / 10;
    const int bodyLeft = 2 * (tail - 1);
    // In quarter pixels from the body's centre, against its half width a and half height b.
    const int a = s.width * 2 - bodyLeft;
    const int b = s.height;
    const int du = 2 * u - (bodyLeft + 2 * s.width);
    if (du * du * b * b + dv * dv * a * a <= a * a * b * b) return true;
    if (u > 2 * tail + 2) return false;
    // The tail narrows from 4/5 of the height at the left edge to nothing at the body, with a fork
    // cut into its middle on the bigger sprites.
    const int reach = 2 * tail + 2 - u;
    if (dv * (2 * tail + 2) * 5 > reach * s.height * 4) return false;
    return !(s.width >= 15 && u < tail && dv * 2 < tail - u);
}

constexpr Pixels Draw(const Shape& s)
{
    Pixels pixels{};
    for (uint8_t& p : pixels) p = T;
    for (int y = 0; y < s.height; ++y) {
        for (int x = 0; x < s.width; ++x) {
            if (!Inside(s, x, y)) continue;
            const bool edge = !Inside(s, x - 1, y) || !Inside(s, x + 1, y) || !Inside(s, x, y - 1) ||
                              !Inside(s, x, y + 1);
            pixels[y * s.width + x] = edge ? Black : 2 * y + 1 > s.height ? White : Grey;
        }
    }
    const int eyeX = s.width - 1 - s.width / 6 - 1;
    const int eyeY = (s.height - 1) / 2 - s.height / 7;
    if (s.height >= 13) {
        for (int dy = -1; dy <= 1; ++dy)
            for (int dx = -1; dx <= 1; ++dx) pixels[(eyeY + dy) * s.width + eyeX + dx] = White;
    }
    pixels[eyeY * s.width + eyeX] = Black;
    return pixels;
}

constexpr Shape Shapes[FishSpriteCount] = {{8, 5}, {11, 7}, {15, 9}, {21, 13}, {29, 17}, {35, 21}};

constinit Pixels fish0 = Draw(Shapes[0]);
constinit Pixels fish1 = Draw(Shapes[1]);
constinit Pixels fish2 = Draw(Shapes[2]);
constinit Pixels fish3 = Draw(Shapes[3]);
constinit Pixels fish4 = Draw(Shapes[4]);
constinit Pixels fish5 = Draw(Shapes[5]);

constexpr Point SizeOf(int i) { return Point(static_cast<int16_t>(Shapes[i].width), static_cast<int16_t>(Shapes[i].height)); }

Bitmap bitmap0(SizeOf(0), fish0.data());
Bitmap bitmap1(SizeOf(1), fish1.data());
Bitmap bitmap2(SizeOf(2), fish2.data());
Bitmap bitmap3(SizeOf(3), fish3.data());
Bitmap bitmap4(SizeOf(4), fish4.data());
Bitmap bitmap5(SizeOf(5), fish5.data());

}  // namespace

const FishSprite FishSprites[FishSpriteCount] = {
    {bitmap0, 0, 3}, {bitmap1, 1, 3}, {bitmap2, 2, 4}, {bitmap3, 3, 5}, {bitmap4, 4, 6}, {bitmap5, 5, 6},
};
