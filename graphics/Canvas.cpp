// Canvas construction by memory kind, the state operations, the pixel primitives, line clipping
// and the flush to the display.
//
// Construction accounts the canvas's pixel bytes in the total under the pixel mutex and
// destruction takes them off again. The frame buffer's in-use flag is set by every kind-3 canvas
// without testing it first and cleared by the destruction of any of them, as the resource server
// expects. Line clipping is integer only with truncating division, one end and one edge at a time.
#include "graphics/Canvas.h"

#include <cstdint>
#include <cstring>

#include "graphics/ColourScheme.h"
#include "graphics/FrameBuffer.h"

namespace {

// Accounted bytes of a canvas with pixels of its own.
int OwnPixelBytes(int width, int height, bool mask)
{
    int64_t bytes = static_cast<int64_t>(width) * height / 2;
    if (mask) bytes += static_cast<int64_t>(width + 31) * height / 32;
    return static_cast<int>(bytes);
}

bool FitsInFrame(Point size) { return static_cast<int64_t>(PixelRowBytes(size.x)) * size.y <= FrameBytes; }

// Where the line from the end being clipped (from, nearOther) to the other end (far, farOther)
// crosses the edge: the other coordinate, counted back from the far end with truncating division.
// Pixels x0..x1 (within the row) of row in level (0..15): a low nibble at an odd x0, the whole
// bytes, a high nibble at an even x1.
void FillRowPart(uint8_t* row, int x0, int x1, uint8_t level)
{
    if ((x0 & 1) != 0) {
        row[x0 >> 1] = static_cast<uint8_t>((row[x0 >> 1] & 0xF0) | level);
        ++x0;
    }
    if (x1 >= x0 && (x1 & 1) == 0) {
        row[x1 >> 1] = static_cast<uint8_t>((row[x1 >> 1] & 0x0F) | (level << 4));
        --x1;
    }
    if (x1 > x0) std::memset(row + (x0 >> 1), level * 0x11, static_cast<size_t>((x1 - x0 + 1) >> 1));
}

int Crossing(int64_t nearOther, int64_t farOther, int64_t from, int64_t far, int64_t edge)
{
    return static_cast<int>(farOther - (farOther - nearOther) * (far - edge) / (far - from));
}

}  // namespace

Canvas::Canvas(Point size, uint8_t maskFlag, int memoryKind) : maskFlag_(maskFlag)
{
    bool positive = size.x > 0 && size.y > 0;
    if (memoryKind == CanvasMemoryFrameBuffer) {
        if (positive && FitsInFrame(size)) {
            pixels_.Assign(size, FrameBufferBytes());
            MutexGuard guard(GraphicsPixelMutex());
            SetFrameBufferInUse(true);
            accountedBytes_ = FrameBytes;
            borrowedFrameBytes_ = FrameBytes;
        } else {
            pixels_.Assign(size, nullptr);
        }
    } else if (memoryKind == CanvasMemoryDisplay) {
        uint8_t* display = positive && FitsInFrame(size) ? DisplayFrameBits() : nullptr;
        pixels_.Assign(size, display);
    } else {
        // The host display offers no back buffer, so a host-buffer canvas has pixels of its own.
        pixels_.Resize(size.x, size.y);
        accountedBytes_ = OwnPixelBytes(size.x, size.y, maskFlag != 0);
    }
    state_.clip = ClipRect{0, 0, static_cast<int16_t>(size.x - 1), static_cast<int16_t>(size.y - 1)};
    if (maskFlag != 0 && positive) {
        maskWordsPerRow_ = (size.x + 31) / 32;
        int words = maskWordsPerRow_ * size.y;
        mask_ = NewBuffer<uint32_t>(words);
        if (mask_) std::memset(mask_.Get(), 0, static_cast<size_t>(words) * sizeof(uint32_t));
    }
    if ((maskFlag != 0 && !mask_) || !pixels_.HasPixels()) accountedBytes_ = 0;
    MutexGuard guard(GraphicsPixelMutex());
    AddPixelBytes(accountedBytes_);
}

