// Canvas: the 4-bit drawing target behind a Surface, with its lock, mask plane and drawing state.
//
// Canvas.cpp makes the canvas by memory kind and holds the state operations and the pixel
// primitives; CanvasDrawing.cpp the spans, lines, bar rows, triangles and circles;
// CanvasBoxes.cpp the framed boxes; CanvasImages.cpp icons, bitmaps, the run-length image and the
// block copies. Every writer ends in a few fast paths that stay inside the pixel buffer, whatever
// coordinates they are given: the clipped operations cut to the clip rectangle, and the ones that
// draw without clipping (spans, style-0 lines, box styles, bitmaps, the run-length image,
// pattern rows) are cut to the canvas bounds, so off-canvas pixels are dropped rather than
// written beside the buffer. A canvas without pixels accepts every call and draws nothing.
// Drawing takes no lock (one task draws a canvas at a time); the copies between canvases take
// the destination's lock, then the source's. An operation that changes a colour role for its own
// use puts it back before it returns. The mask plane is allocated and accounted but never drawn.
#pragma once

#include <cstdint>

#include "graphics/CanvasState.h"
#include "graphics/DrawingConstants.h"
#include "graphics/ImageRow.h"
#include "graphics/PixelBuffer.h"
#include "graphics/PixelCopy.h"
#include "runtime/SharedObject.h"
#include "kernel/Mutex.h"
#include "runtime/CountedBlock.h"
#include "runtime/Point.h"
#include "runtime/TextString.h"

// Memory kinds of a canvas; any other kind allocates its own pixels like the host buffer.
constexpr int CanvasMemoryHost = 1;
constexpr int CanvasMemoryFrameBuffer = 3;
constexpr int CanvasMemoryDisplay = 4;

class Canvas : public SharedObject {
public:
    // Pixels by memory kind: 1 and others allocate their own; 3 borrows the frame buffer and sets
    // its in-use flag; 4 draws straight into the display's pixel memory. A kind-3 or kind-4 canvas
    // whose rows would not fit in 51,200 bytes gets no pixels. Takes the pixel mutex.
    Canvas(Point size, uint8_t maskFlag, int memoryKind);
    ~Canvas() override;

    // False when there are no pixels, or the mask flag is set and the plane could not be had.
    bool IsValid() const;
    Point GetSize() const { return pixels_.GetSize(); }
    int16_t Width() const { return pixels_.Width(); }
    int16_t Height() const { return pixels_.Height(); }
    const PixelBuffer& Pixels() const { return pixels_; }
    Mutex& Lock() { return lock_; }
    int AccountedBytes() const { return accountedBytes_; }
    bool BorrowsFrameBuffer() const { return borrowedFrameBytes_ > 0; }
    bool HasMaskPlane() const { return mask_.Get() != nullptr; }
    int MaskWordsPerRow() const { return maskWordsPerRow_; }
    const CanvasState& State() const { return state_; }
    uint8_t RoleLevel(int role) const { return state_.roles[role]; }
    // The nibble address of pixel (x, y) (no check).
    NibbleAddress PixelAddress(int x, int y) const;
    // The pixel at (x, y), which must lie inside the canvas.
    uint8_t PixelAt(int x, int y) const { return pixels_.PixelAt(x, y); }

    // State. A role outside 0..16 is ignored.
    void SetColourCode(int role, int code);
    // Looks the colour up in the selected scheme under the resource lock; may switch tasks.
    void SetColour(int role, int colour);
    // The font module resolves the font number; null leaves the font.
    void SetFont(const Font* font);
    // The resource server resolves the image row; null leaves the icon set.
    void SetIconSet(const ImageRow* row);
    // Entry n of the icon set becomes the fill pattern (n above the entry count means entry 0);
    // takes the pixel mutex.
    void SetPattern(int n);
    // Sorts the corners and cuts the rectangle to the canvas.
    void SetClip(ClipRect rect);
    // Hands the pixels to the display as a 320 x 320 frame. Refused (false) for a canvas smaller
    // than 320 x 320, whose bytes could not fill a frame; false also when the frame was dropped
    // (no display sink, or no display yet).
    bool Flush();

