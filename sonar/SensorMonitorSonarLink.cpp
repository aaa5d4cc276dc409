/*
 * Fills the sonar entries of a SensorMonitorLinks table. Most entries are thin wrappers over the
 * flat sonar API, and four are the API or range-table functions themselves. The add and remove
 * wrappers register the monitor for depth, temperature, speed, samples and sensitivity under one
 * listener id.
 */
#include "sonar/SensorMonitorSonarLink.h"

#include "services/SensorMonitorLinks.h"
#include "sonar/DepthRangeTable.h"
#include "sonar/SonarApi.h"
#include "sonar/SonarClient.h"

namespace {

// Adding and removing use the same id, so a remove undoes the matching add.
constexpr int16_t MonitorListenerId = 0;
constexpr int16_t AllSamples = -1;

// Allocates a new SonarClient for caller on every call.
CountedObject* MakeSonarClient(const MailboxAddress& caller) { return new SonarClient(caller); }

void AddListeners(const MailboxAddress& address)
{
    SonarAddDepthListener(MonitorListenerId, address);
    SonarAddTemperatureListener(MonitorListenerId, address);
    SonarAddSpeedListener(MonitorListenerId, address);
    SonarAddSamplesListener(MonitorListenerId, AllSamples, address);
    SonarAddSensitivityListener(MonitorListenerId, address);
}

void RemoveListeners(const MailboxAddress& address)
{
    SonarRemoveDepthListener(MonitorListenerId, address);
    SonarRemoveTemperatureListener(MonitorListenerId, address);
    SonarRemoveSpeedListener(MonitorListenerId, address);
    SonarRemoveSamplesListener(MonitorListenerId, address);
    SonarRemoveSensitivityListener(MonitorListenerId, address);
}

bool SecondFrequencySelected()
{
    SonarFeatureFlags flags;
    SonarGetFeatureFlags(flags);
    // A missing flags record yields the default flags, so this reads false or true from defaults.
    return flags.secondFrequency;
}

void GetRange(SensorMonitorRange& out)
{
    SonarRangeRecord range;
    SonarGetRange(range);
    // Only these three fields reach the monitor.
    out.rangeStart = range.rangeStart;
    out.rangeEnd = range.rangeEnd;
    out.autoRange = range.autoRange;
}

void SetRange(float rangeStart, float rangeEnd)
{
    SonarRangeRecord range;
    // Read-modify-write keeps the stored record's other fields, autoRange among them.
    // SonarSetRange drops an unusable result and stores the charted form, which can differ from
    // the arguments.
    SonarGetRange(range);
    range.rangeStart = rangeStart;
    range.rangeEnd = rangeEnd;
    SonarSetRange(range);
}

}  // namespace

void SonarFillSensorMonitorLinks(SensorMonitorLinks& links)
{
    // Only these ten entries are written.
    links.makeSonarClient = MakeSonarClient;
    links.addListeners = AddListeners;
    links.removeListeners = RemoveListeners;
    links.secondFrequencySelected = SecondFrequencySelected;
    links.registerChart = SonarRegisterChart;
    links.addChartListener = SonarAddChartListener;
    links.getRange = GetRange;
    links.setRange = SetRange;
    links.isDepthInRange = IsDepthInRange;
    links.selectDepthRange = SelectDepthRange;
}
