// The control base classes on the real fonts, without the kernel: geometry and defaults, the
// caption's font and fitting, the focusable defaults, the default help call-out, the release of
// the last reference, and making controls by kind.
#include "ui/Control.h"

#include <algorithm>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "graphics/DrawingConstants.h"
#include "graphics/Font.h"
#include "graphics/GraphicsServer.h"
#include "runtime/ArenaHeap.h"
#include "services/SharedHandle.h"
#include "tests/graphics/CanvasFixture.h"
#include "tests/graphics/Pgm.h"
#include "tests/runtime/HeapExhaustion.h"
#include "tests/ui/ScreenHarness.h"
#include "ui/ChoiceControls.h"
#include "ui/ControlDescriptor.h"
#include "ui/DropDownList.h"
#include "ui/Fields.h"
#include "ui/FormControls.h"
#include "ui/ListBox.h"
#include "ui/MultiColumnList.h"
#include "ui/OptionSelector.h"
#include "ui/ScrollBar.h"
#include "ui/ScrollView.h"
#include "ui/Slider.h"
#include "ui/VerticalSlider.h"

namespace {

TextString Text(const char* s) { return TextString::FromCString(s); }

// Asks the graphics server for the text's width and height in the given font. A failed measure is
// recorded as a test failure, but the size is still returned so the caller's comparisons go on
// running.
Point Measure(int font, const TextString& text)
{
    Point size;
    EXPECT_EQ(GraphicsMeasureText(font, text, size), GraphicsDone);
    return size;
}

// Keeps only the two font metrics that a control caches in its `ascent` and `descent` fields.
struct Metrics {
    int ascent = 0;
    int descent = 0;
};

Metrics MetricsOf(int font)
{
    // The server fills all four values, but the line height and margin are thrown away. On failure
    // the font number is streamed into the message so the bad font can be told apart.
    int lineHeight = 0, descent = 0, ascent = 0, margin = 0;
    EXPECT_EQ(GraphicsGetFontMetrics(font, lineHeight, descent, ascent, margin), GraphicsDone) << font;
    return Metrics{ascent, descent};
}

// The references held to a counted block (CountedBlock.h: -1 is none).
int References(void* p) { return -1 - *CountWordOf(p); }

using Box = PixelBox;

}  // namespace

