// The sliders and the option selector: the slider's ticks and knob for each range and step, the
// keys of edit mode and the vertical slider's accelerating steps, edit and cancel, the option
// selector's wrapping and clamped index, the tones the Screen gives for refused keys, and what
// each draws.
#include "ui/Slider.h"

#include <algorithm>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "graphics/ColourScheme.h"
#include "graphics/DrawingConstants.h"
#include "graphics/Font.h"
#include "graphics/GraphicsServer.h"
#include "tests/graphics/Pgm.h"
#include "tests/ui/ScreenHarness.h"
#include "ui/OptionSelector.h"
#include "ui/VerticalSlider.h"

namespace {

TextString Text(const char* s) { return TextString::FromCString(s); }

// One key of edit mode: which arrow, pressed or released, whether it is refused and the value
// after it.
enum Arrow { Up, Down, Left, Right };

struct Key {
    Arrow arrow;
    bool pressed;
    bool refused;
    int value;
};

bool Send(FocusableControl& control, Arrow arrow, bool pressed)
{
    switch (arrow) {
        case Up: return control.OnUpKey(pressed);
        case Down: return control.OnDownKey(pressed);
        case Left: return control.OnLeftKey(pressed);
        case Right: return control.OnRightKey(pressed);
    }
    return false;
}

}  // namespace

// Each case traces the tick layout of a slider 120 pixels wide at x 30. The offset and length show
// 106 usable pixels starting 4 in, with the ticks centred in them. For 0..100 step 1, 106/100
// gives one pixel per step. While the ticks are too close and their count is even, they join in
// pairs: 100 intervals of 1 become 50 of 2, then 25 of 4. The track is then 100 long and starts at
// 4 + 3 = 7.
TEST(Slider, TicksAreCentredAndJoinedInPairsWhileTooClose)
{
    struct Case {
        const char* what;
        int width;
        int min;
        int max;
        int step;
        int tickSpacing;
        int pixelsPerStep;
        int ticks;       // intervals between the track's ends
        int trackStart;  // from the control's left
    };
    // In the last case, 106/1000 gives 0 pixels per step. Halving 1000 three times to 125 leaves
    // the spacing at 0, so the track is 0 long and starts at the centre, 4 + 106/2 = 57.
    const Case cases[] = {
        {"ten steps of ten pixels", 120, 0, 10, 1, 10, 10, 10, 7},
        {"a hundred steps: spacing 1 doubles to 2 and 4", 120, 0, 100, 1, 4, 1, 25, 7},
        {"a step of ten over a hundred", 120, 0, 100, 10, 10, 10, 10, 7},
        {"step 0 counts as 1", 120, 0, 10, 0, 10, 10, 10, 7},
        {"a negative step counts as 1", 120, 0, 10, -4, 10, 10, 10, 7},
        {"a step larger than the range is one interval", 120, 0, 10, 20, 106, 106, 1, 4},
        {"equal limits are one interval", 120, 5, 5, 1, 106, 106, 1, 4},
        {"crossed limits are one interval", 120, 10, 0, 1, 106, 106, 1, 4},
        {"an odd count stops the doubling at once", 64, 0, 25, 1, 2, 2, 25, 4},
        {"more steps than pixels", 120, 0, 1000, 1, 0, 0, 125, 57},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // No surface is given: only layout fields are read and nothing is drawn.
        Slider slider(Point(30, 40), Point(static_cast<int16_t>(c.width), 40), SurfaceRef());
        slider.SetRange(c.min, c.max);
        slider.SetStep(c.step);
        EXPECT_EQ(slider.tickSpacing, c.tickSpacing);
        EXPECT_EQ(slider.pixelsPerStep, c.pixelsPerStep);
        EXPECT_EQ(slider.trackStart - 30, c.trackStart);
        EXPECT_EQ(slider.trackEnd - slider.trackStart, c.ticks * c.tickSpacing);
        // Whatever step is given, zero and negative included, the stored step is at least 1.
        EXPECT_GE(slider.step, 1);
    }
}

