// The alarms in the headless virtual-time run of the whole firmware: the simulated course under
// record 9's shallow alarm at 40 ft, and the demo notice under the demo flag. The run reads the
// alert queue's head and the pop-up's state at every quiet, so a change is seen at the ping or
// tick that made it. Each test boots the kernel once, so runs in its own process.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/host/HeadlessRun.h"

namespace {

constexpr int32_t ShallowAlarmId = 1;
constexpr int32_t DemoModeId = 9;

struct Change {
    bool shown;
    uint32_t at;
    bool operator==(const Change&) const = default;
};

std::ostream& operator<<(std::ostream& out, const Change& c) { return out << (c.shown ? "up @" : "down @") << c.at; }

TEST(AlarmRun, TheCourseRaisesTheShallowAlarmAtItsFirstDepthAndAgainAfterLeavingIt)
{
    HeadlessSettings settings;
    SonarAlarmSettings alarms;
    alarms.shallowOn = true;
    alarms.shallowDepth = 40.0f;
    settings.alarms = alarms;
    ASSERT_TRUE(StartHeadlessRun("", settings));

    std::vector<Change> changes;
    bool shown = false;
    for (uint32_t ping = 1; ping <= 341; ++ping) {
        ASSERT_TRUE(RunHeadlessPings(ping)) << ping;
        const HeadlessAlerts state = HeadlessAlertState();
        const bool now = state.headAlertId == ShallowAlarmId;
        EXPECT_EQ(state.popupShown, now) << "position " << state.position;
        if (now != shown) changes.push_back({now, static_cast<uint32_t>(state.position)});
        shown = now;
    }
    RemoveHeadlessFiles();
    const std::vector<Change> expected = {{true, 1}, {false, 124}, {true, 341}};
    EXPECT_EQ(changes, expected);
}

TEST(AlarmRun, DemoModePopsUpAtTheEventGeneratorsTick201ForFiveSecondsEveryThirtySeconds)
{
    HeadlessSettings settings;
    settings.demo = true;
    ASSERT_TRUE(StartHeadlessRun("", settings));

    std::vector<Change> changes;
    bool shown = false;
    for (uint32_t tick = 1; tick <= 3300; ++tick) {
        ASSERT_TRUE(RunHeadlessTicks(tick)) << tick;
        const HeadlessAlerts state = HeadlessAlertState();
        const bool now = state.headAlertId == DemoModeId;
        if (now != shown) changes.push_back({now, HeadlessEventTicks()});
        shown = now;
    }
    RemoveHeadlessFiles();
    const std::vector<Change> expected = {{true, 201}, {false, 451}, {true, 1701}, {false, 1951}, {true, 3201}};
    EXPECT_EQ(changes, expected);
}

}  // namespace