// Right and bottom are the last pixel inside the control, so position plus size minus one. For
// example, {10,20} with {100,15} gives 109 and 34, {-5,300} with {20,20} gives 14 and 319, and a
// 1×1 control at the origin has right and bottom equal to its left and top.
TEST(Control, GeometryAndTheDefaultsOfEachBase)
{
    // Without the default font loaded, the metric comparisons below would have nothing to compare
    // with, so the test stops here.
    ASSERT_NE(FontByNumber(FontControlDefault), nullptr) << "needs the real fonts";
    struct Case {
        Point position;
        Point size;
        int right;
        int bottom;
    };
    const Case cases[] = {
        {{10, 20}, {100, 15}, 109, 34},
        {{0, 0}, {1, 1}, 0, 0},
        {{-5, 300}, {20, 20}, 14, 319},
    };
    for (const Case& c : cases) {
        // An empty surface reference is enough to build a control and read its geometry.
        Control control(c.position, c.size, SurfaceRef());
        EXPECT_EQ(control.right, c.right) << c.position.x;
        EXPECT_EQ(control.bottom, c.bottom) << c.position.x;
        EXPECT_EQ(control.width, c.size.x);
        EXPECT_EQ(control.height, c.size.y);
    }

    // Each base must cache the ascent and descent of the default font at construction, whatever
    // its class.
    const Metrics font11 = MetricsOf(FontControlDefault);
    Control plain(Point(1, 2), Point(30, 20), SurfaceRef());
    SelectableControl selectable(Point(1, 2), Point(30, 20), SurfaceRef());
    FocusableControl focusable(Point(1, 2), Point(30, 20), SurfaceRef());
    // The three bases are checked through `Control*`, so only the defaults common to every control
    // are compared in this loop.
    for (Control* control : {&plain, static_cast<Control*>(&selectable), static_cast<Control*>(&focusable)}) {
        EXPECT_EQ(control->fontId, FontControlDefault);
        EXPECT_EQ(control->ascent, font11.ascent);
        EXPECT_EQ(control->descent, font11.descent);
        EXPECT_EQ(control->text.Length(), 0);
        // Comparing vectors prints all three flags together when any one of them differs.
        EXPECT_EQ(std::vector<int>({control->active, control->visible, control->isButton}),
                  std::vector<int>({1, 1, 0}));
    }
    // A plain control is neither selectable nor editable, and both downcast helpers return null
    // for it.
    EXPECT_EQ(std::vector<int>({plain.selectable, plain.editable}), std::vector<int>({0, 0}));
    EXPECT_EQ(plain.AsSelectable(), nullptr);
    EXPECT_EQ(plain.AsFocusable(), nullptr);

    EXPECT_EQ(std::vector<int>({selectable.selectable, selectable.editable}), std::vector<int>({1, 0}));
    EXPECT_EQ(selectable.AsSelectable(), &selectable);
    EXPECT_EQ(selectable.AsFocusable(), nullptr);
    // A group of -1 means the control belongs to no radio group.
    EXPECT_EQ(selectable.radioGroup, -1);
    EXPECT_EQ(selectable.focused, 0);
    EXPECT_FALSE(selectable.ShowsPressed());

    // A focusable control is both selectable and editable, and it is not in edit mode after
    // construction. By default Enter toggles editing instead of going to the screen, and a focus
    // frame is drawn.
    EXPECT_EQ(std::vector<int>({focusable.selectable, focusable.editable}), std::vector<int>({1, 1}));
    EXPECT_EQ(focusable.AsFocusable(), &focusable);
    EXPECT_EQ(std::vector<int>({focusable.editing, focusable.enterToScreen, focusable.enterTogglesEdit,
                                focusable.focusFrame}),
              std::vector<int>({0, 0, 1, 1}));
}

TEST(Control, SetFontMeasuresTheCaptionOnlyWhenTheFontChanges)
{
    ASSERT_NE(FontByNumber(FontControlDefault), nullptr) << "needs the real fonts";
    Control control(Point(0, 0), Point(200, 30), SurfaceRef());
    control.SetText(Text("Depth"));
    // A size no measure gives shows whether the caption was measured again.
    control.textWidth = 999;
    control.textHeight = 888;
    // Setting the font the control already has leaves the cached caption size alone.
    control.SetFont(FontControlDefault);
    EXPECT_EQ(control.textWidth, 999);
    EXPECT_EQ(control.textHeight, 888);

    // A different font re-measures the caption. The cached height is the measured height less the
    // font's descent, the same rule that SetText follows below.
    control.SetFont(12);
    const Metrics font12 = MetricsOf(12);
    const Point size = Measure(12, Text("Depth"));
    EXPECT_EQ(control.fontId, 12);
    EXPECT_EQ(control.ascent, font12.ascent);
    EXPECT_EQ(control.descent, font12.descent);
    EXPECT_EQ(control.textWidth, size.x);
    EXPECT_EQ(control.textHeight, size.y - font12.descent);
    // Changing the font measures the caption again but keeps the text as it was.
    EXPECT_TRUE(control.text.Equals(Text("Depth"))) << "the caption is not wrapped again";

    // A number that names no font is refused: the caption keeps a font the surface can select.
    for (int bad : {-1, 0, 25, 31}) {
        // Each of these numbers leaves the font, the metrics and the cached width exactly as they
        // were under font 12.
        control.SetFont(bad);
        EXPECT_EQ(control.fontId, 12) << bad;
        EXPECT_EQ(control.ascent, font12.ascent) << bad;
        EXPECT_EQ(control.descent, font12.descent) << bad;
        EXPECT_EQ(control.textWidth, size.x) << bad;
    }

    // With no caption, SetFont still records the font, but the cached size stays at 0×0.
    Control empty(Point(0, 0), Point(200, 30), SurfaceRef());
    empty.SetFont(12);
    EXPECT_EQ(empty.fontId, 12);
    EXPECT_EQ(std::vector<int>({empty.textWidth, empty.textHeight}), std::vector<int>({0, 0}))
        << "an empty caption is not measured";
}

