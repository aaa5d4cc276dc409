// Surface: the drawing handle every screen, view, control and chart image draws through.
//
// A Surface holds a SharedHandle to a Canvas and a counted reference to that Canvas, resolved
// from the handle when it is attached, and forwards each drawing call to the Canvas. A Surface
// without a Canvas (never attached, attached to an empty handle, or to a handle whose object is
// no Canvas) accepts every call and draws nothing. Surfaces live on the heap and are shared
// through SurfaceRef; the Canvas reference keeps the canvas alive as long as the Surface, even
// when the owner of the handle lets it go.
//
// Drawing takes no lock: one task draws a surface at a time. Only the two copies lock, and the
// Canvas copy operations take the destination's lock, then the source's, themselves; a copy
// onto the same canvas takes the same recursive kernel mutex twice. Attach and GetHandle take
// the kernel lock (handle use counts); GetSize and Flush take the resource server's lock.
#pragma once

#include <cstdint>

#include "graphics/Bitmap.h"
#include "graphics/Canvas.h"
#include "graphics/CanvasState.h"
#include "runtime/CountedObject.h"
#include "runtime/Point.h"
#include "runtime/TextString.h"
#include "services/SharedHandle.h"

// GetSize of a Surface that has no handle.
constexpr int SurfaceNoHandle = 2;

class SurfaceBase : public CountedObject {
public:
    ~SurfaceBase() override = default;
};

class Surface : public SurfaceBase {
public:
    Surface() = default;
    // The Canvas reference goes first, then the handle (member order).
    ~Surface() override = default;

    // Copies handle and resolves its object into the Canvas reference; an empty handle or one
    // whose object is no Canvas leaves the Surface without a Canvas. Task only (the release of
    // the old handle may run its last-handle operation).
    void Attach(const SharedHandle& handle);
    SharedHandle GetHandle() const { return handle_; }
    // SurfaceNoHandle without a handle; otherwise GraphicsGetSurfaceSize: GraphicsDone and the
    // canvas size, or GraphicsRefused and {0, 0} when the handle has no Canvas. May switch tasks.
    int GetSize(Point& size) const;
    // Nothing without a handle; otherwise GraphicsFlushSurface. May switch tasks.
    void Flush();

    // Drawing: each does nothing without a Canvas.
    void DrawText(int x, int y, const TextString& text, int flags, int mode);
    void DrawTextInBox(Point position, const TextString& text, int flags, int first, int last, int above, int below);
    void DrawTextWrapped(Point position, const TextString& text);
    // Clipped.
    void PutPixel(int x, int y);
    void DrawLine(int x0, int y0, int x1, int y1, int style, bool clip);
    // The spans, not clipped (cut only to the canvas).
    void DrawVerticalLine(int x, int y0, int y1);
    void DrawHorizontalLine(int x0, int y, int x1);
    void DrawBarRow(int x0, int y, int xSplit, int x1);
    void DrawFramedBox(int left, int top, int right, int bottom, int style);
    void DrawCircle(int cx, int cy, int radius, int mode);
    void DrawTriangle(Point p0, Point p1, Point p2, int mode, int angle, Point centre, int scale);
    void DrawIcon(int x, int y, int id, bool anchor, bool halo);
    void DrawIconWrapped(Point position, int id);
    // Nothing for a null bitmap.
    void DrawBitmap(int x, int y, const BitmapRef& bitmap, bool transparency);
    void DrawRunLengthImage(int x, int y, const uint8_t* data, int n, const uint8_t* table, int tableSpan);
    // Copies from the Canvas of source; nothing, and no lock taken, when either surface has no
    // Canvas. Task only; may switch tasks (while another task holds either canvas's lock).
    void CopyFrom(Point size, const SharedHandle& source, Point from, Point to, bool mapped);
    void CopyTiledFrom(Point to, Point size, const SharedHandle& source, Point from, int shift);
    void Scroll(Point topLeft, Point bottomRight, Point offset);
    // Only top, bottom, the numerator and the denominator are used: whole rows are moved.
    void StretchRow(int left, int top, int right, int bottom, int unused1, int unused2, int numerator,
                    int denominator);

    // State.
    void SetColourCode(int role, int code);
    // Looks the colour up in the selected scheme; takes the resource lock, may switch tasks.
    void SetColour(int role, int colour);
    // Font n of the font table; an empty slot or a number outside 0..30 leaves the font.
    void SetFont(int n);
    // Image row n of the resource server; a number outside 0..99 leaves the icon set.
    void SetIconSet(int n);
    void SetClip(ClipRect rect);
    // Entry n of the icon set becomes the fill pattern.
    void SetPattern(int n);

private:
    SharedHandle handle_;
    CanvasRef canvas_;
};

// Released through the virtual destructor (DestroyObject).
using SurfaceRef = CountedRef<Surface, DestroyObject>;
