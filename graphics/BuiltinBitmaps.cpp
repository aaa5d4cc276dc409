// The built-in images as data: the patterns, the slider mark and the framed and solid shapes are
// written out row by row; the arrows are computed from the span each row colours, and the left
// pointers are the right ones mirrored. The blocks are not const because a Bitmap hands out its
// bytes as writable; they are constinit so that they hold their pixels before any code runs.
#include "graphics/BuiltinBitmaps.h"

#include <algorithm>
#include <array>

namespace {

// Colour codes written as the single letters the rows are drawn with.
constexpr uint8_t T = 255;  // transparent
// The rows below use T for the transparent code, F for white and plain digits for the other
// values, so each table reads as a picture.
constexpr uint8_t F = 15;   // white

// Images are stored row by row: pixel (c, r) is element r * Width + c.
template <int Width, int Height>
using Pixels = std::array<uint8_t, Width * Height>;

enum class ArrowDirection { Up, Down, Right, Left };

// An arrow head of colour on colour number 0 (transparent): each row is coloured from its first
// to its last column.
template <int Width, int Height>
constexpr Pixels<Width, Height> Arrow(ArrowDirection direction, uint8_t colour)
{
    // Zero-initialised, so every column outside a row's span stays colour 0, which is transparent.
    Pixels<Width, Height> pixels{};
    // The spans have their point or widest row at column 4 or row 4, so they fit only the 9 x 5
    // and 5 x 9 sizes used below. For example, Up on 9 x 5 colours column 4 in row 0 and columns
    // 0..8 in row 4, and Right on 5 x 9 colours columns 0..4 in row 4 and column 0 in rows 0 and
    // 8.
    for (int r = 0; r < Height; ++r) {
        int first = 0;
        int last = 0;
        switch (direction) {
        case ArrowDirection::Up:
            first = 4 - r;
            last = 4 + r;
            break;
        case ArrowDirection::Down:
            first = r;
            last = 8 - r;
            break;
        case ArrowDirection::Right:
            first = 0;
            last = std::min(r, 8 - r);
            break;
        case ArrowDirection::Left:
            first = 4 - std::min(r, 8 - r);
            last = 4;
            break;
        }
        for (int c = first; c <= last; ++c) pixels[r * Width + c] = colour;
    }
    return pixels;
}

// The 8 x 8 image with every row reversed left to right.
constexpr Pixels<8, 8> Mirrored(const Pixels<8, 8>& pixels)
{
    // Column c of the result takes column 7 - c of the source, so the right pointers' tip at
    // column 6 ends up at column 1.
    Pixels<8, 8> mirrored{};
    for (int r = 0; r < 8; ++r) {
        for (int c = 0; c < 8; ++c) mirrored[r * 8 + c] = pixels[r * 8 + 7 - c];
    }
    return mirrored;
}

// These two are constexpr rather than constinit because no Bitmap points at them; they are only
// the sources that the writable pointer blocks are copied and mirrored from.
constexpr Pixels<8, 8> PointerRightFramed = {
    0, 0, T, T, T, T, T, T,
    0, F, 0, 0, T, T, T, T,
    0, F, F, F, 0, 0, T, T,
    0, F, F, F, F, F, 0, T,
    0, F, F, F, F, F, 0, T,
    0, F, F, F, 0, 0, T, T,
    0, F, 0, 0, T, T, T, T,
    0, 0, T, T, T, T, T, T,
};

constexpr Pixels<8, 8> PointerRightSolid = {
    0, 0, T, T, T, T, T, T,
    0, 0, 0, 0, T, T, T, T,
    0, 0, 0, 0, 0, 0, T, T,
    0, 0, 0, 0, 0, 0, 0, T,
    0, 0, 0, 0, 0, 0, 0, T,
    0, 0, 0, 0, 0, 0, T, T,
    0, 0, 0, 0, T, T, T, T,
    0, 0, T, T, T, T, T, T,
};

// Fill patterns are source images, so their values are colour numbers of the selected scheme.
constinit Pixels<2, 2> fillPatternA = {
    1, 3,
    3, 1,
};

constinit Pixels<4, 4> fillPatternB = {
    2, 3, 3, 3,
    3, 2, 3, 2,
    3, 3, 2, 3,
    3, 2, 3, 2,
};

// constinit makes Arrow run at compile time, so these blocks already hold their pixels when the
// Bitmaps below are constructed.
constinit Pixels<9, 5> arrowUp = Arrow<9, 5>(ArrowDirection::Up, 7);
constinit Pixels<9, 5> arrowDown = Arrow<9, 5>(ArrowDirection::Down, 7);
constinit Pixels<5, 9> arrowRight = Arrow<5, 9>(ArrowDirection::Right, 7);
constinit Pixels<5, 9> arrowLeft = Arrow<5, 9>(ArrowDirection::Left, 7);
// These have the same shape as arrowRight, drawn in colour 9 and colour 13 instead of 7.
constinit Pixels<5, 9> arrowRightColour9 = Arrow<5, 9>(ArrowDirection::Right, 9);
constinit Pixels<5, 9> arrowRightColour13 = Arrow<5, 9>(ArrowDirection::Right, 13);

// The slider mark is a source image, so its 0 values in rows 0 and 2 are transparent gaps.
constinit Pixels<7, 3> sliderMark = {
    8, 8, 8, 0, 8, 8, 8,
    8, 7, 7, 7, 7, 7, 8,
    8, 8, 8, 0, 8, 8, 8,
};

// Colour-code images use 0 for black, 7 for light grey, F for white and T for transparent, which
// gives a framed disc on a transparent corner.
constinit Pixels<8, 8> roundButtonFramed = {
    T, T, 0, 0, 0, 0, T, T,
    T, 0, 7, 7, 7, 7, 0, T,
    0, 7, F, F, F, F, 7, 0,
    0, 7, F, F, F, F, 7, 0,
    0, 7, F, F, F, F, 7, 0,
    0, 7, F, F, F, F, 7, 0,
    T, 0, 7, 7, 7, 7, 0, T,
    T, T, 0, 0, 0, 0, T, T,
};

constinit Pixels<8, 8> roundButtonSolid = {
    T, T, 0, 0, 0, 0, T, T,
    T, 0, 0, 0, 0, 0, 0, T,
    0, 0, 0, 0, 0, 0, 0, 0,
    0, 0, 0, 0, 0, 0, 0, 0,
    0, 0, 0, 0, 0, 0, 0, 0,
    0, 0, 0, 0, 0, 0, 0, 0,
    T, 0, 0, 0, 0, 0, 0, T,
    T, T, 0, 0, 0, 0, T, T,
};

constinit Pixels<8, 8> pointerRightFramed = PointerRightFramed;
constinit Pixels<8, 8> pointerRightSolid = PointerRightSolid;
constinit Pixels<8, 8> pointerLeftFramed = Mirrored(PointerRightFramed);
constinit Pixels<8, 8> pointerLeftSolid = Mirrored(PointerRightSolid);

// Each Point must give the (width, height) of its block's template, because the Bitmap reads width
// x height bytes from the block without a check.
Bitmap fillPatternABitmap(Point(2, 2), fillPatternA.data());
Bitmap fillPatternBBitmap(Point(4, 4), fillPatternB.data());
Bitmap arrowUpBitmap(Point(9, 5), arrowUp.data());
Bitmap arrowDownBitmap(Point(9, 5), arrowDown.data());
Bitmap arrowRightBitmap(Point(5, 9), arrowRight.data());
Bitmap arrowLeftBitmap(Point(5, 9), arrowLeft.data());
Bitmap arrowRightColour9Bitmap(Point(5, 9), arrowRightColour9.data());
Bitmap arrowRightColour13Bitmap(Point(5, 9), arrowRightColour13.data());
Bitmap sliderMarkBitmap(Point(7, 3), sliderMark.data());
Bitmap roundButtonFramedBitmap(Point(8, 8), roundButtonFramed.data());
Bitmap roundButtonSolidBitmap(Point(8, 8), roundButtonSolid.data());
Bitmap pointerRightFramedBitmap(Point(8, 8), pointerRightFramed.data());
Bitmap pointerRightSolidBitmap(Point(8, 8), pointerRightSolid.data());
Bitmap pointerLeftFramedBitmap(Point(8, 8), pointerLeftFramed.data());
Bitmap pointerLeftSolidBitmap(Point(8, 8), pointerLeftSolid.data());

// The centre is found with truncating division: 9 x 5 gives (4, 2), 5 x 9 gives (2, 4), 7 x 3
// gives (3, 1) and 2 x 2 gives (1, 1).
constexpr Point SourceHotSpot(int width, int height)
{
    return Point(static_cast<int16_t>(width / 2), static_cast<int16_t>(height / 2));
}

// Every colour-code image is 8 x 8, so one fixed hot spot serves all six.
constexpr Point ColourCodeHotSpot(4, 4);

constexpr BuiltinBitmapKind Source = BuiltinBitmapKind::SourceImage;
constexpr BuiltinBitmapKind Codes = BuiltinBitmapKind::ColourCodes;

}  // namespace

