// frmSonarTest {1, 8, 1015}: the factory test's sonar check. Being written: for now it is an
// empty full-screen form whose EXIT runs the page's step (in the test sequence) and completes.
#pragma once

#include "screens/TestScreenExit.h"
#include "ui/Screen.h"

constexpr ViewKey SonarTestKey{ViewTypeSetting, ViewKeyMiddle, 1015};

class frmSonarTest : public Screen {
public:
    // Alone, from the pane factory (the sonar test start).
    explicit frmSonarTest(const ScreenCreateParams& params);
    // In the test sequence: a child of the test page, 320 x 320; exitStep runs on EXIT.
    frmSonarTest(Screen& page, TestScreenExit exitStep);

    TestScreenExit exitStep = nullptr;
    uint8_t inSequence = 0;

protected:
    void OnExitKey(bool pressed) override;
};
