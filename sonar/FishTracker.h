// Fish tracking: the echo targets followed from column to column between the surface and the
// bottom, the ring of fish symbols they leave, the drawing of those symbols into the zoom chart
// images and the fish alarms.
//
// On each charted ping ScanColumn walks the ping from the surface row to the bottom row; every
// run of samples above the adaptive level either continues the open target whose last run lies
// within 5 samples of it or opens a new one. A target that was not seen in a column has ended:
// with Fish ID on, one of area 800 or more over more than 4 columns becomes a symbol of size
// class 0 to 3 at the depth of its top sample. A run that touches the surface or the bottom row
// ends its target without a symbol, so surface clutter and the bottom never count as fish.
//
// The ring holds 300 entries in column order; head equal to tail is empty, so it keeps at most
// 299 symbols and the newest overwrites the oldest. Depths are feet below the range start and
// follow a start change in SetScale.
//
// Drawing writes fixed levels or leaves a pixel, so drawing the same symbols again in the same
// order changes nothing; a pass that knows what its surface holds therefore starts at the first
// symbol that a column drawn over since could have cut (or that is new) and draws every symbol
// after it, as any of them may lie over that one.
//
// Known limits: at most 30 targets are followed at once (a further run opens nothing), and a
// target that two runs of one column both match grows by both.
#pragma once

#include <cstdint>

#include "graphics/Bitmap.h"
#include "kernel/MailboxAddress.h"
#include "runtime/Point.h"
#include "sonar/FishSymbolsDrawn.h"

class SharedHandle;
class Surface;

// Half bitmap's width and height, rounded down: the hot spot of every image stored around its
// middle.
Point HalfSizeHotSpot(const Bitmap& bitmap);

// Stores bitmap as image imageId of icon set iconSet, its hot spot HalfSizeHotSpot(bitmap).
// Takes the graphics resource lock; may switch tasks; task only.
void StoreHalfSizeImage(int iconSet, int imageId, const Bitmap& bitmap);

// Stores the six fish sprites into icon set 1, where every chart image draws them; run when a
// base chart image is registered. Engine mutex held by the caller; takes the graphics resource
// lock; may switch tasks; task only.
void RegisterFishSprites(const SharedHandle& graphics);

struct FishTarget {
    bool seen = false;
    int16_t runStart = 0;
    int16_t runEnd = 0;
    int16_t columns = 0;
    int32_t area = 0;
    int16_t top = 0;
};

struct FishSymbol {
    int32_t column = 0;
    float depth = 0.0f;  // feet below the range start
    int32_t sizeClass = 0;
    bool drawn = false;
};

constexpr int FishMaxTargets = 30;
constexpr int FishRingSize = 300;

class FishTracker {
public:
    // The engine mutex guards every member; the engine holds it for all calls but RaiseFishAlerts.
    FishTracker() = default;

    void LoadSpriteSizes();
    void SetScale(float feetPerSample, float rangeStart, float keelOffset, bool fishDepths);
    // The rows are clamped to the ping's samples.
    void ScanColumn(const uint8_t* ping, uint8_t chartThreshold, int16_t surfaceRow, int16_t bottomRow,
                    int32_t column, bool fishId);
    // The ring index of the oldest symbol of column or later, -1 when there is none.
    int16_t FindFromColumn(int32_t column) const;
    // Drops the symbols of the columns before column.
    void RestartAt(int32_t column);
    // Draws the symbols of the columns from leftColumn on, which lies at origin's x; a symbol's
    // row is its depth over feetPerRow less topRow, drawn when inside visibleHeight rows. With
    // Fish Depths on it reads the units record with owner as the caller, which takes DataStorage's
    // mutex; may switch tasks; task only.
    void DrawSymbols(const MailboxAddress& owner, Surface& surface, int32_t leftColumn, Point origin, int32_t topRow,
                     int32_t visibleHeight, float feetPerRow, int16_t zoomLevel);
    // The same picture on a surface that is a ring ringWidth columns wide, given what drawn says
    // it holds: when drawn is valid and the placement is the one drawn describes, only the symbols
    // added since and those from the first one that reaches column changedColumn on (-1: none;
    // the column was drawn over, all its rows) are drawn again, in ring order, which leaves every
    // pixel as a pass over all of them would. drawn then describes this pass.
    void DrawSymbols(const MailboxAddress& owner, Surface& surface, int32_t leftColumn, Point origin, int32_t topRow,
                     int32_t visibleHeight, float feetPerRow, int16_t zoomLevel, int32_t ringWidth,
                     int32_t changedColumn, FishSymbolsDrawn& drawn);
    // Raises the alert of every symbol of column or later. Called without the engine mutex: it
    // takes it while it reads the ring and raises after releasing it, because the alert queue asks
    // the EventGenerator for a timer. May switch tasks; task only.
    void RaiseFishAlerts(int32_t column);

    int OpenTargets() const { return targetCount_; }
    const FishTarget& Target(int i) const { return targets_[i]; }
    int16_t Head() const { return head_; }
    int16_t Tail() const { return tail_; }
    const FishSymbol& Symbol(int index) const { return ring_[index]; }
    int32_t Level() const { return level_; }

    // The raise RaiseFishAlerts calls, RaiseAlertById unless a test records the calls instead.
    static inline void (*raiseAlert)(int32_t id) = nullptr;

private:
    void DropTarget(int i);
    void AddSymbol(const FishTarget& target, int32_t column);
    // The number of symbols, and ring index n-th after the tail.
    int Count() const { return (head_ - tail_ + FishRingSize) % FishRingSize; }
    static int Next(int index) { return (index + 1) % FishRingSize; }

    Point spriteSizes_[6];
    FishTarget targets_[FishMaxTargets];
    int targetCount_ = 0;
    FishSymbol ring_[FishRingSize];
    int16_t head_ = 0;
    int16_t tail_ = 0;
    float feetPerSample_ = 0.0f;
    float rangeStart_ = 0.0f;
    float keelOffset_ = 0.0f;
    bool fishDepths_ = false;
    int32_t level_ = 250;
    // version moves on whenever the symbols in the ring may change other than by additions at the
    // newest end (depths, depth texts, sprite sizes, a restart); added counts the symbols ever
    // added. Both tell DrawSymbols what its surface still holds.
    uint32_t version_ = 0;
    uint32_t added_ = 0;
};
