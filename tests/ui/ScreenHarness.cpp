/*
 * Sets up screen tests: a harness owns a host canvas loaded with the standard icons and colours, a
 * fake view factory, and a registered group manager mailbox whose messages are flattened into
 * comparable calls. RunScreenScript passes a script to a kernel-booted task through file-scope
 * state and waits for its done flag, so only one script can be pending at a time. FormScreen
 * records every hook it receives and forwards to the base screen only while forward is set, so
 * tests can check the order of calls. Screen pictures register themselves during static
 * initialisation; each is rendered in a fresh script and compared with a golden file.
 */
#include "tests/ui/ScreenHarness.h"

#include <algorithm>
#include <atomic>
#include <cstring>

#include "graphics/BuiltinBitmaps.h"
#include "graphics/GraphicsServer.h"
#include "kernel/ComponentRegistry.h"
#include "kernel/KernelResult.h"
#include "sonar/ChoiceDialogImages.h"
#include "tests/graphics/CanvasFixture.h"
#include "tests/kernel/KernelHarness.h"
#include "ui/ChoiceControls.h"
#include "ui/ControlGlyphs.h"
#include "ui/FormControls.h"
#include "windowing/GroupManagerMessages.h"
#include "windowing/StandardColours.h"

namespace {

// Icon set 0 holds columns up to 202 (the built-in pointer shapes).
constexpr int IconSetEntries = 203;

// Appends the key's fields in the fixed order type, middle, id.
void AppendKey(std::vector<int>& payload, const ViewKey& key)
{
    payload.push_back(key.type);
    payload.push_back(key.middle);
    payload.push_back(key.id);
}

// Turns a message into a command plus a flat list of ints, so a test can write an expected call as
// plain numbers; a redraw with urgency 2 becomes {redraw command, {2}}. A message for another
// server carries only its type.
GroupManagerCall Flatten(const Message& message)
{
    GroupManagerCall call{message.command, {}};
    std::vector<int>& p = call.payload;
    if (message.type != ServerGroupManager) {
        p.push_back(message.type);
        return call;
    }
    switch (message.command) {
    case GroupManagerPushOverlayCommand:
        AppendKey(p, static_cast<const GroupManagerPushOverlayMessage&>(message).key);
        break;
    case GroupManagerPushViewCommand: {
        const auto& m = static_cast<const GroupManagerPushViewMessage&>(message);
        AppendKey(p, m.key);
        p.insert(p.end(), {m.view.owner.index, m.view.owner.generation, m.view.tag, m.focusable,
                           m.view.view.IsEmpty() ? 0 : 1});
        break;
    }
    case GroupManagerPopOverlayCommand:
        AppendKey(p, static_cast<const GroupManagerPopOverlayMessage&>(message).key);
        break;
    case GroupManagerRedrawCommand:
        p.push_back(static_cast<const GroupManagerRedrawMessage&>(message).urgency);
        break;
    case GroupManagerKeyRepeatCommand: {
        const auto& m = static_cast<const GroupManagerKeyRepeatMessage&>(message);
        AppendKey(p, m.key);
        p.insert(p.end(), {m.keyCode, m.on, m.period});
        break;
    }
    case GroupManagerSetViewByteCommand: {
        const auto& m = static_cast<const GroupManagerSetViewByteMessage&>(message);
        AppendKey(p, m.key);
        p.push_back(m.value);
        break;
    }
    case GroupManagerLoadGroupCommand: {
        const auto& m = static_cast<const GroupManagerLoadGroupMessage&>(message);
        p.insert(p.end(), {m.mode, m.group});
        break;
    }
    case GroupManagerChooseCustomPaneCommand: {
        const auto& m = static_cast<const GroupManagerChooseCustomPaneMessage&>(message);
        p.insert(p.end(), {m.point.x, m.point.y});
        break;
    }
    case GroupManagerRestartCommand:
        p.push_back(static_cast<const GroupManagerRestartMessage&>(message).language);
        break;
    case GroupManagerRefreshOverlayCommand: {
        const auto& m = static_cast<const GroupManagerRefreshOverlayMessage&>(message);
        p.insert(p.end(), {m.sender.index, m.sender.generation, m.tag, m.urgency});
        break;
    }
    // Any command not listed keeps an empty payload; this includes the error tone that TakeTones
    // counts.
    default:
        break;
    }
    return call;
}

// Reserves the standard icon set before storing anything, then loads the built-in bitmaps, the
// control glyphs and the dialog icons into their columns.
void StoreIcons()
{
    GraphicsReserveImages(StandardIconSet, IconSetEntries, 0);
    for (const BuiltinBitmap& entry : BuiltinBitmaps) {
        // Each entry's kind decides whether it is stored as a source image or as a plain image.
        if (entry.kind == BuiltinBitmapKind::SourceImage)
            GraphicsStoreSourceImage(StandardIconSet, entry.column, entry.bitmap, entry.hotSpot);
        else
            GraphicsStoreImage(StandardIconSet, entry.column, entry.bitmap, entry.hotSpot);
    }
    for (const ControlGlyph& glyph : ControlGlyphs) {
        // The hot spot is the integer centre of the glyph; a 15 x 9 glyph gets (7, 4).
        Point hotSpot(static_cast<int16_t>(glyph.bitmap.Width() / 2), static_cast<int16_t>(glyph.bitmap.Height() / 2));
        GraphicsStoreSourceImage(StandardIconSet, glyph.iconId, glyph.bitmap, hotSpot);
    }
    // The dialog icons as the sonar application stores them: colour codes, hot spot in the middle.
    for (const ChoiceDialogImage& image : ChoiceDialogImages) {
        Point hotSpot(static_cast<int16_t>(image.bitmap.Width() / 2), static_cast<int16_t>(image.bitmap.Height() / 2));
        GraphicsStoreImage(StandardIconSet, image.imageId, image.bitmap, hotSpot);
    }
}

// The fixture table points at these captions and help texts, so they must have static lifetime.
const TextGroup FixtureTitle{{"Screen Fixture"}};
const TextGroup AlarmsCaption{{"Alarms"}};
const TextGroup DeepCaption{{"Deep alarm"}};
const TextGroup DeepHelp{{"Sounds when the water is deeper than the limit."}};
const TextGroup ShallowCaption{{"Shallow alarm"}};
const TextGroup UnitsCaption{{"Units"}};
const TextGroup FeetCaption{{"Feet"}};
const TextGroup FathomsCaption{{"Fathoms"}};
const TextGroup MetresCaption{{"Metres"}};
const TextGroup LeftCaption{{"Left label"}};
const TextGroup CentreCaption{{"Centred label"}};
const TextGroup RightCaption{{"Right label"}};
const TextGroup ProgressCaption{{"Progress"}};
// Gives the bottom box an empty caption.
const TextGroup EmptyCaption{{""}};
const TextGroup OkCaption{{"OK"}};
const TextGroup OkHelp{{"Closes the screen and keeps the changes."}};
const TextGroup CancelCaption{{"Cancel"}};

constexpr ViewKey FixtureKey{1, ViewKeyMiddle, 900};

// The task is started with no arguments, so the script and its completion flag are shared through
// these file-scope variables.
std::function<void(ScreenHarness&)> pendingScript;
std::atomic<bool> scriptDone{false};

void ScriptTask()
{
    // The harness is never deleted and the task then waits forever instead of returning, so the
    // canvas and mailbox stay alive after the script finishes.
    ScreenHarness* harness = new ScreenHarness;
    pendingScript(*harness);
    // Set only after the script returns; RunScreenScript polls this flag.
    scriptDone = true;
    WaitForever();
}

// A function-local static, so registrations made by static initialisers in other files find the
// vector already constructed, whatever the initialisation order.
std::vector<ScreenPicture>& Registry()
{
    static std::vector<ScreenPicture> pictures;
    return pictures;
}

}  // namespace

