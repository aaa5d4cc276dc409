// Surface: binding to a canvas and forwarding the drawing calls.
#include "graphics/Surface.h"

#include "graphics/Font.h"
#include "graphics/GraphicsServer.h"

// The Canvas is resolved here once and kept, so the drawing calls below use canvas_ directly and
// never go back to the handle; attaching again replaces both members.
void Surface::Attach(const SharedHandle& handle)
{
    // handle_ is stored before the lookup, so CanvasOfHandle resolves the newly attached handle
    // rather than the previous one.
    handle_ = handle;
    canvas_ = CanvasOfHandle(handle_);
}

int Surface::GetSize(Point& size) const
{
    // Only the handle is tested, not the Canvas, so a handle whose object is no Canvas still
    // reaches GraphicsGetSurfaceSize, which reports the refusal itself.
    if (handle_.IsEmpty()) return SurfaceNoHandle;
    return GraphicsGetSurfaceSize(handle_, size);
}

void Surface::Flush()
{
    // Like GetSize, this tests only the handle, so a handle without a Canvas is still passed on to
    // be flushed.
    if (!handle_.IsEmpty()) GraphicsFlushSurface(handle_);
}

void Surface::DrawText(int x, int y, const TextString& text, int flags, int mode)
{
    if (canvas_) canvas_->DrawText(x, y, flags, mode, text);
}

void Surface::DrawTextInBox(Point position, const TextString& text, int flags, int first, int last, int above,
                            int below)
{
    // The arguments are reordered for the Canvas: first and last come before the text, and flags,
    // above and below follow it.
    if (canvas_) canvas_->DrawTextInBox(position.x, position.y, first, last, text, flags, above, below);
}

void Surface::DrawTextWrapped(Point position, const TextString& text)
{
    if (canvas_) canvas_->DrawTextWrapped(position.x, position.y, text);
}

void Surface::PutPixel(int x, int y)
{
    if (canvas_) canvas_->PutPixelClipped(x, y);
}

void Surface::DrawLine(int x0, int y0, int x1, int y1, int style, bool clip)
{
    if (canvas_) canvas_->DrawLine(x0, y0, x1, y1, style, clip);
}

void Surface::DrawVerticalLine(int x, int y0, int y1)
{
    if (canvas_) canvas_->DrawVerticalSpan(x, y0, y1);
}

void Surface::DrawHorizontalLine(int x0, int y, int x1)
{
    if (canvas_) canvas_->DrawHorizontalSpan(x0, y, x1);
}

void Surface::DrawBarRow(int x0, int y, int xSplit, int x1)
{
    if (canvas_) canvas_->DrawBarRow(x0, y, xSplit, x1);
}

void Surface::DrawFramedBox(int left, int top, int right, int bottom, int style)
{
    if (canvas_) canvas_->FramedBox(left, top, right, bottom, style);
}

void Surface::DrawCircle(int cx, int cy, int radius, int mode)
{
    if (canvas_) canvas_->DrawCircle(cx, cy, radius, mode);
}

void Surface::DrawTriangle(Point p0, Point p1, Point p2, int mode, int angle, Point centre, int scale)
{
    // The three corners are gathered into a local array because the Canvas takes them together;
    // the array lives only for this call.
    const Point points[3] = {p0, p1, p2};
    if (canvas_) canvas_->DrawTriangle(points, mode, angle, centre, scale);
}

void Surface::DrawIcon(int x, int y, int id, bool anchor, bool halo)
{
    if (canvas_) canvas_->DrawIcon(x, y, id, anchor, halo);
}

void Surface::DrawIconWrapped(Point position, int id)
{
    if (canvas_) canvas_->DrawIconWrapped(position, id);
}

void Surface::DrawBitmap(int x, int y, const BitmapRef& bitmap, bool transparency)
{
    // The null check on the BitmapRef comes before the dereference, so the Canvas is only ever
    // handed a real bitmap.
    if (canvas_ && bitmap) canvas_->DrawBitmap(x, y, *bitmap, transparency);
}

void Surface::DrawRunLengthImage(int x, int y, const uint8_t* data, int n, const uint8_t* table, int tableSpan)
{
    if (canvas_) canvas_->DrawRunLengthImage(x, y, data, n, table, tableSpan);
}

void Surface::CopyFrom(Point size, const SharedHandle& source, Point from, Point to, bool mapped)
{
    if (!canvas_) return;
    // The source handle is resolved on every copy, and sourceCanvas holds that canvas only until
    // the copy returns; a source with no Canvas makes the call do nothing.
    CanvasRef sourceCanvas = CanvasOfHandle(source);
    if (sourceCanvas) canvas_->CopyFrom(size.x, size.y, *sourceCanvas, from.x, from.y, to.x, to.y, mapped);
}

void Surface::CopyTiledFrom(Point to, Point size, const SharedHandle& source, Point from, int shift)
{
    if (!canvas_) return;
    CanvasRef sourceCanvas = CanvasOfHandle(source);
    if (sourceCanvas) canvas_->CopyTiledFrom(to.x, to.y, size.x, size.y, *sourceCanvas, from.x, from.y, shift);
}

void Surface::Scroll(Point topLeft, Point bottomRight, Point offset)
{
    if (canvas_) canvas_->Scroll(topLeft.x, topLeft.y, bottomRight.x, bottomRight.y, offset.x, offset.y);
}

// The left and right edges and the two unnamed parameters are dropped; only the row range and the
// ratio reach StretchRows.
void Surface::StretchRow(int, int top, int, int bottom, int, int, int numerator, int denominator)
{
    if (canvas_) canvas_->StretchRows(top, bottom, numerator, denominator);
}

void Surface::SetColourCode(int role, int code)
{
    if (canvas_) canvas_->SetColourCode(role, code);
}

void Surface::SetColour(int role, int colour)
{
    if (canvas_) canvas_->SetColour(role, colour);
}

void Surface::SetFont(int n)
{
    // The font is looked up here, so the Canvas is given a font rather than a number.
    if (canvas_) canvas_->SetFont(FontByNumber(n));
}

void Surface::SetIconSet(int n)
{
    // The image row is fetched through the resource server's single instance here, so the Canvas
    // receives the row itself rather than an index.
    if (canvas_) canvas_->SetIconSet(GraphicsResourceServer::Instance().ImageRowAt(n));
}

void Surface::SetClip(ClipRect rect)
{
    if (canvas_) canvas_->SetClip(rect);
}

void Surface::SetPattern(int n)
{
    if (canvas_) canvas_->SetPattern(n);
}
