// The world of the chart limits and depth range screens' tests and pictures: the units, range and
// feature records stored as a case asks (the range's bytes as given, so values the sonar API
// would never store reach the screens too), the sensor monitor's depth, and a factory that keeps
// the last screen it registered, so that a test reaches the dialog a screen opens.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "kernel/MailboxAddress.h"
#include "runtime/RecordStream.h"
#include "services/DataStorage.h"
#include "services/EventGeneratorServer.h"
#include "services/SharedHandle.h"
#include "services/UnitsSettings.h"
#include "sonar/SonarApi.h"
#include "sonar/SonarChartViewRecords.h"
#include "sonar/SonarRecords.h"
#include "tests/ui/ScreenHarness.h"

struct RangeWorld {
    int32_t depthUnit = 0;
    float rangeStart = 0.0f;
    float rangeEnd = 115.52347f;
    bool autoRange = true;
    bool fishId = true;
    // Channel 0's depth as received, feet.
    float depth = 40.0f;
    bool depthValid = true;
};

// The range end whose shown lower limit is limit feet, from the surface.
inline float EndForLimit(float limit) { return ComputeRangeEndFromLimit(0.0f, limit); }

inline RangeWorld World(int32_t unit, float start, float end, bool autoRange = true, float depth = 40.0f,
                        bool valid = true)
{
    RangeWorld world;
    world.depthUnit = unit;
    world.rangeStart = start;
    world.rangeEnd = end;
    world.autoRange = autoRange;
    world.depth = depth;
    world.depthValid = valid;
    return world;
}

inline void StoreRangeWorld(const RangeWorld& world)
{
    const MailboxAddress caller(0, 0);
    UnitsRecord units;
    LoadUnitsRecord(caller, units);
    units.values[UnitsDepth] = world.depthUnit;
    SaveUnitsRecord(caller, units);
    SonarRangeRecord range;
    range.rangeStart = world.rangeStart;
    range.rangeEnd = world.rangeEnd;
    range.autoRange = world.autoRange;
    RecordStream stream;
    WriteRangeRecord(stream, range);
    DataStorageWriteRecord(SonarRangeRecordKey, 0, stream);
    SonarFeatureFlags flags;
    flags.fishId = world.fishId;
    flags.fishDepths = world.fishId;
    SonarSetFeatureFlags(flags);
    SensorMonitor& monitor = EventGeneratorServer::Instance().sensorMonitor;
    MutexGuard guard(monitor.mutex);
    monitor.rawDepthA = world.depth;
    // The depth with the keel offset differs, so a screen that judged it would be caught.
    monitor.depthA = world.depth + 100.0f;
    monitor.depthAValid = world.depthValid ? 1 : 0;
}

// The range record's stored bytes.
inline std::vector<uint8_t> StoredRangeBytes()
{
    RecordStream stream;
    if (DataStorageReadRecord(SonarRangeRecordKey, 0, stream) != DataStorageDone) return {};
    return std::vector<uint8_t>(stream.Data(), stream.Data() + stream.Length());
}

inline SonarRangeRecord StoredRange()
{
    SonarRangeRecord range;
    SonarGetRange(range);
    return range;
}

// The harness's fake registration, keeping the last screen registered and its first handle as
// the GroupManager would hold it.
class RecordingViewFactory : public FakeViewFactory {
public:
    int RegisterView(Screen& screen, ViewRecord& view) override
    {
        const int result = FakeViewFactory::RegisterView(screen, view);
        if (result == ViewRegistered) {
            shown = &screen;
            handle = view.view;
        }
        return result;
    }

    ScreenRef shown;
    SharedHandle handle;
};

// The last screen factory registered, opened as the GroupManager opens a view it is asked to push;
// null when that is no Shown.
template <class Shown>
Shown* OpenShown(RecordingViewFactory& factory)
{
    auto* shown = dynamic_cast<Shown*>(factory.shown.Get());
    if (shown != nullptr) shown->HandleEvent(ScreenEventOpen);
    return shown;
}

// Parameters of a screen of key on the harness surface whose children register with factory.
inline ScreenCreateParams RangeScreenParams(ScreenHarness& harness, RecordingViewFactory& factory, int32_t id)
{
    ScreenCreateParams params = harness.Params(ViewKey{ViewTypeSetting, ViewKeyMiddle, id});
    params.factory = &factory;
    return params;
}

// The commands sent with number command.
inline int CountCommand(const std::vector<GroupManagerCall>& calls, int command)
{
    int n = 0;
    for (const GroupManagerCall& call : calls) n += call.command == command ? 1 : 0;
    return n;
}

// The characters of a text written in the first font page, one a cell.
inline std::string Plain(const TextString& text)
{
    std::string s;
    for (int i = 0; i < text.Length(); ++i) s += static_cast<char>(CellCharacter(*text.CellAt(i)));
    return s;
}

// Names a parameterised test after its case's name.
struct CaseName {
    template <class Case>
    std::string operator()(const testing::TestParamInfo<Case>& info) const
    {
        return info.param.name;
    }
};