// Prints a call as {command, {a, b, ...}}, so failing expectations show readable calls.
std::ostream& operator<<(std::ostream& out, const GroupManagerCall& call)
{
    out << "{" << call.command << ", {";
    for (size_t i = 0; i < call.payload.size(); ++i) out << (i ? ", " : "") << call.payload[i];
    return out << "}}";
}

// Counts every attempt, refused or not. On success the view's owner is the factory's address and
// its tag a fresh serial, and the screen's overlay handle is built from that same address and tag.
int FakeViewFactory::RegisterView(Screen& screen, ViewRecord& view)
{
    ++registrations;
    // When refuse is set the call returns before the handle is acquired.
    if (refuse || HandleServerAcquire(&screen, view.view) != HandleServerDone) return ViewRegistrationRefused;
    view.owner = address;
    view.tag = nextSerial++;
    screen.overlayHandle = OverlayHandle{address.index, address.generation, view.tag};
    return ViewRegistered;
}

FormScreen::FormScreen(const ScreenCreateParams& params, const ControlDescriptor* table, int count)
    : Screen(params), table(table), count(count)
{
}

// Swaps the record out, leaving it empty, so each call returns only what was recorded since the
// previous call.
std::vector<std::string> FormScreen::TakeCalls()
{
    std::vector<std::string> taken;
    taken.swap(calls);
    return taken;
}

