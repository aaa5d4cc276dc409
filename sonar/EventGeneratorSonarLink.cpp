#include "sonar/EventGeneratorSonarLink.h"

#include "services/EventGeneratorRecords.h"
#include "sonar/SonarApi.h"
#include "windowing/GroupManagerClient.h"

void SonarLinkEventGenerator()
{
    EventGeneratorSonarLink link;
    link.setAlarmSettings = SonarSetAlarmSettings;
    link.leaveDemo = SonarLeaveDemo;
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
    SonarAdjustSensitivity(0, 2, clamped);
    GroupManagerClient().ReloadSettings();
}
