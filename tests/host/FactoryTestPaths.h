// What the factory test's walk shares between its test and its tool: the report of the start that
// follows the walk. The tool starts the firmware on the settings file the walk left and writes
// what that start shows as lines of "name value"; the test reads them back by name.
#pragma once

#include <fstream>
#include <map>
#include <string>
#include <vector>

// The report's lines: the run's state at tick 200 and 201 of the EventGenerator.
constexpr const char* ReportAlertAt200 = "alert-at-200";
constexpr const char* ReportAlertAt201 = "alert-at-201";
constexpr const char* ReportModes = "modes";
constexpr const char* ReportCurrentMode = "current-mode";
constexpr const char* ReportSonarGroups = "sonar-groups";
constexpr const char* ReportCurrentGroup = "current-group";
constexpr const char* ReportChartTitle = "chart-title";
constexpr const char* ReportOverlays = "overlays";
// What the first chart pane shows and the sonar settings it shows them from: the numbers at the
// ends of its depth scale, "0 100"; and 1 or 0 for the automatic range, the fish symbols and the
// first frequency's automatic sensitivity; the keel offset in feet.
constexpr const char* ReportDepthScale = "depth-scale";
constexpr const char* ReportAutoRange = "auto-range";
constexpr const char* ReportFishSymbols = "fish-symbols";
constexpr const char* ReportAutoSensitivity = "auto-sensitivity";
constexpr const char* ReportKeelOffset = "keel-offset";

using FactoryTestReport = std::map<std::string, std::string>;

// A report's list: the numbers separated by blanks.
inline std::string ReportNumbers(const std::vector<int>& numbers)
{
    std::string text;
    for (const int n : numbers) text.append(text.empty() ? "" : " ").append(std::to_string(n));
    return text;
}

inline bool WriteFactoryTestReport(const std::string& path, const FactoryTestReport& report)
{
    std::ofstream out(path);
    for (const auto& [name, value] : report) out << name << ' ' << value << '\n';
    return static_cast<bool>(out);
}

// The report written at path; empty when it cannot be read.
inline FactoryTestReport ReadFactoryTestReport(const std::string& path)
{
    FactoryTestReport report;
    std::ifstream in(path);
    std::string line;
    while (std::getline(in, line)) {
        const std::size_t blank = line.find(' ');
        if (blank == std::string::npos) continue;
        report[line.substr(0, blank)] = line.substr(blank + 1);
    }
    return report;
}