// Each override records the call, then runs the base behaviour while forward is set.
#define FORWARD_KEY(name)                                          \
    void FormScreen::name(bool pressed)                            \
    {                                                              \
        Record(std::string(#name " ") + (pressed ? "1" : "0"));    \
        if (forward) Screen::name(pressed);                        \
    }
#define FORWARD_SLOT(name)                                         \
    void FormScreen::name(int value)                               \
    {                                                              \
        Record(std::string(#name " ") + std::to_string(value));    \
        if (forward) Screen::name(value);                          \
    }
#define FORWARD_PLAIN(name)                                        \
    void FormScreen::name()                                        \
    {                                                              \
        Record(#name);                                             \
        if (forward) Screen::name();                               \
    }

FORWARD_KEY(OnUpKey)
FORWARD_KEY(OnDownKey)
FORWARD_KEY(OnLeftKey)
FORWARD_KEY(OnRightKey)
FORWARD_KEY(OnEnterKey)
FORWARD_KEY(OnExitKey)
FORWARD_KEY(OnPagesKey)
FORWARD_KEY(OnMenuKey)
FORWARD_KEY(OnZoomInKey)
FORWARD_KEY(OnZoomOutKey)
FORWARD_KEY(OnZoomBothKeys)
FORWARD_KEY(OnSpareKey)
FORWARD_KEY(OnWaypointKey)
FORWARD_KEY(OnPowerKey)
FORWARD_SLOT(OnDialogResult)
FORWARD_SLOT(OnControlChanged)
FORWARD_SLOT(OnButtonClicked)
FORWARD_SLOT(OnEditEnter)
FORWARD_SLOT(OnGeneratorEvent)
FORWARD_PLAIN(Deactivate)
FORWARD_PLAIN(Complete)
FORWARD_PLAIN(OnRegisterMenuEntries)
FORWARD_PLAIN(OnRefresh)
FORWARD_PLAIN(SetKeyRepeat)
FORWARD_PLAIN(Load)
FORWARD_PLAIN(OnAfterOpen)
FORWARD_PLAIN(OnClose)
FORWARD_PLAIN(OnLeftEdge)
FORWARD_PLAIN(OnRightEdge)
FORWARD_PLAIN(OnTopEdge)
FORWARD_PLAIN(OnBottomEdge)

void FormScreen::Build()
{
    Record("Build");
    // Without forward only the record is kept, and no controls are built.
    if (!forward) return;
    controls = slots;
    neighbours = rows;
    // The control count is capped at FormMaxSlots; a longer table is counted as FormMaxSlots
    // controls.
    controlCount = static_cast<int16_t>(std::min(count, FormMaxSlots));
    BuildForm(table);
    // Runs once the controls exist; this is how the fixture sets its ticked, selected and progress
    // values.
    if (afterBuild) afterBuild(*this);
}

void FormScreen::Paint()
{
    // The recorded text includes the paint flags, so tests can tell paints in different states
    // apart.
    Record("Paint active " + std::to_string(active) + " visible " + std::to_string(visible) + " help " +
           std::to_string(help) + " blink " + std::to_string(blinkMode) + "/" + std::to_string(blinkPhase) +
           " erase " + std::to_string(erase));
    if (!forward) return;
    PaintFrame(dialogFrame);
    PaintControls();
}

// MakeFixtureForm's afterBuild reaches slots 3, 7 and 12 as the deep check box, the fathoms radio
// button and the progress bar, so reordering rows breaks those casts.
const ControlDescriptor FixtureFormTable[FixtureFormCount] = {
    {ControlKindDialogButton, 0, 4, -1, -1, 14, 0, 11, 40, 274, 100, 30, &OkCaption, &OkHelp},
    {ControlKindTitle, 1, 1, 1, 1, 1, 0, 9, 0, 0, 0, 0, &FixtureTitle, nullptr},
    {ControlKindBoxItem, 2, 2, 2, 2, 2, 0, 11, 10, 24, 145, 88, &AlarmsCaption, nullptr},
    {ControlKindCheckBox, 3, -1, 4, -1, 6, 0, 11, 18, 46, 130, 18, &DeepCaption, &DeepHelp},
    {ControlKindCheckBox, 4, 3, 0, -1, 7, 0, 11, 18, 72, 130, 18, &ShallowCaption, nullptr},
    {ControlKindBoxItem, 5, 5, 5, 5, 5, 0, 11, 165, 24, 145, 88, &UnitsCaption, nullptr},
    {ControlKindRadioButton, 6, -1, 7, 3, -1, 0, 11, 173, 42, 130, 18, &FeetCaption, nullptr},
    {ControlKindRadioButton, 7, 6, 8, 4, -1, 0, 11, 173, 64, 130, 18, &FathomsCaption, nullptr},
    {ControlKindRadioButton, 8, 7, 14, 4, -1, 0, 11, 173, 86, 130, 18, &MetresCaption, nullptr},
    {ControlKindTextLabel, 9, 9, 9, 9, 9, 0, 11, 10, 122, 300, 16, &LeftCaption, nullptr},
    {ControlKindTextLabel, 10, 10, 10, 10, 10, 1, 11, 10, 142, 300, 16, &CentreCaption, nullptr},
    {ControlKindTextLabel, 11, 11, 11, 11, 11, 2, 11, 10, 162, 300, 16, &RightCaption, nullptr},
    {ControlKindProgressBar, 12, 12, 12, 12, 12, 0, 11, 10, 190, 300, 44, &ProgressCaption, nullptr},
    {ControlKindBoxItem, 13, 13, 13, 13, 13, 0, 11, 10, 262, 300, 52, &EmptyCaption, nullptr},
    {ControlKindDialogButton, 14, 8, -1, 0, -1, 0, 11, 180, 274, 100, 30, &CancelCaption, nullptr},
};

FormScreenRef MakeFixtureForm(ScreenHarness& harness)
{
    FormScreenRef form = harness.MakeForm(FixtureKey, FixtureFormTable, FixtureFormCount);
    if (!form) return form;
    form->afterBuild = [](FormScreen& screen) {
        // The static casts depend on the table's kinds at those slots; an empty slot is skipped.
        if (auto* deep = static_cast<CheckBox*>(screen.slots[3].Get())) deep->ticked = 1;
        if (auto* fathoms = static_cast<RadioButton*>(screen.slots[7].Get())) fathoms->selected = 1;
        if (auto* progress = static_cast<ProgressBar*>(screen.slots[12].Get())) progress->value = 40;
    };
    return form;
}

// The canvas is HarnessCanvasSize square in host memory. Icons and standard colours are loaded
// before the first clear, and the mailbox is registered as the group manager server so its
// messages arrive here.
ScreenHarness::ScreenHarness()
{
    GraphicsCreateSurface(Point(HarnessCanvasSize, HarnessCanvasSize), 0, CanvasMemoryHost, canvasHandle);
    canvas = CanvasOfHandle(canvasHandle);
    surface = new Surface;
    surface->Attach(canvasHandle);
    StoreIcons();
    ApplyStandardColours(*surface);
    ClearCanvas(0);
    ComponentRegistry::Register(ServerGroupManager, RegistrationPriority, groupManager.Address(), RegistrationInfo());
}

// Every screen shares the harness's mutex, surface and fake factory; the owner is address 0, 0 and
// the language is 0.
ScreenCreateParams ScreenHarness::Params(const ViewKey& key, Point position, Point size, uint8_t centre)
{
    ScreenCreateParams params;
    params.viewKey = key;
    params.position = position;
    params.size = size;
    params.centre = centre;
    params.owner = MailboxAddress(0, 0);
    params.mutex = &screenMutex;
    params.surface = surface;
    params.factory = &factory;
    params.language = 0;
    return params;
}

FormScreenRef ScreenHarness::MakeForm(const ViewKey& key, const ControlDescriptor* table, int count, Point position,
                                      Point size)
{
    return new FormScreen(Params(key, position, size), table, count);
}

// Drains the mailbox until Get fails, so the queue is empty afterwards and an immediate second
// call returns nothing.
std::vector<GroupManagerCall> ScreenHarness::TakeCalls()
{
    std::vector<GroupManagerCall> calls;
    MessageRef message;
    while (groupManager.Get(message) == KernelSuccess) calls.push_back(Flatten(*message));
    return calls;
}

// Drains every pending call, not only tones, so any other calls still queued are gone for later
// TakeCalls.
int ScreenHarness::TakeTones()
{
    int tones = 0;
    for (const GroupManagerCall& call : TakeCalls()) tones += call.command == GroupManagerErrorToneCommand ? 1 : 0;
    return tones;
}

void ScreenHarness::ClearCanvas(uint8_t level)
{
    // Fills the whole canvas, including its last row and column; does nothing if no canvas was
    // obtained.
    if (canvas) canvas->FillRectWithLevel(0, 0, canvas->Width() - 1, canvas->Height() - 1, level);
}

GreyImage ScreenHarness::Capture() const { return canvas ? CaptureCanvas(*canvas) : GreyImage(); }

// Returns whether the done flag was seen in WaitUntil; where is passed on so the wait can report
// the caller's location.
bool RunScreenScript(const std::function<void(ScreenHarness&)>& script, const std::source_location& where)
{
    pendingScript = script;
    BootKernel(ScriptTask);
    return WaitUntil([] { return scriptDone.load(); }, where);
}

void PaintPictureBackground(Surface& surface)
{
    // The clip is reset to the whole canvas first, so a clip left over from an earlier control
    // cannot cut the raised box.
    surface.SetClip(ClipRect{0, 0, HarnessCanvasSize - 1, HarnessCanvasSize - 1});
    surface.DrawFramedBox(0, 0, HarnessCanvasSize - 1, HarnessCanvasSize - 1, BoxStyleRaised);
}

void PaintClipped(Surface& surface, Control& control, bool screenActive)
{
    // Clips to the control's own inclusive rectangle, so anything it draws outside its bounds does
    // not appear.
    surface.SetClip(ClipRect{control.x, control.y, control.right, control.bottom});
    control.Draw(screenActive);
}

ScreenPictureRegistration::ScreenPictureRegistration(const char* name, void (*paint)(ScreenHarness&),
                                                     const char* goldenDirectory, const char* outputDirectory)
{
    Registry().push_back(ScreenPicture{name, paint, goldenDirectory, outputDirectory});
}

// Returns a copy sorted by name, so the order does not depend on static initialisation order; the
// registry itself keeps registration order.
std::vector<ScreenPicture> ScreenPictures()
{
    std::vector<ScreenPicture> pictures = Registry();
    std::sort(pictures.begin(), pictures.end(),
              [](const ScreenPicture& a, const ScreenPicture& b) { return std::strcmp(a.name, b.name) < 0; });
    return pictures;
}

// Matches the exact name in registration order, returns the first match when names repeat, and
// returns nullptr when none matches.
const ScreenPicture* FindScreenPicture(const std::string& name)
{
    for (const ScreenPicture& picture : Registry()) {
        if (name == picture.name) return &picture;
    }
    return nullptr;
}

// Draws on a canvas cleared to 0; returns the captured image only when the script ended, otherwise
// an empty image.
GreyImage RenderScreenPicture(const ScreenPicture& picture)
{
    GreyImage image;
    bool ended = RunScreenScript([&](ScreenHarness& harness) {
        harness.ClearCanvas(0);
        picture.paint(harness);
        image = harness.Capture();
    });
    return ended ? image : GreyImage();
}

// Sends the press event and then the event numbered one higher, so callers must pass an event
// whose release directly follows it.
void Press(Screen& screen, int pressEvent)
{
    screen.HandleEvent(pressEvent);
    screen.HandleEvent(pressEvent + 1);
}

// Makes a separate canvas filled with Untouched and attaches it to a new surface through an
// acquired handle; it is not the harness canvas.
Drawn MakeSurface(int width, int height)
{
    Drawn d{MakeCanvas(width, height, Untouched), new Surface};
    SharedHandle handle;
    HandleServerAcquire(d.canvas.Get(), handle);
    d.surface->Attach(handle);
    return d;
}

// Returns the bounding box of every pixel that is not Untouched, which is meaningful only if the
// canvas started out Untouched.
PixelBox Changed(const Canvas& canvas) { return BoxNotAt(CaptureCanvas(canvas), Untouched); }

PixelBox DrawnBox(ScreenHarness& harness, Control& control, bool active)
{
    // Clears the canvas first, so the before image is uniform and only this draw shows up as a
    // change.
    harness.ClearCanvas(Untouched);
    const GreyImage before = harness.Capture();
    control.Draw(active);
    return ChangedBox(before, harness.Capture());
}

// With golden directory goldens and name form, the path is goldens/form.pgm.
std::string ScreenGoldenPath(const ScreenPicture& picture)
{
    return std::string(picture.goldenDirectory) + "/" + picture.name + ".pgm";
}

std::string CompareWithGolden(const ScreenPicture& picture, const GreyImage& image)
{
    // Any output is written under outputDirectory, using the picture name as the base name.
    return CompareWithGoldenFile(ScreenGoldenPath(picture), image,
                                 std::string(picture.outputDirectory) + "/" + picture.name);
}
