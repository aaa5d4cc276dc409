#include "screens/frmDisplayTest.h"

namespace {

constexpr Point ScreenSize{320, 320};

}  // namespace

frmDisplayTest::frmDisplayTest(const ScreenCreateParams& params) : Screen(params) {}

frmDisplayTest::frmDisplayTest(Screen& page, TestScreenExit step)
    : Screen(page, DisplayTestKey, Point(0, 0), ScreenSize, 1), exitStep(step), inSequence(1)
{
}

void frmDisplayTest::OnExitKey(bool pressed)
{
    if (pressed) return;
    if (inSequence && exitStep != nullptr && parent) exitStep(*parent);
    Complete();
}
