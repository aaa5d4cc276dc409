/*
 * Puts the sonar back into the factory test state and opens the test screen the counter names over
 * the page. Each screen is given TestModePage::Next as its exit step, so EXIT on any test screen
 * runs this sequencer again.
 */
#include "screens/TestSequencer.h"

#include "screens/TestModePage.h"
#include "screens/frmBacklightAudioTest.h"
#include "screens/frmCardTest.h"
#include "screens/frmDisplayTest.h"
#include "screens/frmKeyTest.h"
#include "screens/frmSerialPortTest.h"
#include "screens/frmSonarTest.h"
#include "services/EventGeneratorRecords.h"
#include "sonar/SonarApi.h"

namespace {

void StoreTestState()
{
    // The chart is stored stopped while the test state is set.
    StoreTestRange(false);
    SonarSetDebugSettings(SonarDebugSettings{});
    SonarSetFeatureFlags(SonarFeatureFlags{false, false, false, false});
    EventGeneratorSetCalibration(SensorCalibration{0.0f, 0});
    SonarSetColourScheme(0);
}

template <class Test>
bool Open(Screen& page)
{
    return static_cast<bool>(Screen::OpenChild<Test>(page, TestModePage::Next));
}

using Opener = bool (*)(Screen&);

constexpr Opener Screens[TestScreenCount] = {
    Open<frmKeyTest>,  Open<frmDisplayTest>,     Open<frmBacklightAudioTest>,
    Open<frmSonarTest>, Open<frmSerialPortTest>, Open<frmCardTest>,
};

}  // namespace

void StoreTestRange(bool chartRunning)
{
    SonarRangeRecord range;
    SonarGetRange(range);
    range.chartRunning = chartRunning;
    range.chartSpeed = 8;
    range.rangeStart = 0.0f;
    range.rangeEnd = 60.0f;
    range.autoRange = false;
    range.pingSpeed = 0.0f;
    SonarSetRange(range);
}

bool TestSequencer(Screen& page, int16_t& counter)
{
    StoreTestState();
    // An out-of-range counter restarts at the key test: 6 or -1 both become 0.
    if (counter < 0 || counter >= TestScreenCount) counter = 0;
    // A refused screen returns before the counter moves, so the next try reopens the same screen.
    if (!Screens[counter](page)) return false;
    // Wraps after the card test: counter 5 becomes 0, so the key test follows.
    counter = static_cast<int16_t>(counter + 1 < TestScreenCount ? counter + 1 : 0);
    return true;
}
