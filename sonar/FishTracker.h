// Fish tracking, fish symbols and fish alarms, as the engine calls them.
//
// This stand-in does nothing until fish tracking is written: it finds no fish, keeps
// no ring of symbols, draws no symbol and raises no alert.
#pragma once

#include <cstdint>

#include "kernel/MailboxAddress.h"
#include "runtime/Point.h"

class SharedHandle;
class Surface;

// Stores the fish symbol sprites for the chart bitmap behind graphics; run when a base chart image
// is registered. Engine mutex held by the caller; may switch tasks.
void RegisterFishSprites(const SharedHandle& graphics);

class FishTracker {
public:
    // Engine mutex held by the caller; no lock of its own.
    void LoadSpriteSizes();
    void SetScale(float feetPerSample, float rangeStart, float keelOffset, bool fishDepths);
    void ScanColumn(const uint8_t* ping, uint8_t chartThreshold, int16_t surfaceRow, int16_t bottomRow,
                    int32_t column, bool fishId);
    void RestartAt(int32_t column);
    // Draws the symbols of the columns from leftColumn on, which lies at origin's x; a symbol's
    // row is its depth over feetPerRow less topRow, drawn when inside visibleHeight rows.
    void DrawSymbols(const MailboxAddress& owner, Surface& surface, int32_t leftColumn, Point origin, int32_t topRow,
                     int32_t visibleHeight, float feetPerRow, int16_t zoomLevel);
    // Reaches the alert queue, which asks the EventGenerator for a timer: called by the engine
    // without its mutex. Task only.
    void RaiseFishAlerts(int32_t column);
};