    // Pixel primitives, all in role 0 unless said.
    void PutPixel(int x, int y);
    void PutPixelClipped(int x, int y);
    // The pattern's byte at (x, y) tiled; a byte of exactly 1 leaves the pixel, otherwise the
    // destination takes the byte's nibble at its own parity.
    void PutPatternPixel(int x, int y);
    void PutDot(int x, int y);
    void PlotCirclePoints(int dx, int dy, int cx, int cy);
    void PlotThickCirclePoints(int dx, int dy, int cx, int cy);
    void FillDiscSpans(int dx, int dy, int cx, int cy);
    // The spans from the clip's left edge to the disc and from the disc to the right edge; a span
    // whose disc end lies beyond its clip edge is left out.
    void FillOutsideSpans(int dx, int dy, int cx, int cy);
    // Cuts the line to the clip rectangle in place; 1 when something is left, else 0. A line lying
    // exactly on an edge of the clip rectangle is dropped.
    int ClipLine(int& x0, int& y0, int& x1, int& y1) const;

    // Spans and lines.
    void DrawVerticalSpan(int x, int y0, int y1);
    void DrawHorizontalSpan(int x0, int y, int x1);
    void DrawHorizontalLine(int x0, int y, int x1);
    void DrawVerticalLine(int x, int y0, int y1);
    void FillRectWithLevel(int x0, int y0, int x1, int y1, uint8_t level);
    bool RectIntersectsClip(int x0, int y0, int x1, int y1) const;
    // Role 0 from x0 to xSplit when x0 < xSplit, then role 5 from xSplit to x1.
    void DrawBarRow(int x0, int y, int xSplit, int x1);
    // Styles 0..4; any other style draws style 0. Without clipping the caller keeps the line on
    // the canvas; pixels off it are dropped.
    void DrawLine(int x0, int y0, int x1, int y1, int style, bool clip);
    // Rotated by angle degrees and multiplied by scale (a plain factor: 1 keeps the size) about
    // the origin, then moved by centre, unless scale is 0. Modes: TriangleOutline ... TriangleHighlight.
    void DrawTriangle(const Point (&points)[3], int mode, int angle, Point centre, int scale);
    // BoxStyle 0..25; the box's own spans are cut to the box and to the canvas.
    void FramedBox(int left, int top, int right, int bottom, int style);
    // Modes CircleOutline ... CircleOutsideFilled.
    void DrawCircle(int cx, int cy, int radius, int mode);

    // Images. Icons come from the icon set: an id below 10000 is a column, from 10000 up an alias.
    void DrawIcon(int x, int y, int id, bool anchor, bool halo);
    void DrawIconWrapped(Point position, int id);
    void DrawPackedImage(int x, int y, const PixelBuffer& image, uint8_t colour);
    // Codes through the LevelMap; with transparency 255 leaves the pixel and 254 draws role 0.
    void DrawBitmap(int x, int y, const Bitmap& bitmap, bool transparency);
    void PatternRow(int x0, int y, int x1);
    // The flasher dial: n rows of n bytes mirrored about column x and the row boundary at y;
    // table holds tableSpan + 1 colour codes (an index outside them draws nothing).
    void DrawRunLengthImage(int x, int y, const uint8_t* data, int n, const uint8_t* table, int tableSpan);

