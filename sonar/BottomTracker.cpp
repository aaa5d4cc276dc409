#include "sonar/BottomTracker.h"

bool BottomTracker::DetectBottom(const uint8_t*, float, float, float, int16_t, const uint8_t*, float, int32_t, uint8_t,
                                 uint8_t, uint8_t, float& reportedDepth, float& surfaceDepth, float& bottomDepth)
{
    reportedDepth = 0.0f;
    surfaceDepth = 0.0f;
    bottomDepth = 0.0f;
    return false;
}

void BottomTracker::UpdateNoise(const uint8_t*, const NoiseStepFields&) {}

float BottomTracker::GetSearchDepth(int16_t) const { return 0.0f; }
