/*
 * Lists the depth ranges of the current unit that lie within 1000 ft and applies a selected one at
 * once as a range from the surface. Load builds entries from the unit's table row, inserting the
 * current span when it is not in the row and greying out ranges that automatic range would not
 * keep for the current depth. OnControlChanged stores the chosen range and reloads the group's
 * settings. Complete announces the range record's key once, when the screen closes.
 */
#include "screens/frmSonarDepthRange.h"

#include <algorithm>

#include "runtime/Rounding.h"
#include "runtime/TextMarkup.h"
#include "services/DataStorage.h"
#include "services/EventGeneratorServer.h"
#include "services/UnitsSettings.h"
#include "sonar/SonarApi.h"
#include "sonar/SonarChartViewRecords.h"
#include "windowing/GroupManagerClient.h"

const TextGroup DepthRangeTitleText = {{
    Markup<"Depth Range">, Markup<"Plage de profondeur">, Markup<"Tiefenbereich">, Markup<"Rango de profundidad">,
    Markup<"Portata di profondità">, Markup<"Dybdeområde">, Markup<"Djupområde">, Markup<"Диапазон глубин">,
    Markup<"Rozsah hloubky">, Markup<"Dieptebereik">, Markup<"Syvyysalue">,
}};

namespace {

constexpr Point ScreenSize{92, 260};
constexpr int Font = 11;
// The deepest listed range is the last one within this many feet.
constexpr float DeepestListedFeet = 1000.0f;
constexpr TextGroup NoText{};

// The list names itself as its neighbour on every side, so navigation stays on it.
const ControlDescriptor Table[DepthRangeSlotCount] = {
    {ControlKindListBox, DepthRangeListSlot, DepthRangeListSlot, DepthRangeListSlot, DepthRangeListSlot,
     DepthRangeListSlot, 1, Font, 16, 3, 73, 254, &NoText, nullptr},
    {ControlKindTitle, DepthRangeTitleSlot, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0, &DepthRangeTitleText, nullptr},
};

// Starts the screen at the origin with a fixed size and no centring; the constructor then moves
// it.
ScreenCreateParams AtLeftEdge(const ScreenCreateParams& params)
{
    ScreenCreateParams placed = params;
    placed.position = Point(0, 0);
    placed.size = ScreenSize;
    placed.centre = 0;
    return placed;
}

}  // namespace

frmSonarDepthRange::frmSonarDepthRange(const ScreenCreateParams& params) : Screen(AtLeftEdge(params))
{
    // A y of the surface height minus the screen height puts the screen's bottom on the surface's
    // bottom.
    position = Point(0, static_cast<int16_t>(surfaceSize.y - ScreenSize.y));
    PlaceBottomRight();
}

ListBox* frmSonarDepthRange::List() const { return dynamic_cast<ListBox*>(ControlAt(DepthRangeListSlot)); }

void frmSonarDepthRange::Build()
{
    controls = slots;
    neighbours = rows;
    controlCount = DepthRangeSlotCount;
    BuildForm(Table);
}

void frmSonarDepthRange::Load()
{
    SonarGetRange(range);
    LoadUnitsRecord(owner, units);
    // The units loader keeps the depth unit to 0..2, a row of the table each.
    const int32_t unit = units.values[UnitsDepth];
    const float factor = UnitsDepthFactor(unit);
    const int16_t* row = DepthRangeTable::ranges[unit];

    // Every row starts well within 1000 ft, so at least its first range is listed.
    const int32_t deepest = RoundFloatToInt(DeepestListedFeet * factor);
    int usable = 0;
    while (usable < DepthRangeEntryCount && row[usable] <= deepest) ++usable;
    const int32_t upper = RoundFloatToInt(range.rangeStart * factor);
    const int32_t lower = RoundFloatToInt(ComputeLimitFromRangeEnd(range.rangeStart, range.rangeEnd) * factor);
    // 64 bits: the stored values may round to either end of the int range.
    const int64_t shown = int64_t{lower} - upper;
    // The span is clamped to the smallest and deepest listed ranges, which guarantees that the
    // loop below inserts it.
    const int16_t span = static_cast<int16_t>(std::clamp<int64_t>(shown, row[0], row[usable - 1]));

    float depth = 0.0f;
    bool depthValid = false;
    {
        SensorMonitor& monitor = EventGeneratorServer::Instance().sensorMonitor;
        MutexGuard guard(monitor.mutex);
        depth = monitor.rawDepthA;
        depthValid = monitor.depthAValid != 0;
    }

    // The span lies within the listed ranges, so one of them is the first at least as deep: it is
    // selected, or the span listed before it when the two differ.
    entryCount = 0;
    int selection = 0;
    bool placed = false;
    for (int i = 0; i < usable; ++i) {
        const int16_t entry = row[i];
        if (!placed && entry >= span) {
            placed = true;
            selection = entryCount;
            if (entry != span) entries[entryCount++] = {span, 1};
        }
        // Every entry is selectable unless automatic range is on and the depth is valid. In that
        // case only the current span and the ranges IsDepthInRange accepts for the depth stay
        // selectable.
        const bool selectable = !range.autoRange || !depthValid || entry == span ||
                                IsDepthInRange(static_cast<float>(entry) / factor, depth);
        entries[entryCount++] = {entry, static_cast<uint8_t>(selectable ? 1 : 0)};
    }

    ListBox* list = List();
    if (list == nullptr) return;
    list->Clear();
    for (int i = 0; i < entryCount; ++i)
        list->AddItem(TextString::FromInt(entries[i].range, false), entries[i].selectable);
    list->Select(selection, false);
}

void frmSonarDepthRange::OnControlChanged(int slot)
{
    ListBox* list = List();
    // The handler acts only on the list while in edit mode, and it ignores greyed or out-of-range
    // selections.
    if (slot != DepthRangeListSlot || !editMode || list == nullptr) return;
    const int selected = list->selected;
    if (selected < 0 || selected >= entryCount || !entries[selected].selectable) return;
    const float factor = UnitsDepthFactor(units.values[UnitsDepth]);
    range.rangeStart = 0.0f;
    range.rangeEnd = ComputeRangeEndFromLimit(0.0f, static_cast<float>(entries[selected].range)) / factor;
    // The range is applied and the settings are reloaded at each change, but key 7 is announced
    // only in Complete.
    SonarSetRange(range);
    GroupManagerClient(owner).ReloadSettings();
}

// EXIT behaves as ENTER, so leaving the screen keeps the range already applied.
void frmSonarDepthRange::OnExitKey(bool pressed) { Screen::OnEnterKey(pressed); }

void frmSonarDepthRange::Complete()
{
    if (completed) return;
    DataStorageNotifyChange(SonarRangeRecordKey, 0);
    Screen::Complete();
}
