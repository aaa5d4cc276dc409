// The fish tracker's scan, ring, drawing and alarms; the sprites are in FishSprites.cpp.
//
// ScanColumn clamps its rows to the ping: the surface row is negative once the range start lies
// below the surface clutter, and a bottom row may lie past the last sample. A symbol drawn into a
// chart image of a zoom level that would take it past the biggest sprite uses the biggest one.
#include "sonar/FishTracker.h"

#include <algorithm>

#include "graphics/DrawingConstants.h"
#include "graphics/Font.h"
#include "graphics/GraphicsServer.h"
#include "graphics/Surface.h"
#include "runtime/Rounding.h"
#include "runtime/TextFormat.h"
#include "runtime/TextString.h"
#include "services/UnitsSettings.h"
#include "sonar/FishSprites.h"
#include "sonar/SonarEngine.h"
#include "sonar/SonarEngineState.h"
#include "ui/AlertQueue.h"

namespace {

// A run continues a target whose last run starts or ends within this many samples before it
// (or within it, or this many after it).
constexpr int RunReach = 5;
constexpr int32_t SymbolArea = 800;
constexpr int16_t SymbolColumns = 4;
constexpr int32_t LevelLow = 15;
constexpr int32_t LevelHigh = 254;
constexpr int32_t LevelAfterScale = 250;

constexpr int DepthFont = 9;
constexpr int DepthTextColour = 26;
constexpr int DepthOutlineColour = 27;
constexpr int DepthTextRise = 13;
constexpr int DepthTextLeft = 10;

int32_t SizeClassOf(int32_t area)
{
    if (area <= 1600) return 0;
    if (area <= 6400) return 1;
    if (area <= 12800) return 2;
    return 3;
}

bool Within(int value, int low, int high) { return value >= low && value < high; }

int Wrap(int value, int size) { return ((value % size) + size) % size; }

// Whether span columns from left, on a ring width columns wide, take in column.
bool Reaches(int left, int span, int column, int width)
{
    return column >= 0 && (span >= width || Wrap(column - left, width) < span);
}

// Whether two spans of columns on a ring width columns wide share a column.
bool Overlap(int left, int span, int otherLeft, int otherSpan, int width)
{
    return span > 0 && otherSpan > 0 &&
           (span >= width || otherSpan >= width || Wrap(otherLeft - left, width) < span ||
            Wrap(left - otherLeft, width) < otherSpan);
}

// The columns of what a pass drew again: a later symbol that shares one of them lies over
// something drawn again, so it is drawn again too.
class RedrawnColumns {
public:
    void Add(int left, int span)
    {
        if (span > 0 && count_ < Capacity) spans_[count_++] = {left, span};
        full_ = full_ || count_ == Capacity;
    }
    bool Meets(int left, int span, int width) const
    {
        if (full_) return true;
        for (int i = 0; i < count_; ++i) {
            if (Overlap(spans_[i].left, spans_[i].span, left, span, width)) return true;
        }
        return false;
    }
    bool Empty() const { return count_ == 0 && !full_; }

private:
    struct Span {
        int left;
        int span;
    };
    // Past this many spans every later symbol counts as met, which draws more than it must but
    // never too little.
    static constexpr int Capacity = 32;
    Span spans_[Capacity];
    int count_ = 0;
    bool full_ = false;
};

// The columns from its left edge that DrawTextWrapped covers with the depth text of value: each
// glyph box is its advance plus both margins wide, and the pen moves on by advance and spacing.
int DepthTextSpan(int16_t value)
{
    const Font* font = FontByNumber(DepthFont);
    if (font == nullptr) return 0;
    Cell cells[IntTextCells];
    const int count = FormatIntCells(cells, value, false);
    int pen = 0;
    int span = 0;
    for (int i = 0; i < count; ++i) {
        const Glyph& glyph = GlyphOfCell(*font, cells[i]);
        if (glyph.advance < 0) continue;
        span = std::max(span, pen + glyph.advance + 2 * font->margin);
        pen += font->spacing + glyph.advance;
    }
    return span;
}

}  // namespace

Point HalfSizeHotSpot(const Bitmap& bitmap)
{
    return Point(static_cast<int16_t>(bitmap.Width() >> 1), static_cast<int16_t>(bitmap.Height() >> 1));
}

void StoreHalfSizeImage(int iconSet, int imageId, const Bitmap& bitmap)
{
    GraphicsStoreImage(iconSet, imageId, bitmap, HalfSizeHotSpot(bitmap));
}

void RegisterFishSprites(const SharedHandle&)
{
    GraphicsReserveImages(FishSpriteIconSet, FishSpriteCount, 0);
    for (const FishSprite& sprite : FishSprites) StoreHalfSizeImage(FishSpriteIconSet, sprite.icon, sprite.bitmap);
}

