// The engine's side of the chart images: registration, drawing, window moves, the per-ping scroll,
// the rescale after a range change and the removal of an image whose last handle went.
//
// Everything here runs under the engine mutex: the Sonar task scrolls while the GroupManager's
// task draws, so a pane always copies a whole column state. Inside it the graphics server takes
// its own lock and a copy takes the destination canvas's lock, then the source's; nothing here
// is reached with a canvas lock or the graphics lock held, so the order is always engine mutex
// first.
//
// A zoom window only ever shows rows its parent has: window rows beyond the parent's last row,
// and the columns of a zoom bitmap wider than its parent, show the water-column background. The
// scroll draws a zoom image's new column from its parent's column bytes where the parent drew
// them in the same scroll, and copies it from the parent's bitmap otherwise (a parent no longer
// registered, or a zoom image whose column bytes could not be made).
//
// The fish symbols over a zoom image are drawn in full only when the whole bitmap may have
// changed (a fill, a moved window) or the symbols did; a scroll draws again only what its new
// column cut and the symbols added since, and a window that stays put only the added ones. Each
// image keeps what its bitmap holds of them (ChartImage::fishDrawn) for that.
#include <algorithm>
#include <cmath>

#include "graphics/DrawingConstants.h"
#include "graphics/GraphicsServer.h"
#include "runtime/Rounding.h"
#include "services/SharedHandle.h"
#include "sonar/SonarEngine.h"
#include "sonar/SonarEngineState.h"

