// FactoryTestPathsTool: starts the firmware headless in virtual time, without a switch, on a copy
// of the settings file that the factory test's walk left, runs it to the EventGenerator's tick
// 201 and writes what that start shows as a report (tests/host/FactoryTestPaths.h): the alert
// queue's head at ticks 200 and 201, the stored modes and the sonar mode's groups, the current
// mode and group, the overlays, the title and depth scale of the first chart pane and the sonar
// settings behind them.
//
//   FactoryTestPathsTool <settings.dat> <report.txt>
//
// One run a process: the kernel boots once per process, so the walk's test runs this as its
// second process.
#include <cstdio>
#include <string>
#include <vector>

#include "kernel/Mutex.h"
#include "runtime/SharedObject.h"
#include "services/DataStorage.h"
#include "services/EventGeneratorRecords.h"
#include "services/SharedHandle.h"
#include "sonar/SonarApi.h"
#include "sonar/SonarChartView.h"
#include "sonar/SonarDefaultLayout.h"
#include "tests/graphics/PictureTool.h"
#include "tests/host/FactoryTestPaths.h"
#include "tests/host/HeadlessRun.h"
#include "tests/host/TopScreen.h"
#include "windowing/GroupManager.h"

namespace {

// The cells of a page-0 text as characters.
std::string Characters(const TextString& text)
{
    std::string out;
    for (int i = 0; i < text.Length(); ++i) out += static_cast<char>(CellCharacter(*text.CellAt(i)));
    return out;
}

// The title of the first pane that holds a chart view; "" when none does. Task only.
std::string ChartTitle()
{
    std::string title;
    WithFirstChartView([&title](SonarChartView& chart) { title = Characters(chart.title); });
    return title;
}

// The first chart pane's depth scale and the sonar settings. Task only.
void ReadSonarState(FactoryTestReport& report)
{
    WithFirstChartView([&report](SonarChartView& chart) {
        report[ReportDepthScale] =
            Characters(ChartScaleDepthText(chart.topDepth)) + " " + Characters(ChartScaleDepthText(chart.bottomDepth));
    });
    SonarRangeRecord range;
    SonarGetRange(range);
    SonarFeatureFlags features;
    SonarGetFeatureFlags(features);
    SonarChannelSettings channel;
    SonarGetChannelSettings(channel);
    SensorCalibration calibration;
    EventGeneratorGetCalibration(calibration);
    report[ReportAutoRange] = std::to_string(range.autoRange ? 1 : 0);
    report[ReportFishSymbols] = std::to_string(features.fishId ? 1 : 0);
    report[ReportAutoSensitivity] = std::to_string(channel.autoSensitivity ? 1 : 0);
    report[ReportKeelOffset] = std::to_string(calibration.keelOffset);
}

// The stored layout as the report names it. Task only (DataStorage).
void ReadLayout(FactoryTestReport& report)
{
    std::vector<int> modes;
    int16_t count = 0;
    DataStorageGetModeCount(count);
    for (int i = 0; i < count; ++i) {
        int mode = -1;
        if (DataStorageGetModeAt(i, mode) == DataStorageDone) modes.push_back(mode);
    }
    std::vector<int> groups;
    count = 0;
    DataStorageGetGroupCount(SonarMode, count);
    for (int i = 0; i < count; ++i) {
        int group = -1;
        if (DataStorageGetGroupAt(SonarMode, i, group) == DataStorageDone) groups.push_back(group);
    }
    int mode = -1;
    int group = -1;
    DataStorageGetCurrentMode(mode);
    DataStorageGetCurrentGroup(mode, group);
    report[ReportModes] = ReportNumbers(modes);
    report[ReportSonarGroups] = ReportNumbers(groups);
    report[ReportCurrentMode] = std::to_string(mode);
    report[ReportCurrentGroup] = std::to_string(group);
    report[ReportChartTitle] = ChartTitle();
}

int Run(int argc, char** argv)
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s <settings.dat> <report.txt>\n", argv[0]);
        return 2;
    }
    HeadlessSettings settings;
    settings.settingsFile = argv[1];
    if (!StartHeadlessRun("", settings)) {
        std::fprintf(stderr, "cannot start on %s\n", argv[1]);
        return 1;
    }
    FactoryTestReport report;
    bool ran = RunHeadlessUntilStarted() && RunHeadlessTicks(200);
    report[ReportAlertAt200] = std::to_string(HeadlessAlertState().headAlertId);
    ran = ran && RunHeadlessTicks(201);
    report[ReportAlertAt201] = std::to_string(HeadlessAlertState().headAlertId);
    ran = ran && RunOnHeadlessTask([&report] {
              ReadLayout(report);
              ReadSonarState(report);
          });
    std::string overlays;
    for (const ViewKey& key : HeadlessOverlayKeys())
        overlays.append(overlays.empty() ? "" : " ").append(ReportNumbers({key.type, key.middle, key.id}));
    report[ReportOverlays] = overlays;
    RemoveHeadlessFiles();
    if (!ran) {
        std::fprintf(stderr, "the run stopped going quiet at %u ms of virtual time\n", HeadlessTime());
        return 1;
    }
    if (!WriteFactoryTestReport(argv[2], report)) {
        std::fprintf(stderr, "cannot write %s\n", argv[2]);
        return 1;
    }
    return 0;
}

}  // namespace

int main(int argc, char** argv) { EndPictureTool(Run(argc, argv)); }