bool FishSymbolsDrawn::SamePlacement(const FishSymbolsDrawn& other) const
{
    return valid && other.valid && version == other.version && ringWidth == other.ringWidth &&
           columnShift == other.columnShift && origin.x == other.origin.x && origin.y == other.origin.y &&
           topRow == other.topRow && visibleHeight == other.visibleHeight && feetPerRow == other.feetPerRow &&
           zoomLevel == other.zoomLevel && unitFactor == other.unitFactor;
}

void FishTracker::LoadSpriteSizes()
{
    for (int i = 0; i < FishSpriteCount; ++i) spriteSizes_[i] = FishSprites[i].bitmap.GetSize();
    ++version_;
}

void FishTracker::SetScale(float feetPerSample, float rangeStart, float keelOffset, bool fishDepths)
{
    const float shift = rangeStart - rangeStart_;
    feetPerSample_ = feetPerSample;
    rangeStart_ = rangeStart;
    keelOffset_ = keelOffset;
    fishDepths_ = fishDepths;
    targetCount_ = 0;
    ++version_;
    if (shift != 0.0f) {
        for (int i = head_; i != tail_; i = (i + FishRingSize - 1) % FishRingSize) ring_[i].depth -= shift;
    }
    level_ = LevelAfterScale;
}

void FishTracker::DropTarget(int i) { targets_[i] = targets_[--targetCount_]; }

void FishTracker::AddSymbol(const FishTarget& target, int32_t column)
{
    head_ = static_cast<int16_t>(Next(head_));
    if (head_ == tail_) tail_ = static_cast<int16_t>(Next(tail_));
    ++added_;
    FishSymbol& symbol = ring_[head_];
    symbol.column = column;
    symbol.depth = static_cast<float>(target.top) * feetPerSample_;
    symbol.sizeClass = SizeClassOf(target.area);
    symbol.drawn = false;
}

void FishTracker::ScanColumn(const uint8_t* ping, uint8_t chartThreshold, int16_t surfaceRow, int16_t bottomRow,
                             int32_t column, bool fishId)
{
    const int start = std::clamp<int>(surfaceRow, 0, SonarPingSamples);
    const int end = std::clamp<int>(bottomRow, 0, SonarPingSamples);
    int i = start;
    while (i < end) {
        if (ping[i] <= level_) {
            ++i;
            continue;
        }
        int j = i;
        int32_t area = 0;
        while (j < end && ping[j] > level_) area += ping[j++] - level_;
        int match = 0;
        while (match < targetCount_ && !Within(targets_[match].runStart, i - RunReach, j + RunReach) &&
               !Within(targets_[match].runEnd, i - RunReach, j + RunReach))
            ++match;
        if (match < targetCount_) {
            FishTarget& target = targets_[match];
            if (i > start && j < end) {
                target.seen = true;
                target.area += area;
                ++target.columns;
                target.runStart = static_cast<int16_t>(i);
                target.runEnd = static_cast<int16_t>(j);
                target.top = static_cast<int16_t>(std::min<int>(target.top, i));
            } else {
                DropTarget(match);
            }
        } else if (targetCount_ < FishMaxTargets) {
            targets_[targetCount_++] = FishTarget{true, static_cast<int16_t>(i), static_cast<int16_t>(j), 1, area,
                                                  static_cast<int16_t>(i)};
        }
        i = j;
    }
    level_ = std::clamp<int32_t>(chartThreshold + targetCount_, LevelLow, LevelHigh);
    for (int k = 0; k < targetCount_;) {
        FishTarget& target = targets_[k];
        if (target.seen) {
            target.seen = false;
            ++k;
            continue;
        }
        if (fishId && target.area >= SymbolArea && target.columns > SymbolColumns) AddSymbol(target, column);
        DropTarget(k);
    }
}

int16_t FishTracker::FindFromColumn(int32_t column) const
{
    // The first of the count entries after the tail whose column is at least column.
    int low = 0;
    int high = Count();
    while (low < high) {
        const int middle = (low + high) / 2;
        if (ring_[(tail_ + 1 + middle) % FishRingSize].column < column) {
            low = middle + 1;
        } else {
            high = middle;
        }
    }
    return low < Count() ? static_cast<int16_t>((tail_ + 1 + low) % FishRingSize) : -1;
}

void FishTracker::RestartAt(int32_t column)
{
    const int16_t first = FindFromColumn(column);
    tail_ = first < 0 ? head_ : static_cast<int16_t>((first + FishRingSize - 1) % FishRingSize);
    ++version_;
}

void FishTracker::DrawSymbols(const MailboxAddress& owner, Surface& surface, int32_t leftColumn, Point origin,
                              int32_t topRow, int32_t visibleHeight, float feetPerRow, int16_t zoomLevel)
{
    FishSymbolsDrawn none;
    DrawSymbols(owner, surface, leftColumn, origin, topRow, visibleHeight, feetPerRow, zoomLevel, 0, -1, none);
}

