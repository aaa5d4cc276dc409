#include "screens/frmSonarTest.h"

namespace {

constexpr Point ScreenSize{320, 320};

}  // namespace

frmSonarTest::frmSonarTest(const ScreenCreateParams& params) : Screen(params) {}

frmSonarTest::frmSonarTest(Screen& page, TestScreenExit step)
    : Screen(page, SonarTestKey, Point(0, 0), ScreenSize, 1), exitStep(step), inSequence(1)
{
}

void frmSonarTest::OnExitKey(bool pressed)
{
    if (pressed) return;
    if (inSequence && exitStep != nullptr && parent) exitStep(*parent);
    Complete();
}
