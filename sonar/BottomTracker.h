// Bottom detection and noise estimation, as the engine calls them.
//
// This stand-in does nothing until the echo-processing issue fills it: no ping finds a bottom,
// the noise step leaves every tuning value it would set as it is, and the search depth is 0. Its
// one piece of data is the shallow regime's base threshold, the threshold a fresh tracker holds,
// which the engine's simulator path reads for the automatic floor.
#pragma once

#include <cstdint>

class RunningAverage;

// What the noise step reads and sets: the engine's settings and its tuning fields.
struct NoiseStepFields {
    int16_t storedSensitivity = 0;
    bool autoSensitivity = false;
    int16_t automaticOffset = 0;
    int32_t noiseRejection = 0;
    uint8_t automaticFeatures = 0;
    uint8_t debugFlag = 0;
    int16_t channel = 0;
    int32_t columnEnergy = 0;
    int32_t* chartDisc = nullptr;
    int32_t* noiseDisc = nullptr;
    uint8_t* chartLine = nullptr;
    uint8_t* maxNoiseValue = nullptr;
    RunningAverage* noiseAverage = nullptr;
    int16_t* rs = nullptr;
    int16_t* pos = nullptr;
    int16_t* sensitivity = nullptr;
    int16_t* automaticFloor = nullptr;
};

class BottomTracker {
public:
    // Returns whether a bottom was found and gives the depth to report, the surface depth and the
    // bottom depth in feet. Engine mutex held by the caller; no lock of its own.
    bool DetectBottom(const uint8_t* ping, float feetPerSample, float rangeStart, float rangeEnd, int16_t channel,
                      const uint8_t* digitalColumn, float feetPerRow, int32_t noiseAverage, uint8_t noiseMaximum,
                      uint8_t chartThreshold, uint8_t debugFlag, float& reportedDepth, float& surfaceDepth,
                      float& bottomDepth);
    // Grades the 200-sample noise window. Interrupt path (the tick's noise step): no lock, no heap.
    void UpdateNoise(const uint8_t* noiseWindow, const NoiseStepFields& fields);
    // The depth the gain selection plans for, in feet. No lock.
    float GetSearchDepth(int16_t channel) const;
    // The bottom threshold of the regime in force. No lock.
    uint8_t CurrentThreshold() const { return threshold_; }

private:
    uint8_t threshold_ = 150;
};
