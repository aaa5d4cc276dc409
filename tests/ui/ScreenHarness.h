// The harness of the screen and control tests: a booted kernel, a 320 x 320 canvas drawn through
// a Surface with the standard colour roles and icon set 0 filled (the built-in images, the
// control glyphs and the dialog icons), a recording mailbox in place of the GroupManager, a fake
// view factory, and a form screen built from a descriptor table.
//
// A test hands RunScreenScript its script; the script runs on a task of a freshly booted kernel
// (once per process, so once per test case) and the test thread waits until it is done. Screens
// take their events through Screen::HandleEvent on that task, as the GroupManager would deliver
// them. What screens send to the GroupManager is queued in the recording mailbox and read back
// with TakeCalls, each command flattened to its number and its payload as ints.
//
// Pictures: a ScreenPicture paints onto the harness canvas; SCREEN_PICTURE in a picture library's
// *Pictures.cpp registers one under its name, which is also its golden file's stem
// (tests/ui/golden/<name>.pgm for tests/ui, tests/screens/golden/<name>.pgm for tests/screens).
// ScreenPictureTest (ScreensPictureTest) compares every picture of its library with its golden and
// writes the actual picture and the difference beside the test program on a mismatch; ScreenTool
// (ScreensTool) renders one to look at, and only its --write-golden form replaces a golden. The
// canvas starts black before a picture paints.
#pragma once

#include <cstdint>
#include <functional>
#include <ostream>
#include <source_location>
#include <string>
#include <vector>

#include "graphics/Canvas.h"
#include "graphics/Surface.h"
#include "kernel/Mailbox.h"
#include "kernel/Mutex.h"
#include "services/SharedHandle.h"
#include "services/ViewKey.h"
#include "tests/graphics/Pgm.h"
#include "ui/Control.h"
#include "ui/ControlDescriptor.h"
#include "ui/Screen.h"
#include "ui/ViewFactory.h"

constexpr int HarnessCanvasSize = 320;

// One command that reached the GroupManager: its number and its payload. Payloads: 1 the mode
// and the group; 2 and 4 the ViewKey; 3 the ViewKey, the view's owner index and generation, its
// tag, the focusable byte and 1 when the message carries a handle; 9 the point's x and y; 10 the
// urgency; 12 and 18 nothing; 14 the ViewKey, the KeyCode, the on byte and the period; 15 the ViewKey and the value; 19 the
// language; 22 the sender index and generation, the tag and the urgency. Any other message is recorded as its command with its type as the payload.
struct GroupManagerCall {
    int command = 0;
    std::vector<int> payload;

    bool operator==(const GroupManagerCall&) const = default;
};

std::ostream& operator<<(std::ostream& out, const GroupManagerCall& call);

// The sonar application's registration, faked: each view gets a handle, the address {7, 3} and
// the next serial from 1; with refuse set, every registration is refused.
class FakeViewFactory : public ViewFactory {
public:
    int RegisterView(Screen& screen, ViewRecord& view) override;

    bool refuse = false;
    int registrations = 0;
    int32_t nextSerial = 1;
    MailboxAddress address{7, 3};
};

constexpr int FormMaxSlots = 32;

// A screen built from a descriptor table (count descriptors, one a slot) whose every virtual
// operation is recorded in calls ("OnUpKey 1", "OnControlChanged 3", "Paint active 1 visible 1
// help 0 blink 0/0 erase 0", ...) and then, while forward is set, runs the base behaviour.
// afterBuild, when set, runs at the end of Build, where a test puts hand-made controls into slots
// and fixes neighbour rows.
class FormScreen : public Screen {
public:
    FormScreen(const ScreenCreateParams& params, const ControlDescriptor* table, int count);

    // The calls recorded since the last take.
    std::vector<std::string> TakeCalls();

    using Screen::BuildForm;
    using Screen::MoveFocus;
    using Screen::PaintControls;
    using Screen::PaintFrame;

    const ControlDescriptor* table;
    int count;
    bool forward = true;
    // Paint calls PaintFrame with this frame instead of the dialog frame.
    bool dialogFrame = true;
    std::function<void(FormScreen&)> afterBuild;
    std::vector<std::string> calls;
    ControlRef slots[FormMaxSlots];
    int16_t rows[FormMaxSlots][4] = {};

protected:
    void Deactivate() override;
    void Complete() override;
    void OnDialogResult(int answer) override;
    void OnUpKey(bool pressed) override;
    void OnDownKey(bool pressed) override;
    void OnLeftKey(bool pressed) override;
    void OnRightKey(bool pressed) override;
    void OnEnterKey(bool pressed) override;
    void OnExitKey(bool pressed) override;
    void OnPagesKey(bool pressed) override;
    void OnMenuKey(bool pressed) override;
    void OnZoomInKey(bool pressed) override;
    void OnZoomOutKey(bool pressed) override;
    void OnZoomBothKeys(bool pressed) override;
    void OnSpareKey(bool pressed) override;
    void OnWaypointKey(bool pressed) override;
    void OnPowerKey(bool pressed) override;
    void OnRegisterMenuEntries() override;
    void OnRefresh() override;
    void SetKeyRepeat() override;
    void OnControlChanged(int slot) override;
    void OnButtonClicked(int slot) override;
    void OnEditEnter(int slot) override;
    void Build() override;
    void Load() override;
    void OnAfterOpen() override;
    void OnClose() override;
    void Paint() override;
    void OnGeneratorEvent(int event) override;
    void OnLeftEdge() override;
    void OnRightEdge() override;
    void OnTopEdge() override;
    void OnBottomEdge() override;

private:
    void Record(const std::string& call) { calls.push_back(call); }
};