// Entries follow the header's order, with the nine source images first. Each entry's bitmap field
// is a reference to one of the static Bitmaps above, so nothing is copied.
const BuiltinBitmap BuiltinBitmaps[BuiltinBitmapCount] = {
    {IconFillPatternA, Source, SourceHotSpot(2, 2), fillPatternABitmap},
    {IconFillPatternB, Source, SourceHotSpot(4, 4), fillPatternBBitmap},
    {IconArrowUp, Source, SourceHotSpot(9, 5), arrowUpBitmap},
    {IconArrowDown, Source, SourceHotSpot(9, 5), arrowDownBitmap},
    {IconArrowRight, Source, SourceHotSpot(5, 9), arrowRightBitmap},
    {IconArrowLeft, Source, SourceHotSpot(5, 9), arrowLeftBitmap},
    {IconArrowRightColour9, Source, SourceHotSpot(5, 9), arrowRightColour9Bitmap},
    {IconArrowRightColour13, Source, SourceHotSpot(5, 9), arrowRightColour13Bitmap},
    {IconSliderMark, Source, SourceHotSpot(7, 3), sliderMarkBitmap},
    {IconRoundButtonFramed, Codes, ColourCodeHotSpot, roundButtonFramedBitmap},
    {IconRoundButtonSolid, Codes, ColourCodeHotSpot, roundButtonSolidBitmap},
    {IconPointerRightFramed, Codes, ColourCodeHotSpot, pointerRightFramedBitmap},
    {IconPointerRightSolid, Codes, ColourCodeHotSpot, pointerRightSolidBitmap},
    {IconPointerLeftFramed, Codes, ColourCodeHotSpot, pointerLeftFramedBitmap},
    {IconPointerLeftSolid, Codes, ColourCodeHotSpot, pointerLeftSolidBitmap},
};
