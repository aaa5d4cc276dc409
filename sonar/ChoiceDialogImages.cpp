// The dialog icons, drawn by constexpr code: each is an outlined shape (a circle or a diamond with
// a black edge, a light grey inner edge and a white face) with a black sign stamped on it from a
// small picture written out row by row. The shapes are measured in half pixels from the icon's
// centre pixel (15, 15), so that their edges are symmetric about it. The blocks are not const
// because a Bitmap hands out its bytes as writable.
#include "sonar/ChoiceDialogImages.h"

#include <array>
#include <string_view>

namespace {

constexpr int Side = ChoiceDialogImageSide;

constexpr uint8_t T = 255;  // transparent
constexpr uint8_t Black = 0;
constexpr uint8_t Grey = 7;
constexpr uint8_t White = 15;

using Pixels = std::array<uint8_t, Side * Side>;

// Twice the distance of a pixel from the centre pixel along one axis.
constexpr int Half(int pixel) { return 2 * pixel - (Side - 1); }

// The face, inner edge and outer edge of a shape: a pixel whose measure m (in half pixels) is at
// most face is white, at most inner grey, at most outer black, and beyond that transparent.
struct Edges {
    int face;
    int inner;
    int outer;
};

enum class Shape { Circle, Diamond };

constexpr uint8_t ShapeCode(int measure, const Edges& edges)
{
    if (measure <= edges.face) return White;
    if (measure <= edges.inner) return Grey;
    if (measure <= edges.outer) return Black;
    return T;
}

// A circle is measured by its squared radius, a diamond by the sum of the two distances.
constexpr Pixels DrawShape(Shape shape, const Edges& edges)
{
    Pixels pixels{};
    for (int y = 0; y < Side; ++y) {
        for (int x = 0; x < Side; ++x) {
            const int u = Half(x);
            const int v = Half(y);
            const int measure = shape == Shape::Circle ? u * u + v * v : (u < 0 ? -u : u) + (v < 0 ? -v : v);
            pixels[y * Side + x] = ShapeCode(measure, edges);
        }
    }
    return pixels;
}

// Stamps a sign: '#' becomes black, every other character leaves the pixel as it is. The rows
// are placed with their first character at (left, top).
template <size_t Rows>
constexpr void Stamp(Pixels& pixels, int left, int top, const std::array<std::string_view, Rows>& sign)
{
    for (size_t r = 0; r < Rows; ++r) {
        for (size_t c = 0; c < sign[r].size(); ++c) {
            if (sign[r][c] == '#') pixels[(top + static_cast<int>(r)) * Side + left + static_cast<int>(c)] = Black;
        }
    }
}

// Outer edges 15.5 pixels out, so the shapes fill the icon; two pixels of black, one of grey.
constexpr Edges CircleEdges{25 * 25, 27 * 27, 31 * 31};
constexpr Edges DiamondEdges{23, 25, 31};
// The stop sign's ring is broad: five pixels of black inside a grey line.
constexpr Edges StopEdges{19 * 19, 21 * 21 - 1, 31 * 31};

constexpr std::array<std::string_view, 15> ExclamationMark = {
    ".###.",  //
    "#####",  //
    "#####",  //
    "#####",  //
    ".###.",  //
    ".###.",  //
    ".###.",  //
    ".###.",  //
    "..#..",  //
    "..#..",  //
    ".....",  //
    ".....",  //
    ".###.",  //
    ".###.",  //
    ".###.",  //
};

constexpr std::array<std::string_view, 18> LetterI = {
    "..###..",  //
    ".#####.",  //
    "..###..",  //
    ".......",  //
    ".......",  //
    "#####..",  //
    "#####..",  //
    "..###..",  //
    "..###..",  //
    "..###..",  //
    "..###..",  //
    "..###..",  //
    "..###..",  //
    "..###..",  //
    "..###..",  //
    "..###..",  //
    "#######",  //
    "#######",  //
};

constexpr std::array<std::string_view, 17> QuestionMark = {
    "...#####...",  //
    ".#########.",  //
    "####...####",  //
    "###.....###",  //
    "###.....###",  //
    "........###",  //
    ".......####",  //
    "......####.",  //
    ".....####..",  //
    "....####...",  //
    "....###....",  //
    "....###....",  //
    "...........",  //
    "...........",  //
    "....###....",  //
    "....###....",  //
    "....###....",  //
};

constexpr Pixels Warning()
{
    Pixels pixels = DrawShape(Shape::Diamond, DiamondEdges);
    Stamp(pixels, 13, 7, ExclamationMark);
    return pixels;
}

constexpr Pixels Information()
{
    Pixels pixels = DrawShape(Shape::Circle, CircleEdges);
    Stamp(pixels, 12, 6, LetterI);
    return pixels;
}

// The bar runs from the top left to the bottom right across the face and the grey line, 2.5
// pixels either side of the diagonal.
constexpr Pixels Stop()
{
    Pixels pixels = DrawShape(Shape::Circle, StopEdges);
    for (int y = 0; y < Side; ++y) {
        for (int x = 0; x < Side; ++x) {
            const int across = Half(x) - Half(y);
            uint8_t& pixel = pixels[y * Side + x];
            if ((pixel == White || pixel == Grey) && across >= -5 && across <= 5) pixel = Black;
        }
    }
    return pixels;
}

constexpr Pixels Question()
{
    Pixels pixels = DrawShape(Shape::Circle, CircleEdges);
    Stamp(pixels, 10, 6, QuestionMark);
    return pixels;
}

constinit Pixels warningPixels = Warning();
constinit Pixels informationPixels = Information();
constinit Pixels stopPixels = Stop();
constinit Pixels questionPixels = Question();

constexpr Point ImageSize(Side, Side);

Bitmap warningBitmap(ImageSize, warningPixels.data());
Bitmap informationBitmap(ImageSize, informationPixels.data());
Bitmap stopBitmap(ImageSize, stopPixels.data());
Bitmap questionBitmap(ImageSize, questionPixels.data());

}  // namespace

const ChoiceDialogImage ChoiceDialogImages[ChoiceDialogImageCount] = {
    {ChoiceImageWarning, warningBitmap},
    {ChoiceImageInformation, informationBitmap},
    {ChoiceImageStop, stopBitmap},
    {ChoiceImageQuestion, questionBitmap},
};
