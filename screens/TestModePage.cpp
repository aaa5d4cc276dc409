#include "screens/TestModePage.h"

#include "screens/ScreenPlacement.h"
#include "screens/TestSequencer.h"
#include "services/AudioClient.h"
#include "services/UnitsSettings.h"

namespace {

constexpr Point PageSize{320, 320};

}  // namespace

TestModePage::TestModePage(const ScreenCreateParams& params) : Screen(PlacedScreenParams(params, PageSize, 1)) {}

bool TestModePage::Next(Screen& page)
{
    auto* test = dynamic_cast<TestModePage*>(&page);
    return test != nullptr && TestSequencer(*test, test->counter);
}

void TestModePage::Load()
{
    AudioSetSettings(AudioSettings{1, 1, 1024, 0});
    SaveUnitsRecord(owner, UnitsRecord{});
    TakeStep();
}

void TestModePage::Paint() {}

void TestModePage::OnExitKey(bool pressed)
{
    // Only while nothing covers the page: a test screen pushed but not yet shown lets keys
    // through to the page, and its own EXIT takes the steps.
    if (!stepRefused) {
        Screen::OnExitKey(pressed);
        return;
    }
    if (!pressed) TakeStep();
}

void TestModePage::TakeStep()
{
    stepRefused = Next(*this) ? 0 : 1;
    if (stepRefused) PlayErrorTone();
}