TEST(Control, SetTextFitsTheCaptionInsideTheControlOrTheButtonsBevel)
{
    ASSERT_NE(FontByNumber(FontControlDefault), nullptr) << "needs the real fonts";
    // "Cancel" exactly fits a control one pixel wider than it, but not a button of that width.
    const int cancelWidth = Measure(FontControlDefault, Text("Cancel")).x;
    struct Case {
        const char* name;
        const char* caption;
        Point size;
        bool button;
        // True when SetText keeps both the default font and the caption unchanged.
        bool keptAsGiven;  // the same text in font 11
    };
    const Case cases[] = {
        {"fits as it is", "Depth", {100, 20}, false, true},
        {"fits to the last pixel", "Cancel", {static_cast<int16_t>(cancelWidth + 1), 20}, false, true},
        {"a button of that width", "Cancel", {static_cast<int16_t>(cancelWidth + 1), 20}, true, false},
        {"wider than the control", "Sets the depth of the shallow alarm", {100, 60}, false, false},
        {"wider than the button", "Sets the depth of the shallow alarm", {100, 60}, true, false},
    };
    for (const Case& c : cases) {
        Control control(Point(3, 4), c.size, SurfaceRef());
        control.isButton = c.button ? 1 : 0;
        control.SetText(Text(c.caption));
        // A button leaves 5 pixels to its bevel, other controls 1. For example, at width
        // cancelWidth+1 a plain control allows cancelWidth, so "Cancel" fits as given. A button of
        // the same width allows only cancelWidth−4, so the caption must change.
        const int limit = c.size.x - (c.button ? 5 : 1);
        EXPECT_LE(control.textWidth, limit) << c.name;
        // Whatever font SetText settles on, the cached metrics must belong to that font and not to
        // the one it started from.
        const Metrics chosen = MetricsOf(control.fontId);
        EXPECT_EQ(control.ascent, chosen.ascent) << c.name << ": the metrics are those of the font chosen";
        EXPECT_EQ(control.descent, chosen.descent) << c.name;
        // The cached size must match a fresh measure of the final text in the final font.
        const Point measured = Measure(control.fontId, control.text);
        EXPECT_EQ(control.textWidth, measured.x) << c.name;
        EXPECT_EQ(control.textHeight, measured.y - chosen.descent) << c.name;
        // The test accepts either a different font or a changed text, but the caption counts as
        // kept only when both are unchanged.
        const bool asGiven = control.fontId == FontControlDefault && control.text.Equals(Text(c.caption));
        EXPECT_EQ(asGiven, c.keptAsGiven) << c.name;
    }
}