namespace {

constexpr int MaxShift = 15;

SonarEngineState& S() { return SonarEngine::State(); }

int Wrap(int value, int size) { return size > 0 ? ((value % size) + size) % size : 0; }

// The grey behind the water column: the palette's region between surface and bottom.
uint8_t WaterColumnBackground() { return S().palette.BackgroundGrey(1); }

void FillBox(Surface& surface, int left, int top, int right, int bottom)
{
    surface.SetColourCode(ColourRoleBackground, WaterColumnBackground());
    surface.DrawFramedBox(left, top, right, bottom, BoxStyleBackground);
}

void ClearBaseImage(ChartImage& image, void*)
{
    FillBox(image.drawing, 0, 0, image.bitmapWidth - 1, image.bitmapHeight - 1);
}

// The range end before and after a change that keeps the chart.
struct RangeChange {
    float oldEnd;
    float newEnd;
};

// The old chart's rows fitted onto the rows its depths now take: squeezed to the top when the
// range grew, the top part stretched over the image when it shrank.
void RescaleBaseImage(ChartImage& image, void* context)
{
    const auto& change = *static_cast<const RangeChange*>(context);
    const int height = image.bitmapHeight;
    const int rows = RoundFloatToShort(static_cast<float>(height) * change.oldEnd / change.newEnd);
    if (rows <= 0) {
        ClearBaseImage(image, nullptr);
        return;
    }
    image.drawing.SetColourCode(ColourRoleBackground, WaterColumnBackground());
    image.drawing.StretchRow(0, 0, image.bitmapWidth - 1, height - 1, 0, 0, height, rows);
}

// The rows of the parent a zoom image's window can show at all.
int WindowRowsInParent(const ChartImage& image)
{
    const int step = 1 << image.Shift();
    return (image.parent->bitmapHeight + step - 1) >> image.Shift();
}

// Fills window rows first..first + count - 1 of columns left..left + width - 1 (both ring
// positions) with the water-column background: up to four boxes where the ring wraps.
void FillWrapped(ChartImage& image, int left, int width, int first, int count)
{
    const int w = image.bitmapWidth;
    const int h = image.bitmapHeight;
    width = std::min(width, w);
    count = std::min(count, h);
    if (width <= 0 || count <= 0) return;
    const int x0 = Wrap(left, w);
    const int y0 = Wrap(image.verticalOrigin + first, h);
    const int xSpans[2][2] = {{x0, std::min(w, x0 + width) - 1}, {0, x0 + width - w - 1}};
    const int ySpans[2][2] = {{y0, std::min(h, y0 + count) - 1}, {0, y0 + count - h - 1}};
    for (const auto& x : xSpans) {
        for (const auto& y : ySpans) {
            if (x[1] >= x[0] && y[1] >= y[0]) FillBox(image.drawing, x[0], y[0], x[1], y[1]);
        }
    }
}

// Copies window rows first..first + count - 1 of the width columns before column end from the
// width columns before the parent's column parentEnd, every 2^shift-th parent row; window rows
// the parent does not have are filled with the background.
void CopyWindow(ChartImage& image, int end, int parentEnd, int width, int first, int count)
{
    const ChartImage& parent = *image.parent;
    width = std::min<int>(width, parent.bitmapWidth);
    const int available = std::clamp(WindowRowsInParent(image) - (image.windowRow + first), 0, count);
    if (available < count) FillWrapped(image, end - width, width, first + available, count - available);
    if (available <= 0) return;
    const int shift = image.Shift();
    const Point to(static_cast<int16_t>(Wrap(end - width, image.bitmapWidth)),
                   static_cast<int16_t>(Wrap(image.verticalOrigin + first, image.bitmapHeight)));
    // Below the parent's height: the rows were bounded to those it has.
    const Point from(static_cast<int16_t>(Wrap(parentEnd - width, parent.bitmapWidth)),
                     static_cast<int16_t>((image.windowRow + first) << shift));
    image.drawing.CopyTiledFrom(to, Point(static_cast<int16_t>(width), static_cast<int16_t>(available)),
                                parent.surface, from, shift);
}

// The scroll's new column of a zoom image whose parent drew its own new column from its column
// bytes in this pass: the same pixels as CopyWindow's copy of that parent column (both go through
// the level map, which only the palette changes, under the engine mutex held here), taken from
// those bytes instead. The window rows are laid out in the image's column bytes from window row 0
// and drawn twice, at the vertical origin and one bitmap height above it, so that the ring of rows
// gets each once; window rows the parent does not have are then filled with the background.
void DrawWindowColumn(ChartImage& image)
{
    const ChartImage& parent = *image.parent;
    const int height = image.bitmapHeight;
    const int available = std::clamp(WindowRowsInParent(image) - image.windowRow, 0, height);
    const int shift = image.Shift();
    const int windowRow = image.windowRow;
    const uint8_t* from = parent.column->Bytes();
    uint8_t* to = image.column->Bytes();
    for (int j = 0; j < available; ++j) to[j] = from[(windowRow + j) << shift];
    std::fill(to + available, to + height, uint8_t{0});
    image.drawing.DrawBitmap(image.writeColumn, image.verticalOrigin, image.column, false);
    if (image.verticalOrigin > 0) {
        image.drawing.DrawBitmap(image.writeColumn, image.verticalOrigin - height, image.column, false);
    }
    if (available < height) FillWrapped(image, image.writeColumn, 1, available, height - available);
}

// The window rows first..first + count - 1 of every column, the newest at the write column's left.
void CopyWindowRows(ChartImage& image, int first, int count)
{
    CopyWindow(image, image.writeColumn, image.parent->writeColumn, image.bitmapWidth, first, count);
}

// Draws the fish symbols over the image, again only where they may have been drawn over since the
// last time: in column changedColumn (-1: none) unless image.fishDrawn was cleared.
void DrawFishSymbols(ChartImage& image, int changedColumn)
{
    SonarEngineState& s = S();
    if (!s.featureFlags.fishId) {
        image.fishDrawn.valid = false;
        return;
    }
    const auto leftColumn = static_cast<int32_t>(s.columnCounter[image.channel] - static_cast<uint32_t>(image.writeColumn));
    s.fishTracker.DrawSymbols(image.owner, image.drawing, leftColumn, Point(0, image.verticalOrigin), image.windowRow,
                              image.bitmapHeight, image.feetPerRow, image.zoomLevel, image.bitmapWidth, changedColumn,
                              image.fishDrawn);
}

// Draws them all again over a bitmap whose every column may have changed.
void RedrawFishSymbols(ChartImage& image)
{
    image.fishDrawn.valid = false;
    DrawFishSymbols(image, -1);
}

ChartImage* Resolve(const SharedHandle& handle)
{
    return dynamic_cast<ChartImage*>(handle.Object());
}

}  // namespace

