/*
 * Hands the EventGenerator the sonar engine's entry points through one link, and performs the
 * engine's steps for leaving the demo.
 */
#include "sonar/EventGeneratorSonarLink.h"

#include "services/EventGeneratorRecords.h"
#include "sonar/SonarApi.h"
#include "sonar/SonarStartup.h"
#include "windowing/GroupManagerClient.h"

void SonarLinkEventGenerator()
{
    // The link is filled locally and handed over by SetEventGeneratorSonarLink.
    EventGeneratorSonarLink link;
    link.setAlarmSettings = SonarSetAlarmSettings;
    link.leaveDemo = SonarLeaveDemo;
    link.reapplySettings = SonarReapplyStoredSettings;
    link.startDemo = SonarStartDemo;
    link.stopChart = SonarStopChart;
    SetEventGeneratorSonarLink(link);
}

void SonarLeaveDemo()
{
    SimulatorSettings simulator;
    SonarGetSimulator(simulator);
    simulator.on = false;
    SonarSetSimulator(simulator);
    SonarSetRange(SonarRangeRecord());
    bool clamped = false;
    // clamped receives whether the sensitivity change was limited; the result is not used here.
    SonarAdjustSensitivity(0, 2, clamped);
    GroupManagerClient().ReloadSettings();
}
