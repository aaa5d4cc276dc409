// The choice dialog's pictures over a mid-grey canvas: the Reset Options question (two buttons,
// the second focused), the Software Information box (three lines, no buttons), a long warning
// wrapped above four buttons with ENTER held on the third, and four long German captions fitted
// into their buttons' share of the display. The icons are the sonar application's own images.
#include "runtime/TextMarkup.h"
#include "tests/ui/ScreenHarness.h"
#include "ui/ChoiceDialog.h"

namespace {

// Opens a dialog with params over a parent of parentKey and paints it active; the dialog stays
// alive through the picture.
void PaintDialog(ScreenHarness& harness, const ViewKey& parentKey, ChoiceDialogParams params, int heldKey = -1)
{
    harness.ClearCanvas(8);
    FormScreenRef parent = harness.MakeForm(parentKey, nullptr, 0);
    params.parent = parent.Get();
    CountedRef<ChoiceDialog, DestroyScreen> dialog = new ChoiceDialog(params);
    dialog->HandleEvent(ScreenEventOpen);
    if (heldKey >= 0) dialog->HandleEvent(heldKey);
    dialog->HandleEvent(ScreenEventPaintActive);
    harness.TakeCalls();
}

TextString Text(const char* text) { return TextString::FromCString(text); }

}  // namespace

SCREEN_PICTURE(ChoiceDialogResetOptions, "choice-dialog-reset-options")
{
    ChoiceDialogParams params;
    params.title = Text("Warning");
    params.message = Text("Reset all the options?");
    params.imageId = ChoiceImageQuestion;
    params.defaultButton = 2;
    params.captions[0] = Text("Yes");
    params.captions[1] = Text("No");
    PaintDialog(harness, ViewKey{ViewTypeMenuRow, ViewKeyMiddle, 4}, params);
}

SCREEN_PICTURE(ChoiceDialogSoftwareInformation, "choice-dialog-software-information")
{
    ChoiceDialogParams params;
    params.title = Text("Software Information");
    params.message = Text("Tarnwell T7\nVersion 0.8.1\nBuild: PC-Win32");
    params.imageId = ChoiceImageInformation;
    PaintDialog(harness, ViewKey{ViewTypeMenuRow, ViewKeyMiddle, 1}, params);
}

SCREEN_PICTURE(ChoiceDialogFourButtons, "choice-dialog-four-buttons")
{
    ChoiceDialogParams params;
    params.title = Text("Transducer");
    params.message = Text("The transducer does not answer. Check its cable and its connector, then choose "
                          "what the sonar should do until it answers again.");
    params.imageId = ChoiceImageWarning;
    params.defaultButton = 3;
    params.captions[0] = Text("Retry");
    params.captions[1] = Text("Wait");
    params.captions[2] = Text("Stop");
    params.captions[3] = Text("Skip");
    PaintDialog(harness, ViewKey{ViewTypeSetting, ViewKeyMiddle, 1003}, params, ScreenEventEnterPress);
}

SCREEN_PICTURE(ChoiceDialogLongCaptions, "choice-dialog-long-captions")
{
    ChoiceDialogParams params;
    params.title = Text(Markup<"Geber">);
    params.message = Text(Markup<"Der Geber antwortet nicht.">);
    params.imageId = ChoiceImageStop;
    params.defaultButton = 2;
    params.captions[0] = Text(Markup<"Wiederholen">);
    params.captions[1] = Text(Markup<"Überspringen">);
    params.captions[2] = Text(Markup<"Einstellungen">);
    params.captions[3] = Text(Markup<"Zurücksetzen">);
    PaintDialog(harness, ViewKey{ViewTypeSetting, ViewKeyMiddle, 1003}, params);
}