int SonarEngine::RegisterChart(Point size, int16_t zoomLevel, int16_t windowRow, bool base, bool skip,
                               const MailboxAddress& owner, SharedHandle& out)
{
    SonarEngineState& s = State();
    MutexGuard guard(s.mutex);
    out.Release();
    if (skip || s.imageCount >= SonarMaxChartImages || size.x <= 0 || size.y <= 0) return 1;
    const int width = base ? size.x : size.x + ChartZoomExtraColumns;
    const int height = base ? size.y : size.y + ChartZoomExtraRows;
    if (width > INT16_MAX || height > INT16_MAX) return 1;

    ChartImageRef image(new ChartImage);
    if (!image) return 1;
    const Point bitmapSize(static_cast<int16_t>(width), static_cast<int16_t>(height));
    if (GraphicsCreateSurface(bitmapSize, 0, base ? 0 : 2, image->surface) != GraphicsDone) return 1;
    image->column = new Bitmap(Point(1, bitmapSize.y));
    const bool columnMade = image->column && image->column->HasPixels();
    if (base && !columnMade) return 1;
    // A zoom image without one copies its new column from the parent's bitmap instead.
    if (!columnMade) image->column.Release();
    image->drawing.Attach(image->surface);
    image->owner = owner;
    image->bitmapWidth = bitmapSize.x;
    image->bitmapHeight = bitmapSize.y;
    image->viewWidth = size.x;
    image->viewHeight = size.y;
    image->zoomLevel = zoomLevel;
    image->channel = 0;
    image->base = base;

    if (base) {
        RegisterFishSprites(image->surface);
        image->feetPerRow = (s.range.rangeEnd - s.range.rangeStart) / bitmapSize.y;
        ClearBaseImage(*image, nullptr);
    } else {
        for (int i = 0; i < s.imageCount && !image->parent; ++i) {
            ChartImage& candidate = *s.images[i];
            if (candidate.base && candidate.channel == image->channel && candidate.owner.Equals(owner)) {
                image->parent = &candidate;
            }
        }
        if (!image->parent) return 2;
        // A zoom image finer than its base, or one whose rows would each cover more than the
        // whole base, has no window to show.
        const int shift = image->Shift();
        if (shift < 0 || shift > MaxShift) return 1;
        FillZoomImage(*image, windowRow);
    }
    if (HandleServerAcquire(image.Get(), out) != HandleServerDone) return 1;
    s.images[s.imageCount++] = image.Get();
    return 0;
}

void SonarEngine::FillZoomImage(ChartImage& image, int16_t windowRow)
{
    const ChartImage& parent = *image.parent;
    const int shift = image.Shift();
    image.feetPerRow = std::ldexp(1.0f, shift) * parent.feetPerRow;
    image.viewWidth = std::min(image.viewWidth, parent.viewWidth);
    image.viewHeight = std::min<int16_t>(image.viewHeight, static_cast<int16_t>(parent.viewHeight >> shift));
    image.windowRow = std::max<int16_t>(windowRow, 0);
    image.writeColumn = 0;
    image.verticalOrigin = 0;
    // The columns of a bitmap wider than its parent's take no copy; the copy fills the rest.
    FillWrapped(image, 0, image.bitmapWidth - std::min(image.bitmapWidth, parent.bitmapWidth), 0, image.bitmapHeight);
    CopyWindowRows(image, 0, image.bitmapHeight);
    RedrawFishSymbols(image);
}

void SonarEngine::ForEachBaseImage(void (*callback)(ChartImage& image, void* context), void* context)
{
    SonarEngineState& s = State();
    for (int i = 0; i < s.imageCount; ++i) {
        ChartImage& image = *s.images[i];
        if (image.base) callback(image, context);
    }
}

int SonarEngine::DrawChart(Surface& target, Point position, Point size, Point source, int16_t zoomShift,
                           const SharedHandle& handle)
{
    MutexGuard guard(State().mutex);
    ChartImage* image = Resolve(handle);
    if (image == nullptr) {
        FillBox(target, position.x, position.y, position.x + size.x - 1, position.y + size.y - 1);
        return 0;
    }
    const int shift = zoomShift >= 0 && zoomShift <= MaxShift ? zoomShift : 0;
    const int width = image->bitmapWidth;
    const int x = Wrap(image->writeColumn + width - size.x + source.x * (1 << shift), width);
    const int y = Wrap(image->verticalOrigin + source.y, image->bitmapHeight);
    target.CopyTiledFrom(position, size, image->surface, Point(static_cast<int16_t>(x), static_cast<int16_t>(y)), 0);
    return 0;
}

