// The choice dialog's pictures over a mid-grey canvas: the Reset Options question (two buttons,
// the second focused), the Software Information box (three lines, no buttons) and a long warning
// wrapped above four buttons with ENTER held on the third. Images 48 to 51 are the sonar
// application's; here stand-ins of the same size (a framed white square with a black mark of its
// own for each) show where the dialog draws them.
#include <cstdint>

#include "graphics/Bitmap.h"
#include "graphics/GraphicsServer.h"
#include "tests/ui/ScreenHarness.h"
#include "ui/ChoiceDialog.h"

namespace {

constexpr int IconSide = 31;
constexpr int IconCount = 4;

// The mark inside the frame: a diagonal cross (warning), an upright bar (information), a level bar
// (stop), a small square (question).
bool Mark(int32_t imageId, int x, int y)
{
    switch (imageId) {
    case ChoiceImageWarning: return x == y || x == IconSide - 1 - y;
    case ChoiceImageInformation: return x >= 14 && x <= 16 && y >= 6 && y <= 24;
    case ChoiceImageStop: return y >= 14 && y <= 16 && x >= 6 && x <= 24;
    default: return x >= 10 && x <= 20 && y >= 10 && y <= 20;
    }
}

void StoreStandInIcons()
{
    static uint8_t bytes[IconCount][IconSide * IconSide];
    static const Bitmap icons[IconCount] = {
        Bitmap(Point(IconSide, IconSide), bytes[0]), Bitmap(Point(IconSide, IconSide), bytes[1]),
        Bitmap(Point(IconSide, IconSide), bytes[2]), Bitmap(Point(IconSide, IconSide), bytes[3])};
    for (int i = 0; i < IconCount; ++i) {
        const int32_t imageId = ChoiceImageWarning + i;
        for (int y = 0; y < IconSide; ++y) {
            for (int x = 0; x < IconSide; ++x) {
                const bool edge = x == 0 || y == 0 || x == IconSide - 1 || y == IconSide - 1;
                bytes[i][y * IconSide + x] = edge || Mark(imageId, x, y) ? 0 : 15;
            }
        }
        GraphicsStoreImage(0, imageId, icons[i], Point(0, 0));
    }
}

// Opens a dialog with params over a parent of parentKey and paints it active; the dialog stays
// alive through the picture.
void PaintDialog(ScreenHarness& harness, const ViewKey& parentKey, ChoiceDialogParams params, int heldKey = -1)
{
    StoreStandInIcons();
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