Canvas::~Canvas()
{
    MutexGuard guard(GraphicsPixelMutex());
    if (borrowedFrameBytes_ > 0 && pixels_.Bytes() == FrameBufferBytes()) SetFrameBufferInUse(false);
    if (accountedBytes_ > 0) AddPixelBytes(-accountedBytes_);
}

bool Canvas::IsValid() const { return pixels_.HasPixels() && (maskFlag_ == 0 || mask_); }

NibbleAddress Canvas::PixelAddress(int x, int y) const
{
    return NibbleAddress{pixels_.Bytes(), y * pixels_.NibblesPerRow() + x};
}

void Canvas::SetColourCode(int role, int code)
{
    if (role < 0 || role >= ColourRoleCount) return;
    state_.roles[role] = LevelOfCode(code);
}

void Canvas::SetColour(int role, int colour)
{
    if (role < 0 || role >= ColourRoleCount) return;
    state_.roles[role] = LevelOfCode(SchemeColourCode(colour));
}

void Canvas::SetFont(const Font* font)
{
    if (font != nullptr) state_.font = font;
}

void Canvas::SetIconSet(const ImageRow* row)
{
    if (row != nullptr) state_.iconSet = row;
}

void Canvas::SetPattern(int n)
{
    const ImageRow* row = state_.iconSet;
    if (row == nullptr) return;
    MutexGuard guard(GraphicsPixelMutex());
    if (n > row->entryCount) n = 0;
    if (n < 0 || n >= row->entryCount || !row->entries) return;
    state_.pattern = row->Entry(n).packed;
}

void Canvas::SetClip(ClipRect rect)
{
    int left = rect.left < rect.right ? rect.left : rect.right;
    int right = rect.left < rect.right ? rect.right : rect.left;
    int top = rect.top < rect.bottom ? rect.top : rect.bottom;
    int bottom = rect.top < rect.bottom ? rect.bottom : rect.top;
    if (left < 0) left = 0;
    if (top < 0) top = 0;
    if (right > Width() - 1) right = Width() - 1;
    if (bottom > Height() - 1) bottom = Height() - 1;
    state_.clip = ClipRect{static_cast<int16_t>(left), static_cast<int16_t>(top), static_cast<int16_t>(right),
                           static_cast<int16_t>(bottom)};
}

bool Canvas::Flush()
{
    if (!pixels_.HasPixels() || Width() < FrameWidth || Height() < FrameHeight) return false;
    return ShowFrame(pixels_.Bytes());
}

bool Canvas::InCanvas(int x, int y) const
{
    return pixels_.HasPixels() && x >= 0 && y >= 0 && x < Width() && y < Height();
}

bool Canvas::InClip(int x, int y) const
{
    const ClipRect& clip = state_.clip;
    return x >= clip.left && x <= clip.right && y >= clip.top && y <= clip.bottom;
}

void Canvas::WritePixel(int x, int y, uint8_t level)
{
    if (InCanvas(x, y)) WriteNibble(pixels_.Row(y), x, level & 0x0F);
}

void Canvas::FillSpan(int x0, int y, int x1, uint8_t level)
{
    if (!pixels_.HasPixels() || y < 0 || y >= Height()) return;
    if (x0 < 0) x0 = 0;
    if (x1 > Width() - 1) x1 = Width() - 1;
    if (x1 < x0) return;
    FillRowPart(pixels_.Row(y), x0, x1, level & 0x0F);
}

