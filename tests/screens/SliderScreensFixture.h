// The records the slider screens' tests and pictures start from, each on a fresh store.
#pragma once

#include <cstdint>

#include "runtime/RecordStream.h"
#include "runtime/TextString.h"
#include "services/DataStorage.h"
#include "services/DataStorageServer.h"
#include "sonar/SonarApi.h"
#include "sonar/SonarRecords.h"

// A fresh store whose current mode and group are (mode, group), with the selector byte given.
inline void StoreGroup(int mode, int group, bool secondFrequency = false)
{
    DataStorageReset();
    if (mode >= 0) {
        DataStorageSetModeName(mode, TextString::FromCString("Sonar"), 0);
        DataStorageSetCurrentMode(mode);
        DataStorageSetCurrentGroup(mode, group);
    }
    SonarFeatureFlags flags;
    flags.secondFrequency = secondFrequency;
    RecordStream stream;
    WriteFeatureFlags(stream, flags);
    DataStorageWriteRecord(SonarFeatureFlagsKey, 0, stream);
}

// A fresh store holding the default range record (key 7) but for its two speeds.
inline void StoreRange(int16_t chartSpeed, float pingSpeed)
{
    DataStorageReset();
    SonarRangeRecord range;
    range.chartSpeed = chartSpeed;
    range.pingSpeed = pingSpeed;
    SonarSetRange(range);
}
