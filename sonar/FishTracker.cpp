#include "sonar/FishTracker.h"

void FishTracker::LoadSpriteSizes() {}

void FishTracker::SetScale(float, float, float, bool) {}

void FishTracker::ScanColumn(const uint8_t*, uint8_t, int16_t, int16_t, int32_t, bool) {}

void FishTracker::RestartAt(int32_t) {}

void FishTracker::DrawSymbols(const MailboxAddress&, Surface&, int32_t, Point, int32_t, int32_t, float, int16_t) {}

void RegisterFishSprites(const SharedHandle&) {}

void FishTracker::RaiseFishAlerts(int32_t) {}