TEST(FocusableControl, DefaultsRefuseEveryArrowPressTakeTheReleaseAndFollowEdit)
{
    ASSERT_NE(FontByNumber(FontControlDefault), nullptr) << "needs the real fonts";
    FocusableControl control(Point(0, 0), Point(50, 20), SurfaceRef());
    using KeyOperation = bool (FocusableControl::*)(bool);
    // A table of member-function pointers lets one loop check all four arrow keys.
    const KeyOperation keys[] = {&FocusableControl::OnUpKey, &FocusableControl::OnDownKey,
                                 &FocusableControl::OnLeftKey, &FocusableControl::OnRightKey};
    for (KeyOperation key : keys) {
        // For every arrow, the default press handler returns true and the release handler returns
        // false.
        EXPECT_TRUE((control.*key)(true));
        EXPECT_FALSE((control.*key)(false));
    }

    // Edit(true) returns true and sets `editing`, and calling it again leaves the control in edit
    // mode. Edit(false) returns false and clears it, and CancelEdit also clears a pending edit.
    EXPECT_TRUE(control.Edit(true));
    EXPECT_EQ(control.editing, 1);
    EXPECT_TRUE(control.Edit(true)) << "beginning twice stays in edit mode";
    EXPECT_FALSE(control.Edit(false));
    EXPECT_EQ(control.editing, 0);
    control.Edit(true);
    control.CancelEdit();
    EXPECT_EQ(control.editing, 0);

    SelectableControl selectable(Point(0, 0), Point(50, 20), SurfaceRef());
    // The help text is stored on the selectable base, so a control that cannot take focus can
    // still carry one.
    selectable.SetHelpText(Text("Help"));
    EXPECT_TRUE(selectable.helpText.Equals(Text("Help")));
}

TEST(SelectableControl, DefaultHelpIsACalloutBesideTheRectangle)
{
    ASSERT_NE(FontByNumber(FontControlDefault), nullptr) << "needs the real fonts";
    // The canvas is 320×320, which is large enough to hold the call-out above a control placed at
    // y 200.
    Drawn d = MakeSurface(320, 320);
    SelectableControl control(Point(10, 200), Point(100, 15), d.surface);
    control.DrawHelp();
    // A changed box with a negative right edge means no pixel was touched.
    EXPECT_LT(Changed(*d.canvas).right, 0) << "an empty help text draws nothing";

    control.SetHelpText(Text("Sets the depth of the shallow alarm"));
    control.DrawHelp();
    const Box box = Changed(*d.canvas);
    // The call-out starts at x 110, which is x 10 plus width 100, one pixel past the control's
    // last column at 109. Its bottom is 199, the row just above the control's top at 200.
    EXPECT_EQ(box.left, 110) << "right of the control's right edge";
    EXPECT_EQ(box.bottom, 199) << "just above the control";

    // No result is checked here: the call only has to return when the control has no surface.
    SelectableControl withoutSurface(Point(10, 200), Point(100, 15), SurfaceRef());
    withoutSurface.SetHelpText(Text("Help"));
    withoutSurface.DrawHelp();
}

namespace {

// A control that counts its destructions.
class CountedControl : public FocusableControl {
public:
    // The geometry is fixed, because only the control's lifetime matters to the test.
    CountedControl(const SurfaceRef& surface, int* destroyed)
        : FocusableControl(Point(0, 0), Point(80, 20), surface), destroyed_(destroyed)
    {
    }
    // Counts through a pointer, so the counter must outlive every reference to the control.
    ~CountedControl() override { ++*destroyed_; }

private:
    int* destroyed_;
};

}  // namespace

TEST(Control, TheLastReferenceDestroysTheControlAndReleasesItsSurface)
{
    ASSERT_NE(FontByNumber(FontControlDefault), nullptr) << "needs the real fonts";
    SurfaceRef surface = new Surface;
    int destroyed = 0;
    ControlRef first = new CountedControl(surface, &destroyed);
    first->SetText(Text("Caption"));
    // The help text is set as well, so that destroying the control also covers releasing its help
    // string.
    static_cast<SelectableControl*>(first.Get())->SetHelpText(Text("Help"));
    // References() reads the count word as -1 minus the count, so a word of -3 reads as 2: one
    // reference held by the test and one by the control.
    EXPECT_EQ(References(surface.Get()), 2);

    // A copied reference keeps the control alive when the first one is released. Only the last
    // release destroys it, and destroys it exactly once.
    ControlRef second = first;
    first.Release();
    EXPECT_EQ(destroyed, 0);
    second.Release();
    EXPECT_EQ(destroyed, 1);
    // The control dropped its own surface reference as it was destroyed, which leaves only the
    // test's reference.
    EXPECT_EQ(References(surface.Get()), 1) << "the control's reference to the surface went with it";
}