void Canvas::FillColumn(int x, int y0, int y1, uint8_t level)
{
    if (!pixels_.HasPixels() || x < 0 || x >= Width()) return;
    if (y0 < 0) y0 = 0;
    if (y1 > Height() - 1) y1 = Height() - 1;
    // The column is the same nibble of one byte in every row.
    uint8_t keep = (x & 1) != 0 ? 0xF0 : 0x0F;
    auto ink = static_cast<uint8_t>((x & 1) != 0 ? level & 0x0F : (level & 0x0F) << 4);
    uint8_t* column = pixels_.Bytes() + (x >> 1);
    int stride = pixels_.BytesPerRow();
    for (int y = y0; y <= y1; ++y) {
        uint8_t& byte = column[y * stride];
        byte = static_cast<uint8_t>((byte & keep) | ink);
    }
}

void Canvas::FillColumnPair(int x, int y0, int y1, uint8_t left, uint8_t right)
{
    if (y0 < 0) y0 = 0;
    if (y1 > Height() - 1) y1 = Height() - 1;
    auto ink = static_cast<uint8_t>(((left & 0x0F) << 4) | (right & 0x0F));
    size_t stride = static_cast<size_t>(pixels_.BytesPerRow());
    uint8_t* byte = pixels_.Bytes() + (x >> 1) + static_cast<size_t>(y0) * stride;
    for (int y = y0; y <= y1; ++y, byte += stride) *byte = ink;
}

void Canvas::FillClippedSpan(int x0, int y, int x1, uint8_t level)
{
    const ClipRect& clip = state_.clip;
    if (y < clip.top || y > clip.bottom) return;
    if (x0 < clip.left) x0 = clip.left;
    if (x1 > clip.right) x1 = clip.right;
    FillSpan(x0, y, x1, level);
}

void Canvas::FillRect(int x0, int y0, int x1, int y1, uint8_t level)
{
    if (!pixels_.HasPixels()) return;
    if (y0 < 0) y0 = 0;
    if (y1 > Height() - 1) y1 = Height() - 1;
    if (x0 < 0) x0 = 0;
    if (x1 > Width() - 1) x1 = Width() - 1;
    if (x1 < x0 || y1 < y0) return;
    level &= 0x0F;
    size_t stride = static_cast<size_t>(pixels_.BytesPerRow());
    uint8_t* row = pixels_.Row(y0);
    size_t rows = static_cast<size_t>(y1 - y0 + 1);
    // Rows of whole bytes from edge to edge are one block.
    if (x0 == 0 && (x1 & 1) != 0 && static_cast<size_t>((x1 + 1) >> 1) == stride) {
        std::memset(row, level * 0x11, stride * rows);
        return;
    }
    for (size_t i = 0; i < rows; ++i, row += stride) FillRowPart(row, x0, x1, level);
}

void Canvas::PutPixel(int x, int y) { WritePixel(x, y, state_.roles[ColourRoleForeground]); }

void Canvas::PutPixelClipped(int x, int y)
{
    if (InClip(x, y)) PutPixel(x, y);
}

void Canvas::PutPatternPixel(int x, int y)
{
    const PixelBuffer* pattern = state_.pattern.Get();
    if (pattern == nullptr || !pattern->HasPixels() || !InCanvas(x, y)) return;
    int row = y & (pattern->Height() - 1);
    int column = (x & (pattern->Width() - 1)) / 2;
    uint8_t byte = pattern->Row(row)[column];
    if (byte == 1) return;
    WritePixel(x, y, (x & 1) != 0 ? static_cast<uint8_t>(byte & 0x0F) : static_cast<uint8_t>(byte >> 4));
}

void Canvas::PutDot(int x, int y)
{
    PutPixelClipped(x, y);
    PutPixelClipped(x + 1, y);
    PutPixelClipped(x, y + 1);
    PutPixelClipped(x + 1, y + 1);
}

void Canvas::PlotCirclePoints(int dx, int dy, int cx, int cy)
{
    PutPixelClipped(cx + dx, cy + dy);
    PutPixelClipped(cx - dx, cy + dy);
    PutPixelClipped(cx + dx, cy - dy);
    PutPixelClipped(cx - dx, cy - dy);
    PutPixelClipped(cx + dy, cy + dx);
    PutPixelClipped(cx - dy, cy + dx);
    PutPixelClipped(cx + dy, cy - dx);
    PutPixelClipped(cx - dy, cy - dx);
}

