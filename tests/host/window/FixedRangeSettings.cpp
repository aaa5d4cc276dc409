#include "tests/host/window/FixedRangeSettings.h"

#include <cstdio>
#include <filesystem>
#include <sys/wait.h>
#include <system_error>
#include <unistd.h>

#include "sonar/SonarApi.h"
#include "sonar/SonarChartViewRecords.h"
#include "sonar/SonarRecords.h"
#include "tests/host/HeadlessRun.h"
#include "windowing/KeyEventMessage.h"

namespace {

// The chart's lower limit in feet, below every depth of the course.
constexpr float FixedRangeLimit = 100.0f;
// POWER held this long switches the device off, which saves its settings file.
constexpr uint32_t PowerHoldMs = 1500;

int Fail(const char* message)
{
    std::fprintf(stderr, "fixed-range settings: %s\n", message);
    return 1;
}

int WriteInChild(const std::string& path)
{
    if (!StartHeadlessRun("") || !RunHeadlessUntilStarted()) return Fail("the headless start did not show a group");
    const bool fixed = RunOnHeadlessTask([] {
        SonarRangeRecord range;
        SonarGetRange(range);
        range.autoRange = false;
        range.rangeStart = 0.0f;
        range.rangeEnd = ComputeRangeEndFromLimit(0.0f, FixedRangeLimit);
        SonarSetRange(range);
    });
    if (!fixed) return Fail("the headless run did not take the range");
    // Both end early, with false, at the quiet that sees the power-off.
    PressHeadlessKey(KeyPower);
    RunHeadlessFor(PowerHoldMs);
    if (!HeadlessPoweredOff()) return Fail("the headless run did not switch off at POWER");
    std::error_code error;
    std::filesystem::copy_file(HeadlessSettingsPath(), path, std::filesystem::copy_options::overwrite_existing, error);
    RemoveHeadlessFiles();
    return error ? Fail("cannot copy the headless run's settings file") : 0;
}

}  // namespace

bool WriteFixedRangeSettings(const std::string& path)
{
    std::fflush(nullptr);
    const pid_t child = fork();
    if (child < 0) return false;
    if (child == 0) {
        const int result = WriteInChild(path);
        std::fflush(nullptr);
        // The run's threads still hold the kernel: nothing of this process is unwound.
        _exit(result);
    }
    int status = 0;
    return waitpid(child, &status, 0) == child && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}
