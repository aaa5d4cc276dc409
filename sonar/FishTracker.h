// Fish tracking, fish symbols and fish alarms, as the engine calls them.
//
// This stand-in does nothing until the alerts and fish issue fills it: it finds no fish, keeps
// no ring of symbols and raises no alert.
#pragma once

#include <cstdint>

class FishTracker {
public:
    // Engine mutex held by the caller; no lock of its own.
    void LoadSpriteSizes();
    void SetScale(float feetPerSample, float rangeStart, float keelOffset, bool fishDepths);
    void ScanColumn(const uint8_t* ping, uint8_t chartThreshold, int16_t surfaceRow, int16_t bottomRow,
                    int32_t column, bool fishId);
    void RestartAt(int32_t column);
    // Reaches the alert queue, which asks the EventGenerator for a timer: called by the engine
    // without its mutex. Task only.
    void RaiseFishAlerts(int32_t column);
};