// Knob offsets are measured from the track start, and the knob sits 3 pixels left of its step
// position. Value 4 of 0..10 at ten pixels per step lands at 40 - 3 = 37, and 50 of 0..100 at one
// pixel per step at 47. Equal limits put the knob at the start whatever the value.
TEST(Slider, KnobMovesPixelsPerStepForEachStepAboveTheMinimum)
{
    struct Case {
        int min;
        int max;
        int step;
        int value;
        int knob;  // from the track start
    };
    const Case cases[] = {
        {0, 10, 1, 0, -3},    {0, 10, 1, 10, 97}, {0, 10, 1, 4, 37},  {0, 100, 1, 50, 47},
        {0, 100, 10, 50, 47}, {0, 10, 0, 4, 37},  {5, 5, 1, 9, -3},   {-20, 20, 1, -20, -3},
        // Beyond the limits the knob stops at the track's ends.
        {0, 10, 1, 12, 97},   {0, 10, 1, -2, -3},
    };
    for (const Case& c : cases) {
        Slider slider(Point(30, 40), Point(120, 40), SurfaceRef());
        slider.SetRange(c.min, c.max);
        slider.SetStep(c.step);
        slider.SetValue(c.value);
        EXPECT_EQ(slider.knobX - slider.trackStart, c.knob)
            << c.min << ".." << c.max << " step " << c.step << " at " << c.value;
        // The stored value is not clamped even where the knob position is.
        EXPECT_EQ(slider.GetValue(), c.value) << "the value is kept as given";
    }
    Slider fresh(Point(30, 40), Point(120, 40), SurfaceRef());
    // The default gives the same offset as value 5 of 0..10 at ten pixels per step.
    EXPECT_EQ(fresh.knobX - fresh.trackStart, 47) << "the constructor places the knob on its track";
}

// With the default range 0..10 the value starts at 5, so the first Right gives 8. Right and Left
// move one step of 3 but are refused, not clamped, when the step would leave the range (8 to 11, 1
// to -2). Down jumps to the maximum and Up to the minimum, each refused when already there;
// releases are never refused.
TEST(Slider, ArrowsStepJumpToTheLimitsAndRefuseWhatCannotMove)
{
    Slider slider(Point(30, 40), Point(120, 40), SurfaceRef());
    slider.SetStep(3);
    slider.Edit(true);
    const Key keys[] = {
        {Right, true, false, 8}, {Right, false, false, 8}, {Right, true, true, 8},  {Down, true, false, 10},
        {Down, true, true, 10},  {Right, true, true, 10},  {Left, true, false, 7},  {Left, true, false, 4},
        {Left, true, false, 1},  {Left, true, true, 1},    {Up, true, false, 0},    {Up, true, true, 0},
        {Left, false, false, 0}, {Up, false, false, 0},    {Down, false, false, 0},
    };
    for (const Key& k : keys) {
        SCOPED_TRACE(testing::Message() << "arrow " << k.arrow << (k.pressed ? " press" : " release"));
        // The handler's return value is the refusal.
        EXPECT_EQ(Send(slider, k.arrow, k.pressed), k.refused);
        EXPECT_EQ(slider.value, k.value);
        // 10 / 3 steps of 106 / 3 pixels: the maximum is past the last tick, where the knob stops.
        EXPECT_EQ(slider.knobX - slider.trackStart, std::min(k.value * 35 / 3, 105) - 3) << "the knob follows";
    }
}