void Canvas::PlotThickCirclePoints(int dx, int dy, int cx, int cy)
{
    PlotCirclePoints(dx, dy, cx, cy);
    // The second pixel lies one step towards the centre: vertically for the (dx, dy) points,
    // horizontally for the (dy, dx) ones.
    int in = dy > 0 ? 1 : (dy < 0 ? -1 : 0);
    PutPixelClipped(cx + dx, cy + dy - in);
    PutPixelClipped(cx - dx, cy + dy - in);
    PutPixelClipped(cx + dx, cy - dy + in);
    PutPixelClipped(cx - dx, cy - dy + in);
    PutPixelClipped(cx + dy - in, cy + dx);
    PutPixelClipped(cx - dy + in, cy + dx);
    PutPixelClipped(cx + dy - in, cy - dx);
    PutPixelClipped(cx - dy + in, cy - dx);
}

void Canvas::FillDiscSpans(int dx, int dy, int cx, int cy)
{
    DrawHorizontalLine(cx - dx, cy - dy, cx + dx);
    DrawHorizontalLine(cx - dx, cy + dy, cx + dx);
    DrawHorizontalLine(cx - dy, cy - dx, cx + dy);
    DrawHorizontalLine(cx - dy, cy + dx, cx + dy);
}

void Canvas::FillOutsideSpans(int dx, int dy, int cx, int cy)
{
    const ClipRect& clip = state_.clip;
    uint8_t level = state_.roles[ColourRoleForeground];
    // A plain clipped line would swap the ends of a span whose disc end lies beyond its clip edge
    // and paint a pixel inside the disc; such a span is empty.
    auto outside = [&](int half, int y) {
        if (cx - half >= clip.left) FillClippedSpan(clip.left, y, cx - half, level);
        if (cx + half <= clip.right) FillClippedSpan(cx + half, y, clip.right, level);
    };
    outside(dx, cy - dy);
    outside(dx, cy + dy);
    outside(dy, cy - dx);
    outside(dy, cy + dx);
}

int Canvas::ClipLine(int& x0, int& y0, int& x1, int& y1) const
{
    const int left = state_.clip.left;
    const int top = state_.clip.top;
    const int right = state_.clip.right;
    const int bottom = state_.clip.bottom;
    auto rejectX = [&] { return (x0 <= left && x1 <= left) || (x0 >= right && x1 >= right); };
    auto rejectY = [&] { return (y0 <= top && y1 <= top) || (y0 >= bottom && y1 >= bottom); };
    if (rejectX() || rejectY()) return 0;
    if (x0 < left) {
        y0 = Crossing(y0, y1, x0, x1, left);
        if (rejectY()) return 0;
        x0 = left;
    }
    if (x1 < left) {
        y1 = Crossing(y1, y0, x1, x0, left);
        if (rejectY()) return 0;
        x1 = left;
    }
    if (x0 > right) {
        y0 = Crossing(y0, y1, x0, x1, right);
        if (rejectY()) return 0;
        x0 = right;
    }
    if (x1 > right) {
        y1 = Crossing(y1, y0, x1, x0, right);
        if (rejectY()) return 0;
        x1 = right;
    }
    if (y0 < top) {
        x0 = Crossing(x0, x1, y0, y1, top);
        if (rejectX()) return 0;
        y0 = top;
    }
    if (y1 < top) {
        x1 = Crossing(x1, x0, y1, y0, top);
        if (rejectX()) return 0;
        y1 = top;
    }
    if (y0 > bottom) {
        x0 = Crossing(x0, x1, y0, y1, bottom);
        if (rejectX()) return 0;
        y0 = bottom;
    }
    if (y1 > bottom) {
        x1 = Crossing(x1, x0, y1, y0, bottom);
        if (rejectX()) return 0;
        y1 = bottom;
    }
    return 1;
}
