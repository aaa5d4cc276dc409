// What the tests of the two alarm screens share: record 9 as its getter gives it, and a screen
// opened on the harness in a language, with the commands its opening sent taken away.
#pragma once

#include <cstdint>

#include "services/EventGeneratorRecords.h"
#include "tests/ui/ScreenHarness.h"

inline SonarAlarmSettings StoredAlarms()
{
    SonarAlarmSettings settings;
    EventGeneratorGetSonarAlarms(settings);
    return settings;
}

template <class AlarmScreen>
CountedRef<AlarmScreen, DestroyScreen> OpenAlarmScreen(ScreenHarness& harness, const ViewKey& key, int32_t language)
{
    ScreenCreateParams params = harness.Params(key);
    params.language = language;
    CountedRef<AlarmScreen, DestroyScreen> screen = new AlarmScreen(params);
    screen->HandleEvent(ScreenEventOpen);
    harness.TakeCalls();
    return screen;
}