TEST(CreateControlOfKind, MakesTheClassOfEachBuiltKindWithItsOption)
{
    ASSERT_NE(FontByNumber(FontControlDefault), nullptr) << "needs the real fonts";
    SurfaceRef surface = new Surface;
    struct Case {
        int kind;
        int option;
        // Capture-less lambdas convert to this plain function pointer, so each case can carry its
        // own `dynamic_cast` check.
        bool (*isClass)(Control*);
        bool selectable;
        bool button;
        // Left false for the first seven cases, which have no editable class.
        bool editable = false;
    };
    // Kind 16 has no class and is absent here. The time field is built from kind 17 and the text
    // field from kind 18.
    const Case cases[] = {
        {0, 5, [](Control* c) { return dynamic_cast<BoxItem*>(c) != nullptr; }, false, false},
        {1, 2, [](Control* c) { return dynamic_cast<TextLabel*>(c) != nullptr; }, false, false},
        {2, 1, [](Control* c) { return dynamic_cast<ProgressBar*>(c) != nullptr; }, false, false},
        {4, 1, [](Control* c) { return dynamic_cast<DialogButton*>(c) != nullptr; }, true, true},
        {5, 1, [](Control* c) { return dynamic_cast<CheckBox*>(c) != nullptr; }, true, false},
        {6, 3, [](Control* c) { return dynamic_cast<RadioButton*>(c) != nullptr; }, true, false},
        {3, 1, [](Control* c) { return dynamic_cast<ScrollBar*>(c) != nullptr; }, false, false},
        {7, 0, [](Control* c) { return dynamic_cast<DropDownList*>(c) != nullptr; }, true, false, true},
        {8, 0, [](Control* c) { return dynamic_cast<ListBox*>(c) != nullptr; }, true, false, true},
        {9, 0, [](Control* c) { return dynamic_cast<MultiColumnList*>(c) != nullptr; }, true, false, true},
        {10, 0, [](Control* c) { return dynamic_cast<Slider*>(c) != nullptr; }, true, false, true},
        {11, 0, [](Control* c) { return dynamic_cast<OptionSelector*>(c) != nullptr; }, true, false, true},
        {12, 0, [](Control* c) { return dynamic_cast<ScrollView*>(c) != nullptr; }, true, false, true},
        {13, 0, [](Control* c) { return dynamic_cast<VerticalSlider*>(c) != nullptr; }, true, false, true},
        {14, 0, [](Control* c) { return dynamic_cast<PlainField*>(c) != nullptr; }, true, false, true},
        {15, 0, [](Control* c) { return dynamic_cast<NumberField*>(c) != nullptr; }, true, false, true},
        {17, 0, [](Control* c) { return dynamic_cast<TimeField*>(c) != nullptr; }, true, false, true},
        {18, 0, [](Control* c) { return dynamic_cast<TextField*>(c) != nullptr; }, true, false, true},
    };
    for (const Case& c : cases) {
        // Every kind is built with the same rectangle and surface, so the checks below show that
        // the factory passes both through unchanged.
        ControlRef control = CreateControlOfKind(c.kind, Point(12, 34), Point(56, 18), surface, c.option);
        ASSERT_TRUE(control) << c.kind;
        EXPECT_TRUE(c.isClass(control.Get())) << c.kind;
        EXPECT_EQ(std::vector<int>({control->x, control->y, control->width, control->height}),
                  std::vector<int>({12, 34, 56, 18}))
            << c.kind;
        EXPECT_EQ(control->surface.Get(), surface.Get()) << c.kind;
        EXPECT_EQ(control->AsSelectable() != nullptr, c.selectable) << c.kind;
        EXPECT_EQ(control->isButton != 0, c.button) << c.kind;
        EXPECT_EQ(control->editable != 0, c.editable) << c.kind;
    }

    // For a text label, the option becomes its alignment.
    ControlRef label = CreateControlOfKind(ControlKindTextLabel, Point(0, 0), Point(50, 18), surface, 2);
    EXPECT_EQ(static_cast<TextLabel*>(label.Get())->alignment, 2);
    // For a radio button, the option becomes its group as given, including 0 and -1.
    for (int group : {3, 0, -1}) {
        ControlRef radio = CreateControlOfKind(ControlKindRadioButton, Point(0, 0), Point(50, 18), surface, group);
        EXPECT_EQ(static_cast<RadioButton*>(radio.Get())->radioGroup, group);
    }
    ControlRef check = CreateControlOfKind(ControlKindCheckBox, Point(0, 0), Point(50, 18), surface, 3);
    EXPECT_EQ(static_cast<CheckBox*>(check.Get())->radioGroup, -1) << "only a radio button takes a group";

    // Option 0 draws the caption line of the lists, tables, selectors and scroll views; any other
    // value makes a scroll bar vertical.
    auto make = [&](int kind, int option) {
        // A 120×100 rectangle is used for every kind in the option checks below.
        return CreateControlOfKind(kind, Point(0, 0), Point(120, 100), surface, option);
    };
    // Option 0 turns the caption line on and leaves the scroll bar horizontal. Both 1 and -1 turn
    // the caption off and make the bar vertical, so any nonzero value counts the same.
    for (int option : {0, 1, -1}) {
        const bool caption = option == 0;
        EXPECT_EQ(static_cast<ScrollBar*>(make(ControlKindScrollBar, option).Get())->vertical != 0, !caption);
        ControlRef list = make(ControlKindListBox, option);
        EXPECT_EQ(static_cast<ListBox*>(list.Get())->showCaption != 0, caption) << option;
        // The list's box style is sunken whatever the option.
        EXPECT_EQ(static_cast<ListBox*>(list.Get())->listStyle, BoxStyleSunken);
        EXPECT_EQ(static_cast<MultiColumnList*>(make(ControlKindMultiColumnList, option).Get())->showCaption != 0,
                  caption);
        EXPECT_EQ(static_cast<OptionSelector*>(make(ControlKindOptionSelector, option).Get())->showCaption != 0,
                  caption);
        EXPECT_EQ(static_cast<ScrollView*>(make(ControlKindScrollView, option).Get())->showCaption != 0, caption);
    }
}

