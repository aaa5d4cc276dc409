// The interference filter: a minimum over the last pings and the surface clarity stage.
//
// This stand-in does nothing until the echo-processing issue fills it: it keeps the level it is
// given and leaves every column it is handed unchanged.
#pragma once

#include <cstdint>

class InterferenceFilter {
public:
    // Keeps the level; the range values are not used. Engine mutex held by the caller.
    void SetLevel(float feetPerSample, float rangeStart, float rangeEnd, int32_t level);
    // The minimum stage over count bytes, in place; depth 0..3. No lock, no heap: also on the
    // tick's interrupt path.
    void MinOverPings(uint8_t* column, int count, int16_t depth);
    // The surface clarity stage over the 1280 ping samples, in place. Engine mutex held.
    void Apply(uint8_t* ping, int16_t surfaceRow);

    int32_t Level() const { return level_; }

private:
    int32_t level_ = 0;
};
