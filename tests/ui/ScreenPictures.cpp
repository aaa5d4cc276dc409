// The screen pictures: the fixture form active, with the help call-out and inactive; a centred
// form with a vertical title; a view in the pane frame with its title bar.
#include "tests/ui/ScreenHarness.h"

namespace {

const TextGroup SmallTitle{{"Depth"}};
const TextGroup ShowCaption{{"Show depth"}};
const TextGroup GridCaption{{"Grid lines"}};
const TextGroup ApplyCaption{{"Apply"}};
const TextGroup ViewTitle{{"Chart"}};

const ControlDescriptor VerticalTitleTable[] = {
    {ControlKindTitle, 0, 0, 0, 0, 0, 1, 9, 0, 0, 0, 0, &SmallTitle, nullptr},
    {ControlKindCheckBox, 1, -1, 2, -1, -1, 0, 11, 24, 10, 150, 18, &ShowCaption, nullptr},
    {ControlKindCheckBox, 2, 1, 3, -1, -1, 0, 11, 24, 34, 150, 18, &GridCaption, nullptr},
    {ControlKindDialogButton, 3, 2, -1, -1, -1, 0, 11, 60, 80, 90, 28, &ApplyCaption, nullptr},
};

const ControlDescriptor PaneTable[] = {
    {ControlKindTitle, 0, 0, 0, 0, 0, 0, 9, 0, 0, 0, 0, &ViewTitle, nullptr},
};

void OpenAndPaint(const FormScreenRef& form, int paintEvent)
{
    form->HandleEvent(ScreenEventOpen);
    form->HandleEvent(paintEvent);
}

}  // namespace

SCREEN_PICTURE(FixturePicture, "fixture")
{
    OpenAndPaint(MakeFixtureForm(harness), ScreenEventPaintActive);
}

SCREEN_PICTURE(FixtureHelpPicture, "fixture-help")
{
    OpenAndPaint(MakeFixtureForm(harness), ScreenEventPaintHelp);
}

SCREEN_PICTURE(FixtureInactivePicture, "fixture-inactive")
{
    OpenAndPaint(MakeFixtureForm(harness), ScreenEventPaintInactive);
}

// 200 x 120 centred on the canvas: the centring shift places it at (60, 100).
SCREEN_PICTURE(VerticalTitlePicture, "vertical-title")
{
    ScreenCreateParams params = harness.Params(ViewKey{1, ViewKeyMiddle, 901}, Point(0, 0), Point(200, 120), 1);
    FormScreenRef form = new FormScreen(params, VerticalTitleTable, 4);
    form->afterBuild = [](FormScreen& screen) { screen.focus = 1; };
    OpenAndPaint(form, ScreenEventPaintActive);
}

// Two views in the pane frame, 280 x 130 each: the upper one painted active, the lower one in
// the off phase of the pane-selection blink.
SCREEN_PICTURE(PaneFramePicture, "pane-frame")
{
    FormScreenRef active = harness.MakeForm(ViewKey{0, ViewKeyMiddle, 1000}, PaneTable, 1, Point(20, 20), Point(280, 130));
    active->dialogFrame = false;
    OpenAndPaint(active, ScreenEventPaintActive);
    FormScreenRef blinking = harness.MakeForm(ViewKey{0, ViewKeyMiddle, 1001}, PaneTable, 1, Point(20, 170), Point(280, 130));
    blinking->dialogFrame = false;
    OpenAndPaint(blinking, ScreenEventPaintBlinkOff);
}