// For a slider at (20,10) and 40 wide, the bar is at x 37 and the knob at x 28. The track is
// height - 4 long, and the knob travels trackLength - 5 pixels above trackBottom - 5. For height
// 100, trackBottom is 108 and value 5 of 0..10 gives knobY 108 - 5*91/10 - 5 = 58; the maximum
// gives 108 - 96 = 12.
TEST(VerticalSlider, TheConstructorComputesTheTrackAndTheKnob)
{
    struct Case {
        int height;
        int bottom;
        int trackBottom;
    };
    // Heights 100 and 101 share trackBottom 108 while bottom grows by one; height 40 gives 49 and
    // 48.
    const Case cases[] = {{100, 109, 108}, {101, 110, 108}, {40, 49, 48}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.height);
        VerticalSlider slider(Point(20, 10), Point(40, static_cast<int16_t>(c.height)), SurfaceRef());
        EXPECT_EQ(slider.bottom, c.bottom);
        EXPECT_EQ(slider.trackBottom, c.trackBottom);
        EXPECT_EQ(slider.trackLength, c.height - 4);
        EXPECT_EQ(std::vector<int>({slider.barX, slider.knobX, slider.upperZone, slider.lowerZone}),
                  std::vector<int>({37, 28, 10 + (c.height - 4) / 3, 10 + 2 * (c.height - 4) / 3}));
        EXPECT_EQ(slider.knobY, c.trackBottom - 5 * (c.height - 9) / 10 - 5) << "value 5 of 0..10";

        slider.SetValue(0);
        EXPECT_EQ(slider.knobY, c.trackBottom - 5) << "the minimum at the track's bottom";
        slider.SetValue(10);
        EXPECT_EQ(slider.knobY, c.trackBottom - slider.trackLength) << "the maximum at its top";
        slider.SetRange(7, 7);
        EXPECT_EQ(slider.knobY, c.trackBottom - 5) << "equal limits put the knob at the bottom";
        slider.SetRange(10, 0);
        EXPECT_EQ(slider.knobY, c.trackBottom - 5) << "so do crossed ones";
    }
}

// Holding an arrow repeats its press without a release. The first four presses move one step each;
// from then on each press moves one more unit of value, up to five steps. So step 2 goes 2, 2, 2,
// 2, 3, ... up to 10, and step 0 moves like step 1.
TEST(VerticalSlider, HeldArrowsAccelerateUpToFiveSteps)
{
    struct Case {
        int step;
        std::vector<int> moves;  // per press while held
    };
    const Case cases[] = {
        {1, {1, 1, 1, 1, 2, 3, 4, 5, 5}},
        {2, {2, 2, 2, 2, 3, 4, 5, 6, 7, 8, 9, 10, 10}},
        {0, {1, 1, 1, 1, 2, 3, 4, 5, 5}},
    };
    for (const Case& c : cases) {
        for (Arrow arrow : {Up, Down}) {
            SCOPED_TRACE(testing::Message() << "step " << c.step << (arrow == Up ? " up" : " down"));
            VerticalSlider slider(Point(20, 10), Point(40, 100), SurfaceRef());
            // The range 0..1000 is wide enough that no press in either direction reaches a limit,
            // so none is refused.
            slider.SetRange(0, 1000);
            slider.SetStep(c.step);
            const int sign = arrow == Up ? 1 : -1;
            // Up starts at the minimum and Down at the maximum, so both have the full range to
            // move through.
            slider.SetValue(arrow == Up ? 0 : 1000);
            // The second round checks that the release resets the acceleration.
            for (int round = 0; round < 2; ++round) {
                std::vector<int> moves;
                for (size_t i = 0; i < c.moves.size(); ++i) {
                    const int before = slider.value;
                    EXPECT_FALSE(Send(slider, arrow, true));
                    // Multiplying by sign turns downward moves into positive counts, so both
                    // directions share one table.
                    moves.push_back((slider.value - before) * sign);
                }
                EXPECT_EQ(moves, c.moves) << "round " << round << ": the release starts again at one step";
                EXPECT_FALSE(Send(slider, arrow, false));
            }
        }
    }
}

// Unlike the horizontal slider, the vertical one clamps a step that would pass a limit: 97 + 5
// stops at 100. Only a press already at the limit is refused. Left and Right are always refused
// here, and releases never are.
TEST(VerticalSlider, AMoveStopsAtTheLimitAndAPressThereIsRefused)
{
    VerticalSlider slider(Point(20, 10), Point(40, 100), SurfaceRef());
    slider.SetRange(0, 100);
    slider.SetStep(5);
    slider.Edit(true);
    slider.SetValue(97);
    const Key keys[] = {
        {Up, true, false, 100}, {Up, true, true, 100},  {Up, false, false, 100}, {Left, true, true, 100},
        {Right, true, true, 100}, {Left, false, false, 100}, {Down, true, false, 95},
    };
    for (const Key& k : keys) {
        SCOPED_TRACE(testing::Message() << "arrow " << k.arrow << (k.pressed ? " press" : " release"));
        EXPECT_EQ(Send(slider, k.arrow, k.pressed), k.refused);
        EXPECT_EQ(slider.value, k.value);
    }
    // The release resets the acceleration, so the next press moves a single step of 5, which from
    // 3 clamps to 0.
    Send(slider, Down, false);
    slider.SetValue(3);
    EXPECT_FALSE(Send(slider, Down, true));
    EXPECT_EQ(slider.value, 0);
    EXPECT_TRUE(Send(slider, Down, true));
    // At the minimum the knob sits at trackBottom - 5.
    EXPECT_EQ(slider.knobY, slider.trackBottom - 5);
}

