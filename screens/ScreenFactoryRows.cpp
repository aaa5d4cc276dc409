#include "screens/ScreenFactoryRows.h"

#include "screens/frmSonarAlarms.h"
#include "screens/frmSonarZoneAlarm.h"

namespace {

constexpr FactoryRow Rows[] = {
    {ViewTypeSetting, SonarAlarmsId, SonarAlarmsId, BuildScreen<frmSonarAlarms>},
    {ViewTypeSetting, SonarZoneAlarmId, SonarZoneAlarmId, BuildScreen<frmSonarZoneAlarm>},
};

}  // namespace

std::span<const FactoryRow> ScreenFactoryRows() { return Rows; }
