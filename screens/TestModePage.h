// TestModePage {0, 8, 1}: the factory test's base, the one pane of the factory test group. It
// draws nothing (the test screens cover it): opening it stores the sound settings (key and alarm
// sounds on, full volume) and the units the tests read (statute, Fahrenheit, feet) once, then
// takes the first step of the test cycle. The page stays under the test screens for the whole
// test; each of them hands EXIT to the page's Next. A first step that the heap or the factory
// refuses leaves the page alone on the display: the refusal gives the error tone, and the page's
// own EXIT takes the step again until a test screen opens.
//
// Concurrency: every operation runs under the shared screen Mutex on the GroupManager's task.
// Task only; may switch tasks; never on an interrupt path.
#pragma once

#include <cstdint>

#include "ui/Screen.h"

constexpr ViewKey TestModePageKey{ViewTypeView, ViewKeyMiddle, 1};

class TestModePage : public Screen {
public:
    explicit TestModePage(const ScreenCreateParams& params);

    // The next step of the cycle over page (a TestModePage; anything else opens nothing): the
    // TestScreenExit the page gives its screens. True when the next screen is shown.
    static bool Next(Screen& page);

    // The screen the next step opens: 0 (the key test) to 5 (the card test).
    int16_t counter = 0;

protected:
    // The sound settings and the units stored, then the first step.
    void Load() override;
    void Paint() override;
    // On the release, the refused step again; otherwise a view's EXIT.
    void OnExitKey(bool pressed) override;

private:
    // The next step over the page itself, the error tone when it is refused.
    void TakeStep();

    // 1 while the page's own step was refused and no test screen covers it.
    uint8_t stepRefused = 0;
};