namespace {

// Edit saves the value, keys change it, CancelEdit restores it and the knob; a commit keeps it.
template <class S>
void CheckEditAndCancel(S& slider, int16_t S::*knob)
{
    // The pointer to member lets one check read knobX on the horizontal slider and knobY on the
    // vertical one.
    slider.SetValue(4);
    const int knobAt4 = slider.*knob;
    // Edit(true) returns true on entering edit mode, while Edit(false) returns false on commit.
    EXPECT_TRUE(slider.Edit(true));
    EXPECT_EQ(slider.editing, 1);
    // On both kinds, Up moves the value away from 4, and the release leaves it there.
    slider.OnUpKey(true);
    slider.OnUpKey(false);
    EXPECT_NE(slider.GetValue(), 4);
    // Cancelling also leaves edit mode and puts the knob back where value 4 placed it.
    slider.CancelEdit();
    EXPECT_EQ(slider.editing, 0);
    EXPECT_EQ(slider.GetValue(), 4);
    EXPECT_EQ(slider.*knob, knobAt4);

    slider.Edit(true);
    // The commit comes while Down is still held, and the changed value is kept all the same.
    slider.OnDownKey(true);
    const int changed = slider.GetValue();
    EXPECT_FALSE(slider.Edit(false));
    EXPECT_EQ(slider.GetValue(), changed) << "a commit keeps the value";
}

}  // namespace

TEST(Slider, CancelEditRestoresTheValueOfEditBeginOnBothSliders)
{
    {
        SCOPED_TRACE("Slider");
        Slider slider(Point(30, 40), Point(120, 40), SurfaceRef());
        CheckEditAndCancel(slider, &Slider::knobX);
    }
    {
        SCOPED_TRACE("VerticalSlider");
        VerticalSlider slider(Point(20, 10), Point(40, 100), SurfaceRef());
        CheckEditAndCancel(slider, &VerticalSlider::knobY);
    }
}

namespace {

// The option captions in index order; Current maps the current item back to one of them.
const char* const Options[] = {"Off", "Low", "Automatic"};

void AddOptions(OptionSelector& selector)
{
    for (const char* option : Options) selector.AddOption(Text(option), 1);
}

// Names the current item by comparing its caption with each option. It gives "(none)" when no item
// is current and "(other)" when no caption matches.
std::string Current(const OptionSelector& selector)
{
    if (!selector.currentItem) return "(none)";
    for (const char* option : Options) {
        if (selector.currentItem->caption.Equals(Text(option))) return option;
    }
    return "(other)";
}

}  // namespace

TEST(OptionSelector, ArrowsWrapBothWaysAndAreNeverRefused)
{
    // Measuring the option needs the real fonts, so the test stops without them.
    ASSERT_NE(FontByNumber(FontControlDefault), nullptr) << "needs the real fonts";
    OptionSelector selector(Point(10, 10), Point(120, 20), SurfaceRef(), false);
    AddOptions(selector);
    EXPECT_EQ(selector.optionCount, 3);
    EXPECT_EQ(Current(selector), "Off") << "the first option becomes current";
    struct Step {
        Arrow arrow;
        bool pressed;
        int index;
    };
    // Right from the last option wraps to 0 and Left from 0 wraps to 2. Releases change nothing,
    // and no key is refused.
    const Step steps[] = {
        {Right, true, 1}, {Right, false, 1}, {Right, true, 2}, {Right, true, 0},
        {Left, true, 2},  {Left, false, 2},  {Left, true, 1},  {Left, true, 0},
    };
    for (const Step& s : steps) {
        EXPECT_FALSE(Send(selector, s.arrow, s.pressed));
        EXPECT_EQ(selector.current, s.index);
        EXPECT_EQ(Current(selector), Options[s.index]);
    }
    selector.SetIndex(2);
    Point size;
    ASSERT_EQ(GraphicsMeasureText(FontControlDefault, Text("Automatic"), size), GraphicsDone);
    // Width and height are the measured size of "Automatic" less one, its inclusive extent in
    // pixels.
    EXPECT_EQ(std::vector<int>({selector.optionWidth, selector.optionHeight}),
              std::vector<int>({size.x - 1, size.y - 1}))
        << "the current option is measured";
    // The selector does not take Up and Down, so they return true and count as refused.
    EXPECT_TRUE(Send(selector, Up, true)) << "UP and DOWN keep the default";
    EXPECT_TRUE(Send(selector, Down, true));
}

