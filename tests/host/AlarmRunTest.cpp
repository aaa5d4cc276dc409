// The alarms in the headless virtual-time run of the whole firmware: the simulated course under
// record 9's shallow alarm at 40 ft, and the demo notice under the demo flag. The run reads the
// alert queue's head and the pop-up's state at every quiet, so a change is seen at the ping or
// tick that made it. The course's sound goes to the run's WAV file on the same clock; the pop-up's
// rectangle is compared with a golden picture, replaced only on purpose with
// T7_WRITE_GOLDEN=1 AlarmRunTest. Each test boots the kernel once, so runs in its own process.
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/graphics/Pgm.h"
#include "tests/host/HeadlessRun.h"
#include "tests/services/AudioRender.h"

namespace {

constexpr int32_t ShallowAlarmId = 1;
constexpr int32_t DemoModeId = 9;
constexpr int BytesPerMs = 8;
constexpr int BlockBytes = 160;

// The pop-up's box: where the unit picture of "Shallow Alarm" has it, as both centre the same
// layout on the 320 x 320 display. That picture's canvas is level 8 around it.
PixelBox PopupBox()
{
    GreyImage unit;
    if (!ReadPgm(std::string(T7_UI_GOLDEN_DIR) + "/alarm-shallow.pgm", unit)) return PixelBox{};
    return BoxNotAt(unit, 8);
}

GreyImage Cropped(const GreyImage& frame, const PixelBox& r)
{
    GreyImage out;
    out.width = r.right - r.left + 1;
    out.height = r.bottom - r.top + 1;
    for (int y = r.top; y <= r.bottom; ++y) {
        for (int x = r.left; x <= r.right; ++x) out.levels.push_back(frame.levels[y * frame.width + x]);
    }
    return out;
}

void ExpectPopupAsGolden(const GreyImage& frame)
{
    const PixelBox r = PopupBox();
    ASSERT_GT(r.right, r.left) << "no pop-up in the unit picture";
    const GreyImage popup = Cropped(frame, r);
    const std::string golden = std::string(T7_GOLDEN_DIR) + "/alarm-popup.pgm";
    const char* write = std::getenv("T7_WRITE_GOLDEN");
    if (write != nullptr && std::string(write) == "1") {
        ASSERT_TRUE(WritePgm(golden, popup));
        return;
    }
    GreyImage expected;
    ASSERT_TRUE(ReadPgm(golden, expected)) << "cannot read " << golden;
    EXPECT_EQ(CountDifferences(expected, popup), 0) << "the pop-up differs from " << golden;
}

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
    std::vector<uint32_t> changedAt;
    bool shown = false;
    Samples wavBeforeReturn;
    bool wavRead = false;
    for (uint32_t ping = 1; ping <= 341; ++ping) {
        ASSERT_TRUE(RunHeadlessPings(ping)) << ping;
        const HeadlessAlerts state = HeadlessAlertState();
        const bool now = state.headAlertId == ShallowAlarmId;
        EXPECT_EQ(state.popupShown, now) << "position " << state.position;
        if (now != shown) {
            changes.push_back({now, static_cast<uint32_t>(state.position)});
            changedAt.push_back(HeadlessTime());
        }
        shown = now;
        if (ping == 20) ExpectPopupAsGolden(HeadlessFrame());
        if (ping == 340) wavRead = ReadWav(HeadlessSoundPath(), wavBeforeReturn);
    }
    RemoveHeadlessFiles();
    const std::vector<Change> expected = {{true, 1}, {false, 124}, {true, 341}};
    ASSERT_EQ(changes, expected);

    // The first sound is closed by then, so its sizes are written (ReadWav holds the header to
    // the samples that follow it): it plays from the raise to the removal, give or take the block
    // playing at each end, and begins with one pass of the beeps.
    Samples golden;
    ASSERT_TRUE(ReadWav(std::string(T7_SERVICES_GOLDEN_DIR) + "/shallow-beeps.wav", golden));
    ASSERT_FALSE(golden.empty());
    ASSERT_TRUE(wavRead) << "nothing may play between the two raises";
    ASSERT_FALSE(wavBeforeReturn.empty());
    const std::size_t dataBytes = wavBeforeReturn.size();
    const int expectedBytes = static_cast<int>(changedAt[1] - changedAt[0]) * BytesPerMs;
    EXPECT_NEAR(static_cast<int>(dataBytes), expectedBytes, 2 * BlockBytes);
    ASSERT_GE(dataBytes, golden.size());
    EXPECT_TRUE(std::equal(golden.begin(), golden.end(), wavBeforeReturn.begin()))
        << "the first pass differs from the golden beeps";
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