TEST(CreateControlOfKind, KindsWithoutAClassMakeNothing)
{
    SurfaceRef surface = new Surface;
    // Gaps in the numbering (16 and 19), kinds above the last class, and negative kinds all return
    // an empty reference instead of a control.
    for (int kind : {16, 19, 20, 21, 127, -1, -128}) {
        EXPECT_FALSE(CreateControlOfKind(kind, Point(0, 0), Point(50, 18), surface, 0)) << kind;
    }
    // A neighbour or kind byte of 255 in a table reads as -1.
    const ControlDescriptor descriptor{static_cast<int8_t>(255), 0, static_cast<int8_t>(255), 1, 2, 3, 0, 11,
                                       0, 0, 10, 10, nullptr, nullptr};
    EXPECT_EQ(descriptor.kind, -1);
    EXPECT_EQ(descriptor.up, -1);
    // A kind read as -1 from a table makes nothing, just like the literal -1 above.
    EXPECT_FALSE(CreateControlOfKind(descriptor.kind, Point(0, 0), Point(10, 10), surface, descriptor.option));
}

TEST(CreateControlOfKind, AFullHeapMakesNothing)
{
    ASSERT_NE(FontByNumber(FontControlDefault), nullptr) << "needs the real fonts";
    SurfaceRef surface = new Surface;
    // `full` stays in scope for the whole loop, so every creation below runs while it is alive.
    HeapExhaustion full;
    // These are the same eighteen kinds that the class test builds, and here each of them must
    // return an empty reference.
    for (int kind : {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 17, 18}) {
        EXPECT_FALSE(CreateControlOfKind(kind, Point(0, 0), Point(50, 18), surface, 1)) << kind;
    }
}