// From Low, two Rights pass Automatic and wrap to Off, and the cancel goes back to Low.
TEST(OptionSelector, CancelEditRestoresTheOptionOfEditBegin)
{
    OptionSelector selector(Point(10, 10), Point(120, 20), SurfaceRef(), false);
    AddOptions(selector);
    selector.SetIndex(1);
    EXPECT_TRUE(selector.Edit(true));
    selector.OnRightKey(true);
    selector.OnRightKey(true);
    EXPECT_EQ(Current(selector), "Off");
    selector.CancelEdit();
    EXPECT_EQ(selector.editing, 0);
    EXPECT_EQ(Current(selector), "Low");

    selector.Edit(true);
    selector.OnLeftKey(true);
    EXPECT_FALSE(selector.Edit(false));
    EXPECT_EQ(Current(selector), "Off") << "a commit keeps the option";
}

TEST(OptionSelector, AnIndexFromOutsideIsClampedAndAnEmptySelectorSelectsNothing)
{
    // With no options, any index gives current 0, no item and a zero option size.
    OptionSelector selector(Point(10, 10), Point(120, 20), SurfaceRef(), true);
    EXPECT_EQ(Current(selector), "(none)");
    for (int index : {-1, 0, 2, 40}) {
        selector.SetIndex(index);
        EXPECT_EQ(selector.current, 0) << index;
        EXPECT_EQ(Current(selector), "(none)") << index;
        EXPECT_EQ(std::vector<int>({selector.optionWidth, selector.optionHeight}), std::vector<int>({0, 0}));
    }
    // Arrows on an empty selector are not refused and still select nothing.
    for (Arrow arrow : {Left, Right}) {
        EXPECT_FALSE(Send(selector, arrow, true));
        EXPECT_EQ(Current(selector), "(none)");
    }

    AddOptions(selector);
    struct Case {
        int index;
        int current;
    };
    // Indexes below 0 clamp to 0 and those above the last clamp to 2, including the int16 limits
    // and a value beyond them.
    const Case cases[] = {{-1, 0}, {0, 0}, {2, 2}, {3, 2}, {32767, 2}, {-32768, 0}, {100000, 2}};
    for (const Case& c : cases) {
        selector.SetIndex(c.index);
        EXPECT_EQ(selector.current, c.current) << c.index;
        EXPECT_EQ(Current(selector), Options[c.current]) << c.index;
    }

    // Clear empties the items and resets both the count and the index.
    selector.Clear();
    EXPECT_EQ(std::vector<int>({selector.optionCount, selector.current, selector.items.count}),
              std::vector<int>({0, 0, 0}));
    EXPECT_EQ(Current(selector), "(none)");
    selector.AddOption(Text("Low"), 1);
    EXPECT_EQ(Current(selector), "Low") << "a cleared selector takes a new first option";
}

namespace {

using Box = PixelBox;

// Boxes and controls both use inclusive right and bottom edges, so a drawing that touches the last
// column still counts as inside.
bool Inside(const Box& drawn, const Control& control)
{
    return drawn.left >= control.x && drawn.top >= control.y && drawn.right <= control.right &&
           drawn.bottom <= control.bottom;
}

}  // namespace