void FishTracker::DrawSymbols(const MailboxAddress& owner, Surface& surface, int32_t leftColumn, Point origin,
                              int32_t topRow, int32_t visibleHeight, float feetPerRow, int16_t zoomLevel,
                              int32_t ringWidth, int32_t changedColumn, FishSymbolsDrawn& drawn)
{
    const int16_t first = FindFromColumn(leftColumn);
    if (first < 0) {
        // Nothing drawn, so nothing to go by: the next pass draws all it has.
        drawn.valid = false;
        return;
    }
    float unitFactor = 1.0f;
    if (fishDepths_) {
        UnitsRecord units;
        LoadUnitsRecord(owner, units);
        unitFactor = UnitsDepthFactor(units.values[UnitsDepth]);
    }
    FishSymbolsDrawn pass;
    pass.valid = ringWidth > 0;
    pass.version = version_;
    pass.added = added_;
    pass.ringWidth = ringWidth;
    pass.columnShift = ringWidth > 0 ? Wrap(origin.x - leftColumn, ringWidth) : 0;
    pass.origin = origin;
    pass.topRow = topRow;
    pass.visibleHeight = visibleHeight;
    pass.feetPerRow = feetPerRow;
    pass.zoomLevel = zoomLevel;
    pass.unitFactor = unitFactor;
    const bool partial = pass.SamePlacement(drawn);
    const int count = (head_ - first + FishRingSize) % FishRingSize + 1;
    // The symbols from this position on in the pass were added since the last one.
    const int firstAdded = partial ? count - static_cast<int>(std::min<uint32_t>(added_ - drawn.added, count)) : 0;
    drawn = pass;

    // A partial pass draws again the symbols the changed column cut, those added since and,
    // in order, every later one that shares a column with something drawn again, since it lay
    // over that; the others are left as they are.
    RedrawnColumns redrawn;
    bool prepared = false;
    int position = 0;
    for (int i = first;; i = Next(i), ++position) {
        FishSymbol& symbol = ring_[i];
        symbol.drawn = true;
        const int sprite = std::clamp(symbol.sizeClass + zoomLevel, 0, FishSpriteCount - 1);
        const int32_t row = RoundFloatToShort(symbol.depth / feetPerRow) - topRow;
        const int32_t x = symbol.column + origin.x - spriteSizes_[sprite].x - leftColumn;
        const bool spriteShown = Within(row, 0, visibleHeight);
        const bool depthShown = fishDepths_ && Within(row - DepthTextRise, 0, visibleHeight);
        const int16_t depth =
            depthShown ? RoundFloatToShort((keelOffset_ + rangeStart_ + symbol.depth) * unitFactor) : 0;
        bool drawing = !partial || position >= firstAdded;
        if (partial && (spriteShown || depthShown)) {
            const int spriteSpan = spriteShown ? spriteSizes_[sprite].x : 0;
            const int textSpan = depthShown ? DepthTextSpan(depth) : 0;
            drawing = drawing ||
                      (changedColumn >= 0 && (Reaches(x, spriteSpan, changedColumn, ringWidth) ||
                                              Reaches(x - DepthTextLeft, textSpan, changedColumn, ringWidth))) ||
                      (!redrawn.Empty() && (redrawn.Meets(x, spriteSpan, ringWidth) ||
                                            redrawn.Meets(x - DepthTextLeft, textSpan, ringWidth)));
            if (drawing) {
                redrawn.Add(x, spriteSpan);
                redrawn.Add(x - DepthTextLeft, textSpan);
            }
        }
        if (drawing && !prepared) {
            prepared = true;
            surface.SetIconSet(FishSpriteIconSet);
            if (fishDepths_) {
                surface.SetFont(DepthFont);
                surface.SetColour(ColourRoleTextBody, DepthTextColour);
                surface.SetColour(ColourRoleTextOutline, DepthOutlineColour);
            }
        }
        if (drawing && spriteShown) {
            surface.DrawIconWrapped(Point(static_cast<int16_t>(x), static_cast<int16_t>(origin.y + row)),
                                    FishSprites[sprite].icon);
        }
        if (drawing && depthShown) {
            surface.DrawTextWrapped(Point(static_cast<int16_t>(x - DepthTextLeft),
                                          static_cast<int16_t>(origin.y + row - DepthTextRise)),
                                    TextString::FromInt(depth, false));
        }
        if (i == head_) break;
    }
}

void FishTracker::RaiseFishAlerts(int32_t column)
{
    int32_t alerts[FishRingSize];
    int count = 0;
    {
        MutexGuard guard(SonarEngine::State().mutex);
        const int16_t first = FindFromColumn(column);
        for (int i = first; first >= 0; i = Next(i)) {
            alerts[count++] = FishSprites[ring_[i].sizeClass].alert;
            if (i == head_) break;
        }
    }
    for (int k = 0; k < count; ++k) {
        if (raiseAlert != nullptr) {
            raiseAlert(alerts[k]);
        } else {
            RaiseAlertById(alerts[k]);
        }
    }
}
