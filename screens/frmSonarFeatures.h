// frmSonarFeatures {1, 8, 1001}: the Sonar Features page, the sonar processing and chart options
// on one 320 x 320 form (surface clarity, noise rejection, chart colour scheme, manual chart mode,
// automatic depth range and sensitivity, fish symbols and depths, the zoom and zone alarm bars).
//
// Every change is stored at once through the flat sonar API (which also applies it) or as the
// chart's overlay options, and each is followed by GroupManager command 13 so that the chart
// under the page follows it. The check boxes of manual mode, automatic depth range and the two
// fish boxes keep one rule: fish identification runs only with the automatic depth range and the
// automatic chart features, and manual mode switches all three off. Opening applies that rule
// once for "Fish Depths", so a page opened on an inconsistent record stores it consistent.
//
// The page shows the first frequency's channel settings; with the second-frequency selector set
// an edit goes to the second frequency's record instead, read afresh so that only the edited
// value changes there. The range record is read afresh too when the page stores it, as the
// automatic range moves its start and end while the page is open. The chart mode list offers
// the two user schemes when their stored palettes are in use (an id of 0 or more), and either one
// when it is the stored scheme, so the list shows the scheme in force; a stored scheme the list
// cannot name selects the first item. A scheme is stored only when the user moves the list to
// another item: opening and closing it stores nothing.
//
// Everything runs under the screen Mutex on the task that delivers the screen's events and calls
// the sonar API and DataStorage: task only, may switch tasks, never on an interrupt path.
#pragma once

#include <cstdint>

#include "sonar/SonarChartViewRecords.h"
#include "sonar/SonarRecords.h"
#include "ui/Screen.h"

// The screen's ViewKey id (type 1).
constexpr int32_t SonarFeaturesScreenId = 1001;

class frmSonarFeatures : public Screen {
public:
    enum Slot : int {
        SlotSurfaceClarity = 0,
        SlotNoiseRejection = 1,
        SlotChartMode = 2,
        SlotManualMode = 3,
        SlotAutoDepthRange = 4,
        SlotAutoSensitivity = 5,
        SlotFishSymbols = 6,
        SlotFishDepths = 7,
        SlotTitle = 8,
        SlotFishBox = 9,
        SlotZoomBar = 10,
        SlotZoneAlarmBar = 11,
        SlotCount = 12,
    };
    // The chart mode list at its longest, and the colour schemes a stored number may name.
    static constexpr int ChartModeCount = 6;
    static constexpr int SchemeCount = 8;

    explicit frmSonarFeatures(const ScreenCreateParams& params);

protected:
    void Build() override;
    void Load() override;
    void OnControlChanged(int slot) override;
    // Pops the page, then sends the change notices of every record it may have stored.
    void Complete() override;

private:
    // The channel value an edit changes; None stores the record as it stands.
    enum class ChannelValue { None, SurfaceClarity, NoiseRejection, AutoSensitivity };

    void FillChartModes();
    int PositionOfScheme(int32_t scheme) const;
    bool Ticked(int slot) const;
    void SetTicked(int slot, bool ticked);
    void ApplyManualMode();
    void ApplyAutoDepthRange();
    void ApplyFishBox(int slot);
    void StoreChannel(ChannelValue edited);
    void StoreRange();
    void StoreOverlayOptions();

    ControlRef slots_[SlotCount];
    int16_t rows_[SlotCount][4] = {};
    SonarFeatureFlags flags_;
    int32_t scheme_ = SonarColourSchemeDefault;
    SonarRangeRecord range_;
    SonarChannelSettings channel_;
    int16_t chartSlot_ = 0;
    ChartOverlayOptions overlay_;
    int32_t positionToScheme_[ChartModeCount] = {};
    int32_t schemeToPosition_[SchemeCount] = {};
    // The chart mode list's item when the page opened or the user last chose one.
    int chartModePosition_ = 0;
};