int SonarEngine::MoveChartWindow(const SharedHandle& handle, int16_t windowRow)
{
    MutexGuard guard(State().mutex);
    ChartImage* image = Resolve(handle);
    if (image == nullptr || image->base || !image->parent) return 1;
    windowRow = std::max<int16_t>(windowRow, 0);
    const int delta = windowRow - image->windowRow;
    const int height = image->bitmapHeight;
    if (delta > height || delta < -height) {
        FillZoomImage(*image, windowRow);
        return 0;
    }
    image->verticalOrigin = static_cast<int16_t>(Wrap(image->verticalOrigin + delta, height));
    image->windowRow = windowRow;
    if (delta > 0) {
        CopyWindowRows(*image, height - delta, delta);
    } else if (delta < 0) {
        CopyWindowRows(*image, 0, -delta);
    }
    // A window that stays put has nothing new but symbols added since the last pass.
    if (delta != 0) {
        RedrawFishSymbols(*image);
    } else {
        DrawFishSymbols(*image, -1);
    }
    return 0;
}

void SonarEngine::ScrollChartImages(int16_t, int16_t)
{
    SonarEngineState& s = State();
    const int16_t channel = s.currentChannel;
    const uint8_t* ping = s.pingBuffer[channel];
    const ChartImage* drawn[SonarMaxChartImages];
    int drawnCount = 0;
    for (int i = 0; i < s.imageCount; ++i) {
        ChartImage& image = *s.images[i];
        if (!image.base || image.channel != channel) continue;
        ResampleColumn(SonarPingSamples, ping, image.bitmapHeight, image.column->Bytes());
        image.drawing.DrawBitmap(image.writeColumn, 0, image.column, false);
        drawn[drawnCount++] = &image;
    }
    for (int i = 0; i < s.imageCount; ++i) {
        ChartImage& image = *s.images[i];
        if (image.base || image.channel != channel || !image.parent) continue;
        // The parent's new column, at its write column, goes to this image's write column.
        const bool parentDrawn = std::find(drawn, drawn + drawnCount, image.parent.Get()) != drawn + drawnCount;
        if (parentDrawn && image.column) {
            DrawWindowColumn(image);
        } else {
            CopyWindow(image, image.writeColumn + 1, image.parent->writeColumn + 1, 1, 0, image.bitmapHeight);
        }
        DrawFishSymbols(image, image.writeColumn);
    }
    for (int i = 0; i < s.imageCount; ++i) {
        ChartImage& image = *s.images[i];
        if (image.channel != channel) continue;
        const int step = s.simulatorStatus != 0 ? 1 : -1;
        image.writeColumn = static_cast<int16_t>(Wrap(image.writeColumn + step, image.bitmapWidth));
    }
}

void SonarEngine::RescaleChartImages(bool keepChart, float oldEnd)
{
    SonarEngineState& s = State();
    RangeChange change{oldEnd, s.range.rangeEnd};
    if (keepChart && oldEnd > 0.0f && change.newEnd > 0.0f) {
        ForEachBaseImage(RescaleBaseImage, &change);
    } else {
        ForEachBaseImage(ClearBaseImage, nullptr);
    }
    const float span = s.range.rangeEnd - s.range.rangeStart;
    for (int i = 0; i < s.imageCount; ++i) {
        ChartImage& image = *s.images[i];
        if (image.base && image.bitmapHeight > 0) image.feetPerRow = span / image.bitmapHeight;
    }
    for (int i = 0; i < s.imageCount; ++i) {
        ChartImage& image = *s.images[i];
        if (image.base || !image.parent) continue;
        image.feetPerRow = std::ldexp(1.0f, image.Shift()) * image.parent->feetPerRow;
    }
}

void SonarEngine::RemoveChart(ChartImage* image)
{
    SonarEngineState& s = State();
    MutexGuard guard(s.mutex);
    // Held until the end, so that the image outlives the listener entries that refer to it.
    ChartImageRef hold(image);
    for (int i = 0; i < s.imageCount; ++i) {
        if (s.images[i].Get() != image) continue;
        s.images[i] = s.images[s.imageCount - 1].Get();
        s.images[s.imageCount - 1].Release();
        --s.imageCount;
        break;
    }
    for (int16_t i = 0; i < s.chartListeners.Count(); ++i) {
        auto* link = static_cast<const ListenerChartLink*>(s.chartListeners.At(i).context.Get());
        if (link != nullptr && link->image.Get() == image) s.chartListeners.RemoveAt(i);
    }
}