using FormScreenRef = CountedRef<FormScreen, DestroyScreen>;

class ScreenHarness {
public:
    // Made on the script's task: the canvas, its Surface, colours and icons, the recording
    // mailbox registered as server 11.
    ScreenHarness();

    // Parameters of a screen on the harness surface with the harness Mutex and factory.
    ScreenCreateParams Params(const ViewKey& key, Point position = Point(0, 0),
                              Point size = Point(HarnessCanvasSize, HarnessCanvasSize), uint8_t centre = 0);
    // A FormScreen of key from table (count descriptors), full canvas unless said.
    FormScreenRef MakeForm(const ViewKey& key, const ControlDescriptor* table, int count,
                           Point position = Point(0, 0), Point size = Point(HarnessCanvasSize, HarnessCanvasSize));

    // The commands sent to the GroupManager since the last take, in order.
    std::vector<GroupManagerCall> TakeCalls();
    // The number of error tones (command 12) among them.
    int TakeTones();

    // Every pixel of the canvas to level.
    void ClearCanvas(uint8_t level);
    GreyImage Capture() const;

    SharedHandle canvasHandle;
    CanvasRef canvas;
    SurfaceRef surface;
    Mutex screenMutex;
    FakeViewFactory factory;
    Mailbox groupManager;
};

// The fixture form: a titled 320 x 320 setting screen {1, 8, 900} with every simple control (box
// items, text labels of the three alignments, a progress bar at 40, two dialog buttons), two
// check boxes (the first ticked) and a radio group of three (the second selected); the OK
// button in slot 0 has the focus and a help text, the title sits in slot 1.
extern const ControlDescriptor FixtureFormTable[];
constexpr int FixtureFormCount = 15;
constexpr int FixtureOkSlot = 0;
constexpr int FixtureCancelSlot = 14;
FormScreenRef MakeFixtureForm(ScreenHarness& harness);

// Boots the kernel, makes the harness on the first task and runs script there; returns on the
// test thread once the script has ended, however long it takes (a hung script is ended by
// ctest's time-out, and the HangWatch reports the wait with where's line). Once per process.
// Always true.
bool RunScreenScript(const std::function<void(ScreenHarness&)>& script,
                     const std::source_location& where = std::source_location::current());

// A key pressed and released: pressEvent (a ScreenEvent...Press) and the release that follows it.
void Press(Screen& screen, int pressEvent);

// The level a test canvas starts at in the control tests; no drawing there uses it.
constexpr uint8_t Untouched = 5;

// A surface drawing on a canvas of its own, width x height, every pixel at Untouched.
struct Drawn {
    CanvasRef canvas;
    SurfaceRef surface;
};
Drawn MakeSurface(int width, int height);
// The bounding box of the pixels drawn over Untouched; right < left when none are.
PixelBox Changed(const Canvas& canvas);
// The bounding box of what control draws (active or not) on the harness canvas at Untouched.
PixelBox DrawnBox(ScreenHarness& harness, Control& control, bool active = true);

// A picture and where its golden lives: each picture library defines T7_PICTURE_GOLDEN_DIR and
// T7_PICTURE_OUTPUT_DIR (its goldens, and where a mismatch writes the actual picture).
struct ScreenPicture {
    const char* name;
    void (*paint)(ScreenHarness&);
    const char* goldenDirectory;
    const char* outputDirectory;
};

inline void PrintTo(const ScreenPicture& picture, std::ostream* out) { *out << picture.name; }

class ScreenPictureRegistration {
public:
    ScreenPictureRegistration(const char* name, void (*paint)(ScreenHarness&), const char* goldenDirectory,
                              const char* outputDirectory);
};

// Picture steps: the raised dialog background over the whole canvas, and a control drawn
// clipped to its own rectangle, as a Screen paints it.
void PaintPictureBackground(Surface& surface);
void PaintClipped(Surface& surface, Control& control, bool screenActive = true);

#define SCREEN_PICTURE(identifier, name)                                                  \
    static void identifier(ScreenHarness& harness);                                      \
    static const ScreenPictureRegistration identifier##Registration(name, identifier,    \
                                                                    T7_PICTURE_GOLDEN_DIR, \
                                                                    T7_PICTURE_OUTPUT_DIR); \
    static void identifier(ScreenHarness& harness)

// The registered pictures, by name.
std::vector<ScreenPicture> ScreenPictures();
const ScreenPicture* FindScreenPicture(const std::string& name);
// Boots the kernel (once per process), paints picture on a black canvas and captures it; an empty
// image when the script hangs.
GreyImage RenderScreenPicture(const ScreenPicture& picture);
// The golden image's path of a picture.
std::string ScreenGoldenPath(const ScreenPicture& picture);
// Compares image with the golden of picture; on a difference writes <name>-actual.pgm and
// <name>-difference.pgm in the picture's output directory and returns a message, else an empty
// string.
std::string CompareWithGolden(const ScreenPicture& picture, const GreyImage& image);
