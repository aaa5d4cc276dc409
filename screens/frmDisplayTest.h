// frmDisplayTest {1, 8, 14}: the factory test's display check. Being written: for now it is an
// empty full-screen form whose EXIT runs the page's step (in the test sequence) and completes.
#pragma once

#include "screens/TestScreenExit.h"
#include "ui/Screen.h"

constexpr ViewKey DisplayTestKey{ViewTypeSetting, ViewKeyMiddle, 14};

class frmDisplayTest : public Screen {
public:
    // Alone, from the pane factory (the display test start).
    explicit frmDisplayTest(const ScreenCreateParams& params);
    // In the test sequence: a child of the test page, 320 x 320; exitStep runs on EXIT.
    frmDisplayTest(Screen& page, TestScreenExit exitStep);

    TestScreenExit exitStep = nullptr;
    uint8_t inSequence = 0;

protected:
    void OnExitKey(bool pressed) override;
};