// Each case draws the horizontal slider focused and unfocused, and the vertical slider once, and
// checks where the touched pixels lie.
TEST(Slider, EveryRangeAndStepDrawsInsideTheControl)
{
    ASSERT_TRUE(RunScreenScript([](ScreenHarness& harness) {
        struct Case {
            const char* what;
            int min;
            int max;
            int step;
            int value;
        };
        const Case cases[] = {
            {"ticks every 10 pixels", 0, 10, 1, 5},
            {"three ticks", 0, 100, 1, 50},
            {"step 0", 0, 10, 0, 3},
            {"equal limits", 5, 5, 1, 5},
            {"more steps than pixels", 0, 1000, 1, 999},
        };
        for (const Case& c : cases) {
            SCOPED_TRACE(c.what);
            Slider slider(Point(40, 50), Point(120, 40), harness.surface);
            slider.SetText(Text("Gain"));
            slider.SetRange(c.min, c.max);
            slider.SetStep(c.step);
            slider.SetValue(c.value);
            for (uint8_t focused : {0, 1}) {
                slider.focused = focused;
                const Box drawn = DrawnBox(harness, slider);
                EXPECT_FALSE(drawn.Empty());
                EXPECT_TRUE(Inside(drawn, slider)) << drawn;
            }
            VerticalSlider vertical(Point(40, 50), Point(40, 100), harness.surface);
            vertical.SetRange(c.min, c.max);
            vertical.SetStep(c.step);
            // The value is clamped into the limits so that the minimum comparison below matches
            // what is drawn.
            vertical.SetValue(std::clamp(c.value, c.min, c.max));
            const Box drawn = DrawnBox(harness, vertical);
            EXPECT_FALSE(drawn.Empty());
            // The knob at the minimum hangs below the control by design; nothing else does.
            const bool atMinimum = vertical.value == vertical.minimum;
            // The vertical slider fills 40..79 by 50..149; at the minimum the knob reaches four
            // rows lower, to 153.
            EXPECT_EQ(drawn, (Box{40, 50, 79, atMinimum ? 153 : 149}));
        }

        Slider slider(Point(40, 50), Point(120, 40), harness.surface);
        slider.SetText(Text("Gain"));
        slider.visible = 0;
        EXPECT_TRUE(DrawnBox(harness, slider).Empty()) << "a hidden slider";
        VerticalSlider vertical(Point(40, 50), Point(40, 100), harness.surface);
        vertical.visible = 0;
        EXPECT_TRUE(DrawnBox(harness, vertical).Empty()) << "a hidden vertical slider";

        // Too low for its track: only the focus box around the caption.
        Slider low(Point(40, 50), Point(120, 16), harness.surface);
        low.SetText(Text("Gain"));
        EXPECT_TRUE(DrawnBox(harness, low).Empty());
        low.focused = 1;
        const Box focusBox = DrawnBox(harness, low);
        EXPECT_EQ(focusBox.top, 50);
        // The focus box starts at the control's top and ends at most three rows below the
        // caption's height.
        EXPECT_LE(focusBox.bottom, 50 + low.textHeight + 3);
    }));
}

