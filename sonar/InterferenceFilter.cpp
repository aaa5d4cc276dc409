#include "sonar/InterferenceFilter.h"

void InterferenceFilter::SetLevel(float, float, float, int32_t level) { level_ = level; }

void InterferenceFilter::MinOverPings(uint8_t*, int, int16_t) {}

void InterferenceFilter::Apply(uint8_t*, int16_t) {}
