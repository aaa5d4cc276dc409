// frmSonarZoneAlarm {1, 8, 1012}: the Adjust Zone Alarm screen, a small window of two radio
// buttons ("Upper", "Lower") over the full-screen sonar chart, on which UP and DOWN move the
// chosen edge of the zone alarm.
//
// The zone is kept as two pixel positions on a scale of 277 rows, the rows of the chart pushed
// beneath the screen: row 0 is the range start, row 277 the shown lower limit
// (ComputeLimitFromRangeEnd), so the scale spans (lower limit - range start) feet. Each refresh
// reads record 9 and the range again and clamps the edges, in a fixed order, into the scale with
// at least ZoneEdgeGap rows between them; a moved edge takes the depth of its row. The automatic
// range (GeneratorEvent 7) does the same while the screen is open, so the scale and the limits
// of the steps are always those of the chart beneath. Every step
// stores record 9 at once, so the sensor monitor and the chart's zone bar follow while the key is
// held. A key held down (its auto-repeated presses) steps 1, 2, ... up to ZoneStepLimit rows a
// press; the release starts again at 1. An edge that would leave its room stops at the limit with
// one error tone a press.
//
// Stored depths are outside input: a depth becomes a row only through the rounding helpers, so a
// depth far off the chart, or a span of almost nothing, gives the nearest short and then the
// clamps, never an undefined conversion. A radio button missing for want of heap counts as not
// selected ("Upper" then decides).
//
// Concurrency: the operations run under the shared screen Mutex, on the GroupManager's task (keys,
// refresh, paint); record reads and writes take DataStorage's mutex inside it. Task only, may
// switch tasks, never on an interrupt path.
#pragma once

#include <cstdint>

#include "kernel/MailboxAddress.h"
#include "services/EventGeneratorRecords.h"
#include "sonar/SonarRecords.h"
#include "ui/Screen.h"

constexpr int32_t SonarZoneAlarmScreenId = 1012;
constexpr ViewKey SonarZoneAlarmKey{ViewTypeSetting, ViewKeyMiddle, SonarZoneAlarmScreenId};

// Rows of the zone scale (the chart rows of a 320-row pane), the least distance between the two
// edges and the largest step of a held key.
constexpr int16_t ZoneScaleHeight = 277;
constexpr int16_t ZoneEdgeGap = 10;
constexpr int16_t ZoneStepLimit = 20;

// Sets or clears the zone-adjust flag of chart slot 0's overlay options (record 15), which shows
// the full-screen chart unzoomed while the zone is adjusted. Takes DataStorage's mutex; task
// only, may switch tasks.
void SetZoneAdjustFlag(const MailboxAddress& owner, bool on);

class frmSonarZoneAlarm : public Screen {
public:
    static constexpr int UpperSlot = 0;
    static constexpr int LowerSlot = 1;
    static constexpr int SlotCount = 3;

    // The form, one descriptor a slot.
    static const ControlDescriptor Form[SlotCount];

    // 268 x 49, centred on the display, whatever place the factory gives.
    explicit frmSonarZoneAlarm(const ScreenCreateParams& params);

    // Record 9 as last read or stepped, and the range the scale was made from.
    SonarAlarmSettings settings;
    SonarRangeRecord range;
    int16_t scaleHeight = ZoneScaleHeight;
    int16_t upperPosition = 0;
    int16_t lowerPosition = 0;
    // Feet the scale shows.
    float span = 0.0f;
    int16_t step = 1;

protected:
    void Build() override;
    void Load() override;
    // The zone placed, "Upper" selected.
    void OnRefresh() override;
    // A range the automatic range chose: the zone placed on the new scale and a redraw asked,
    // the selected edge kept.
    void OnGeneratorEvent(int event) override;
    void OnUpKey(bool pressed) override;
    void OnDownKey(bool pressed) override;
    // The focus move; moving off "Lower" (LEFT) or off "Upper" (RIGHT) also selects the radio
    // button reached, as ENTER would.
    void OnLeftKey(bool pressed) override;
    void OnRightKey(bool pressed) override;
    // Once: record 9 stored, the zone-adjust flag cleared, this screen popped and then the chart
    // that "Adjust Zone" pushed.
    void Complete() override;

private:
    // The scale from record 9 and the range as they are now, the edges clamped onto it and the
    // zone stored.
    void PlaceZone();
    // The row of a depth, rounded half away from zero into a short.
    int16_t RowOf(float depth) const;
    // The depth of a row, in feet.
    float DepthOf(int row) const;
    bool LowerSelected() const;
    // One press (or auto-repeat) of UP (direction -1) or DOWN (+1), or a release.
    void Step(bool pressed, int direction);
    // ENTER pressed and released on the focused radio button.
    void SelectFocused();

    ControlRef slots[SlotCount];
    int16_t rows[SlotCount][4] = {};
};