TEST(VerticalSlider, TheWedgeMarksTwoRowsOfFourWideningUpwardsInThreeZones)
{
    ASSERT_TRUE(RunScreenScript([](ScreenHarness& harness) {
        // The zone colours of the normal scheme are all black: give each its own grey (codes 16
        // and up are the grey levels), so the rows show which colour each run took.
        const int firstLevel = 8;
        const int selected = SelectedColourScheme();
        uint8_t saved[6];
        // The six colours are saved so the end of the test can write them back into the shared
        // table.
        std::copy_n(&ColourSchemeTable[selected][90], 6, saved);
        for (int colour = 90; colour <= 95; ++colour) {
            ColourSchemeTable[selected][colour] = static_cast<uint8_t>(16 + firstLevel + colour - 90);
        }
        VerticalSlider slider(Point(40, 50), Point(40, 100), harness.surface);
        // For a slider at (40,50) and 100 high, the bar is at 40 + 17 and the zones are at 50 +
        // 96/3 and 50 + 2*96/3.
        ASSERT_EQ(std::vector<int>({slider.barX, slider.upperZone, slider.lowerZone}), std::vector<int>({57, 82, 114}));
        // Clearing to Untouched lets the scan tell drawn pixels from background.
        harness.ClearCanvas(Untouched);
        slider.Draw(true);
        const GreyImage image = harness.Capture();
        auto level = [&image](int x, int y) { return image.levels[static_cast<size_t>(y * image.width + x)]; };

        // previousStart begins at the control's left so that the first marked row passes the
        // narrowing check.
        int previousStart = slider.x;
        int markedRows = 0;
        // r counts rows from the control's top. Rows with r % 4 of 0 or 1 are marked, two in every
        // four, and the other two are left bare.
        for (int row = 52; row <= 147; ++row) {
            SCOPED_TRACE(row);
            const int r = row - slider.y;
            if (row >= slider.knobY && row <= slider.knobY + 10) {
                // Rows under the knob cannot be read, but they still count towards the marked
                // rows.
                markedRows += r % 4 <= 1 ? 1 : 0;
                continue;  // under the knob
            }
            int start = slider.barX;
            while (start > slider.x && level(start - 1, row) != Untouched) --start;
            // The right-hand mirror begins after the 6-pixel bar and is as wide as the left run. A
            // run starting 3 left of barX ends at barX + 3 + 5.
            const int mirrorEnd = 2 * slider.barX - start + 5;
            if (r % 4 > 1) {
                EXPECT_EQ(start, slider.barX) << "an unmarked row";
                EXPECT_EQ(level(slider.barX + 6, row), Untouched);
                continue;
            }
            ++markedRows;
            // Each zone has two colours, the first for r % 4 of 0 and the second for 1. The upper
            // zone uses 90 and 91, the middle 92 and 93 and the lower 94 and 95, hence zone steps
            // of 2.
            const int zone = row < slider.upperZone ? 0 : row < slider.lowerZone ? 2 : 4;
            const int expected = firstLevel + zone + r % 4;
            EXPECT_LT(start, slider.barX) << "a marked row";
            EXPECT_GE(start, previousStart) << "the marks narrow downwards";
            previousStart = start;
            for (int x = start; x < slider.barX; ++x) EXPECT_EQ(level(x, row), expected) << x;
            for (int x = slider.barX + 6; x <= mirrorEnd; ++x) EXPECT_EQ(level(x, row), expected) << x;
            if (mirrorEnd < slider.right) {
                EXPECT_EQ(level(mirrorEnd + 1, row), Untouched) << "the mirror ends";
            }
        }
        // Half of the 96 rows from 52 to 147 are marked, giving 48.
        EXPECT_EQ(markedRows, 48);
        EXPECT_EQ(previousStart, slider.barX - 1) << "the last mark is one pixel wide";
        std::copy_n(saved, 6, &ColourSchemeTable[selected][90]);
    }));
}

TEST(OptionSelector, AnEmptySelectorDrawsNoValueAndAGreyedOptionPutsItsColoursBack)
{
    ASSERT_TRUE(RunScreenScript([](ScreenHarness& harness) {
        OptionSelector empty(Point(40, 50), Point(120, 20), harness.surface, false);
        OptionSelector filled(Point(40, 50), Point(120, 20), harness.surface, false);
        filled.AddOption(Text("Automatic"), 1);
        const Box all = DrawnBox(harness, empty);
        // With no option the selector still covers its whole 120 by 20 rectangle from (40,50).
        EXPECT_EQ(all, (Box{40, 50, 159, 69}));
        harness.ClearCanvas(Untouched);
        empty.Draw(true);
        const GreyImage withoutValue = harness.Capture();
        filled.Draw(true);
        // Drawing the filled selector over the empty one's pixels isolates what the value adds.
        const Box value = ChangedBox(withoutValue, harness.Capture());
        EXPECT_FALSE(value.Empty()) << "the filled selector draws its value";
        // The value stays between the buttons: at least 13 pixels in from the left and 14 from the
        // right.
        EXPECT_GE(value.left, 40 + 13);
        EXPECT_LE(value.right, 159 - 14) << "between the buttons";
        filled.Edit(true);
        filled.focused = 1;
        EXPECT_TRUE(Inside(DrawnBox(harness, filled), filled)) << "the highlight stays inside";

        // A shadowed text looks the same before and after a greyed option was drawn.
        auto shadowedText = [&harness] {
            harness.ClearCanvas(Untouched);
            harness.surface->SetClip(ClipRect{0, 0, HarnessCanvasSize - 1, HarnessCanvasSize - 1});
            harness.surface->SetFont(FontControlDefault);
            harness.surface->DrawText(10, 200, Text("Gain"), TextShadow, 0);
            return harness.Capture();
        };
        const GreyImage before = shadowedText();
        OptionSelector greyed(Point(40, 50), Point(120, 20), harness.surface, true);
        greyed.SetText(Text("Mode"));
        greyed.AddOption(Text("Automatic"), 0);
        greyed.Draw(true);
        // Zero differences shows that the colours changed for the greyed option were put back.
        EXPECT_EQ(CountDifferences(before, shadowedText()), 0);
    }));
}