    // Text, in the canvas's font (CanvasText.cpp). Nothing without a font or for an empty text.
    // Every glyph is cut to the clip rectangle, and a line break whose next line starts below the
    // clip ends the text. Mode 0 draws along the row from the top-left corner (x, y), placed by
    // the position flags; any other mode draws the text turned a quarter turn left, its first
    // character starting at (x, y) and the run going up, the tops of the letters facing left
    // (0x001 centres the run's length on y, 0x002 the text's height on x). The passes: two-tone
    // (0x400) draws the outline in role 2 first unless role 2 is transparent; the shadow (0x020
    // without 0x004) draws at (x + 1, y + 1) in role 4, then the text in role 3; otherwise the
    // body is role 1 or, with 0x004, the role of the role-colour mode. Changes no role.
    void DrawText(int x, int y, int flags, int mode, const TextString& text);
    // One pass of the renderer: the body in the given level, placed by the position flags.
    void DrawTextInColour(int x, int y, int flags, int mode, const TextString& text, uint8_t level);
    // The text along the row with the characters first..last in the role-colour mode's role on a
    // highlight in role 11 (13 with 0x010) that runs the text's height and above and below rows
    // more; the rest in role 1. first and last are bounded to the text, and a range with nothing
    // left in it highlights nothing. Stops at the first character beyond the clip's right edge.
    // The highlight is filled in role 5, which is put back afterwards.
    void DrawTextInBox(int x, int y, int first, int last, const TextString& text, int flags, int above, int below);
    // The text on a ring-buffer canvas, outline pass in role 2 and body pass in role 1, each glyph
    // wrapping around the canvas edges; no clip rectangle applies and line breaks take no room.
    void DrawTextWrapped(int x, int y, const TextString& text);

    // Copies between canvases; each takes this canvas's lock, then the source's.
    // The source rectangle at (sx, sy) to (dx, dy), cut to the clip rectangle; the parts of the
    // requested rectangle that lie outside the source are filled with role 5. With mapped, source
    // values 1 are transparent and 2 and 3 draw roles 0 and 5.
    void CopyFrom(int width, int height, Canvas& source, int sx, int sy, int dx, int dy, bool mapped);
    // Copies width x height pixels to (dx, dy) from every 2^shift-th row of the source from
    // (sx, sy), both positions wrapping around their canvas (ring-buffer chart images). The
    // height is cut to the rows the source holds at that step, the width to the source's width.
    void CopyTiledFrom(int dx, int dy, int width, int height, Canvas& source, int sx, int sy, int shift);
    // Copies width x height pixels from src (stride in nibbles) to (dx, dy), wrapping around the
    // edges of this canvas. The caller keeps the source inside its buffer.
    void BlitWrapped(int dx, int dy, int width, int height, NibbleAddress src, int srcStride);
    // Moves the rectangle by (ox, oy), cut to the canvas; the uncovered area keeps its pixels.
    void Scroll(int left, int top, int right, int bottom, int ox, int oy);
    // Shrinks (c > d) or grows (c < d) rows firstRow..lastRow by c / d, whole rows at a time.
    void StretchRows(int firstRow, int lastRow, int c, int d);

private:
    friend struct LinePlotContext;

    bool InCanvas(int x, int y) const;
    bool InClip(int x, int y) const;
    // The single-pixel writer of the canvas.
    void WritePixel(int x, int y, uint8_t level);
    // A row from x0 to x1 in level, cut to the canvas.
    void FillSpan(int x0, int y, int x1, uint8_t level);
    void FillColumn(int x, int y0, int y1, uint8_t level);
    // Columns x and x + 1 from y0 to y1 in left and right, cut to the canvas rows; x must be even
    // and both columns inside the canvas, so each row is one whole byte.
    void FillColumnPair(int x, int y0, int y1, uint8_t left, uint8_t right);
    // FillSpan cut to the clip rectangle.
    void FillClippedSpan(int x0, int y, int x1, uint8_t level);
    // The rows of a rectangle, cut to the canvas.
    void FillRect(int x0, int y0, int x1, int y1, uint8_t level);
    // Draws image through map at (x, y), cut to the clip rectangle.
    void DrawImageClipped(int x, int y, const PixelBuffer& image, const NibbleMap& map);
    void FillTriangle(const Point (&p)[3]);
    void HighlightTriangle(const Point (&p)[3]);
    void WalkCircle(int cx, int cy, int radius, int mode);
    void TilePattern(int left, int top, int right, int bottom);
    void CopyRow(int dstRow, int srcRow);

    PixelBuffer pixels_;
    Mutex lock_;
    int accountedBytes_ = 0;
    int borrowedFrameBytes_ = 0;
    uint8_t maskFlag_ = 0;
    DwordArrayRef mask_;
    int maskWordsPerRow_ = 0;
    CanvasState state_;
};

inline void DestroyCanvas(void* p) { DestroyCounted<Canvas>(p); }

using CanvasRef = CountedRef<Canvas, DestroyCanvas>;