namespace {

const TextGroup Caption{{"Item"}};
const TextGroup TitleText{{"Title"}};
constexpr ViewKey SettingKey{1, ViewKeyMiddle, 1003};

// A form whose only editable control is control, which therefore opens in edit mode.
FormScreenRef OpenFormOf(ScreenHarness& harness, const ControlRef& control)
{
    // The table holds one slot of kind None with the caption Item, plus a title. The control under
    // test replaces slot 0.
    static const ControlDescriptor table[] = {
        {ControlKindNone, 0, -1, -1, -1, -1, 0, 11, 0, 0, 0, 0, &Caption, nullptr},
        {ControlKindTitle, 1, 0, 0, 0, 0, 0, 9, 0, 0, 0, 0, &TitleText, nullptr},
    };
    FormScreenRef form = harness.MakeForm(SettingKey, table, 2);
    // afterBuild puts the control into slot 0 of the built form.
    form->afterBuild = [control](FormScreen& screen) { screen.slots[0] = control; };
    form->HandleEvent(ScreenEventOpen);
    // The calls recorded while opening are discarded, so later checks start from nothing.
    harness.TakeCalls();
    return form;
}

}  // namespace

// The slider starts at 10, the maximum of the default 0..10.
TEST(Slider, TheScreenTonesForARefusedPressOnly)
{
    ASSERT_TRUE(RunScreenScript([](ScreenHarness& harness) {
        Slider* slider = new Slider(Point(10, 30), Point(120, 40), harness.surface);
        slider->SetValue(10);
        FormScreenRef form = OpenFormOf(harness, ControlRef(slider));
        ASSERT_EQ(form->editMode, 1);
        struct Case {
            int pressEvent;
            int tones;
            int value;
        };
        // Right and Down are refused at 10 and tone once each. Up jumps to 0 without a tone, Left
        // at 0 tones, and Right then steps to 1.
        const Case cases[] = {
            {ScreenEventRightPress, 1, 10},
            {ScreenEventDownPress, 1, 10},
            {ScreenEventUpPress, 0, 0},
            {ScreenEventLeftPress, 1, 0},
            {ScreenEventRightPress, 0, 1},
        };
        for (const Case& c : cases) {
            form->HandleEvent(c.pressEvent);
            // pressEvent + 1 is sent as the matching release, which never tones.
            form->HandleEvent(c.pressEvent + 1);
            EXPECT_EQ(harness.TakeTones(), c.tones) << c.pressEvent;
            EXPECT_EQ(slider->value, c.value) << c.pressEvent;
        }

        VerticalSlider* vertical = new VerticalSlider(Point(10, 30), Point(40, 100), harness.surface);
        vertical->SetRange(0, 100);
        vertical->SetStep(5);
        vertical->SetValue(97);
        // From 97 with step 5, the first Up clamps to 100. The next two presses, with no release
        // between them, are both refused, but only the first tones.
        FormScreenRef second = OpenFormOf(harness, ControlRef(vertical));
        // A refused press held down tones once.
        for (int tones : {0, 1, 0}) {
            second->HandleEvent(ScreenEventUpPress);
            EXPECT_EQ(harness.TakeTones(), tones);
            EXPECT_EQ(vertical->value, 100);
        }
        second->HandleEvent(ScreenEventUpRelease);
        EXPECT_EQ(harness.TakeTones(), 0);
    }));
}
