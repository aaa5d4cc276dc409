// The simple form controls, check boxes and radio buttons drawn on a 320 x 320 canvas through a
// Surface in the standard colours, with the control glyphs in icon set 0, without the kernel.
// Each control is clipped to its own rectangle as the Screen paints it; the checks are on what
// the pixels show: where ink lies, which roles' levels appear, what stays untouched.
#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "graphics/ColourScheme.h"
#include "graphics/Font.h"
#include "graphics/GraphicsServer.h"
#include "services/SharedHandle.h"
#include "tests/graphics/CanvasFixture.h"
#include "ui/ChoiceControls.h"
#include "ui/ControlGlyphs.h"
#include "ui/FormControls.h"
#include "windowing/StandardColours.h"

namespace {

// No standard role, glyph or control colour draws this level.
constexpr uint8_t Untouched = 5;

TextString Text(const char* s) { return TextString::FromCString(s); }

// Only the width is used; the measuring call itself must succeed.
int MeasuredWidth(const char* text, int font = FontControlDefault)
{
    Point size;
    EXPECT_EQ(GraphicsMeasureText(font, Text(text), size), GraphicsDone);
    return size.x;
}

// All four edges are inclusive pixel coordinates.
struct Box {
    int left;
    int top;
    int right;
    int bottom;

    // Where starts with right left of left, so a box that no pixel widened stays Empty.
    bool Empty() const { return right < left; }
    bool Inside(const Box& outer) const
    {
        return left >= outer.left && top >= outer.top && right <= outer.right && bottom <= outer.bottom;
    }
};

// right and bottom are used as the last pixels of the control, not one past them.
Box BoxOf(const Control& c) { return Box{c.x, c.y, c.right, c.bottom}; }

class FormControlsTest : public testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_NE(FontByNumber(FontControlDefault), nullptr) << "needs the real fonts";
        // Every pixel starts at Untouched, so any other level is ink drawn by the control.
        canvas_ = MakeCanvas(320, 320, Untouched);
        surface_ = new Surface;
        SharedHandle handle;
        HandleServerAcquire(canvas_.Get(), handle);
        surface_->Attach(handle);
        // Room is reserved in icon set 0 for every id up to IconTick, before the glyphs are
        // stored.
        ASSERT_EQ(GraphicsReserveImages(StandardIconSet, IconTick + 1, 0), GraphicsDone);
        for (const ControlGlyph& glyph : ControlGlyphs) {
            // The hot spot is the glyph's centre, rounded down: 6,6 for a 13 x 13 mark.
            const Point hotSpot(static_cast<int16_t>(glyph.bitmap.Width() / 2),
                                static_cast<int16_t>(glyph.bitmap.Height() / 2));
            ASSERT_EQ(GraphicsStoreSourceImage(StandardIconSet, glyph.iconId, glyph.bitmap, hotSpot), GraphicsDone);
        }
        // The standard colours are applied last, after the surface is attached and the glyphs are
        // stored.
        ApplyStandardColours(*surface_);
    }

    // The level a role holds in the standard colours.
    uint8_t Role(int role) const { return canvas_->RoleLevel(role); }
    uint8_t At(int x, int y) const { return canvas_->PixelAt(x, y); }

    // As the Screen paints a control: clipped to its rectangle.
    void Paint(Control& control, bool screenActive = true)
    {
        // The clip is inclusive of right and bottom, matching BoxOf.
        surface_->SetClip(ClipRect{control.x, control.y, control.right, control.bottom});
        control.Draw(screenActive);
    }

    // Resets the whole canvas between cases, so Changed sees only the latest drawing.
    void Clear() { canvas_->FillRectWithLevel(0, 0, 319, 319, Untouched); }

    // The bounding box of the pixels inside area whose level passes the test.
    Box Where(const Box& area, const std::function<bool(uint8_t)>& test) const
    {
        // Each passing pixel widens the box; with no passing pixel the box stays inverted and
        // reads as Empty.
        Box box{area.right + 1, area.bottom + 1, area.left - 1, area.top - 1};
        for (int y = area.top; y <= area.bottom; ++y) {
            for (int x = area.left; x <= area.right; ++x) {
                if (!test(At(x, y))) continue;
                box = Box{std::min(box.left, x), std::min(box.top, y), std::max(box.right, x),
                          std::max(box.bottom, y)};
            }
        }
        return box;
    }
    Box Changed() const
    {
        return Where(Box{0, 0, 319, 319}, [](uint8_t level) { return level != Untouched; });
    }
    int Count(const Box& area, uint8_t level) const
    {
        int n = 0;
        for (int y = area.top; y <= area.bottom; ++y) {
            for (int x = area.left; x <= area.right; ++x) n += At(x, y) == level ? 1 : 0;
        }
        return n;
    }
    std::vector<std::string> Pixels(const Box& area) const
    {
        std::vector<std::string> rows;
        for (int y = area.top; y <= area.bottom; ++y) {
            std::string row;
            // Each level becomes one hex digit, so two drawings compare row by row as strings.
            for (int x = area.left; x <= area.right; ++x) row += "0123456789ABCDEF"[At(x, y)];
            rows.push_back(row);
        }
        return rows;
    }

    CanvasRef canvas_;
    SurfaceRef surface_;
};

}  // namespace

TEST_F(FormControlsTest, EveryControlDrawsOnlyInsideItsRectangleAndNothingWhileHidden)
{
    // Measured first so that one box item can be made just 1 pixel wider than its caption.
    const int cancelWidth = MeasuredWidth("Cancel");
    struct Case {
        const char* name;
        std::function<ControlRef(const SurfaceRef&)> make;
    };
    // Each maker builds its control on whatever surface it is given, so every case draws on the
    // fixture's canvas.
    auto box = [](const char* caption, int width) {
        return [=](const SurfaceRef& s) -> ControlRef {
            BoxItem* item = new BoxItem(Point(20, 30), Point(static_cast<int16_t>(width), 50), s);
            item->SetText(Text(caption));
            return item;
        };
    };
    auto progress = [](int value, const char* caption) {
        return [=](const SurfaceRef& s) -> ControlRef {
            ProgressBar* bar = new ProgressBar(Point(20, 30), Point(150, 40), s);
            bar->SetText(Text(caption));
            bar->value = static_cast<int16_t>(value);
            return bar;
        };
    };
    auto label = [](int alignment, bool active) {
        return [=](const SurfaceRef& s) -> ControlRef {
            TextLabel* l = new TextLabel(Point(20, 30), Point(150, 20), s);
            l->SetText(Text("Depth alarm"));
            l->alignment = alignment;
            l->active = active ? 1 : 0;
            return l;
        };
    };
    auto button = [](bool pressed, bool focused) {
        return [=](const SurfaceRef& s) -> ControlRef {
            DialogButton* b = new DialogButton(Point(20, 30), Point(80, 24), s);
            b->SetText(Text("Cancel"));
            b->pressed = pressed ? 1 : 0;
            b->focused = focused ? 1 : 0;
            return b;
        };
    };
    // The cases include hard ones: a caption that fills its box, values outside 0 to 100, a 4 x 4
    // bar, a font changed after the caption was fitted, and a caption running past the right edge.
    const Case cases[] = {
        {"box item without caption", box("", 100)},
        {"box item with caption", box("Alarm", 100)},
        {"box item whose caption fills it", box("Cancel", cancelWidth + 1)},
        {"label left", label(0, true)},
        {"label centred", label(1, true)},
        {"label right, greyed", label(2, false)},
        {"progress 0", progress(0, "")},
        {"progress 100 with caption", progress(100, "Copying")},
        {"progress 150", progress(150, "")},
        {"progress -20", progress(-20, "")},
        {"tiny progress bar",
         [](const SurfaceRef& s) -> ControlRef {
             ProgressBar* bar = new ProgressBar(Point(20, 30), Point(4, 4), s);
             bar->value = 100;
             return bar;
         }},
        {"button pressed and focused", button(true, true)},
        {"button focused", button(false, true)},
        {"focused button whose font grew after its caption was fitted",
         [](const SurfaceRef& s) -> ControlRef {
             DialogButton* b = new DialogButton(Point(20, 30), Point(60, 20), s);
             b->SetText(Text("Cancel"));
             b->SetFont(13);
             b->focused = 1;
             return b;
         }},
        {"check box focused, caption past its right edge",
         [](const SurfaceRef& s) -> ControlRef {
             CheckBox* c = new CheckBox(Point(20, 30), Point(60, 20), s);
             c->SetText(Text("Fish alarm"));
             c->focused = 1;
             c->ticked = 1;
             return c;
         }},
        {"radio button focused",
         [](const SurfaceRef& s) -> ControlRef {
             RadioButton* r = new RadioButton(Point(20, 30), Point(100, 20), s);
             r->SetText(Text("Feet"));
             r->focused = 1;
             return r;
         }},
    };
    // Each case paints twice on a cleared canvas: hidden, which must change nothing, then visible,
    // which must change something but only inside the control's own rectangle.
    for (const Case& c : cases) {
        Clear();
        ControlRef control = c.make(surface_);
        ASSERT_TRUE(control) << c.name;
        control->visible = 0;
        Paint(*control);
        EXPECT_TRUE(Changed().Empty()) << c.name << ": drawn while hidden";
        control->visible = 1;
        Paint(*control);
        const Box changed = Changed();
        EXPECT_FALSE(changed.Empty()) << c.name;
        EXPECT_TRUE(changed.Inside(BoxOf(*control)))
            << c.name << ": drew over " << changed.left << "," << changed.top << " to " << changed.right << ","
            << changed.bottom;
    }
}

TEST_F(FormControlsTest, TextLabelPlacesItsCaptionByAlignmentAndLeftForAnyOtherValue)
{
    TextLabel label(Point(40, 60), Point(200, 20), surface_);
    label.SetText(Text("Depth alarm"));
    const Box area = BoxOf(label);
    // The body text role's level tells caption ink apart from the background.
    const uint8_t ink = Role(ColourRoleTextBody);
    auto inkBox = [&] { return Where(area, [&](uint8_t level) { return level == ink; }); };

    Paint(label);
    const Box left = inkBox();
    const std::vector<std::string> leftPixels = Pixels(area);
    // Left alignment starts the ink within 1 pixel of the label's left edge.
    EXPECT_LE(std::abs(left.left - label.x), 1) << left.left;

    // Alignments outside 0 to 2 must give exactly the same pixels as left.
    for (int other : {3, -1, 7, 255}) {
        Clear();
        label.alignment = other;
        Paint(label);
        EXPECT_EQ(Pixels(area), leftPixels) << other;
    }

    Clear();
    label.alignment = TextLabelCentre;
    Paint(label);
    const Box centred = inkBox();
    // The ink's centre lies within 1 pixel of the centre column (width - 1) / 2, and the ink keeps
    // the same width as when left-aligned.
    EXPECT_LE(std::abs((centred.left + centred.right) / 2 - (label.x + (label.width - 1) / 2)), 1);
    EXPECT_EQ(centred.right - centred.left, left.right - left.left);

    Clear();
    label.alignment = TextLabelRight;
    Paint(label);
    const Box right = inkBox();
    EXPECT_LE(std::abs(right.right - label.right), 1) << right.right;
    EXPECT_EQ(right.right - right.left, left.right - left.left);

    // Greyed: the shadow's face and shadow, no body ink.
    Clear();
    // Greyed: no body ink at all, only the two shadow roles.
    label.active = 0;
    Paint(label);
    EXPECT_EQ(Count(area, ink), 0);
    EXPECT_GT(Count(area, Role(ColourRoleShadowFace)), 0);
    EXPECT_GT(Count(area, Role(ColourRoleShadow)), 0);
}

TEST_F(FormControlsTest, BoxItemFramesItsRectangleAndCutsTheTopLineBehindTheCaption)
{
    // Without a caption the frame's changed pixels span exactly the rectangle, and its top row is
    // the dark inner bevel.
    BoxItem plain(Point(30, 40), Point(120, 60), surface_);
    Paint(plain);
    const Box changed = Changed();
    EXPECT_EQ(std::vector<int>({changed.left, changed.top, changed.right, changed.bottom}),
              std::vector<int>({plain.x, plain.y, plain.right, plain.bottom}));
    const uint8_t dark = Role(ColourRoleBevelInnerBottomRight);
    const uint8_t light = Role(ColourRoleBevelInnerTopLeft);
    for (int x = plain.x; x < plain.right; ++x) ASSERT_EQ(At(x, plain.y), dark) << x;

    Clear();
    BoxItem captioned(Point(30, 140), Point(120, 60), surface_);
    captioned.SetText(Text("Alarm"));
    Paint(captioned);
    // The top line runs through the middle of the caption's height: for a caption 14 pixels high,
    // 7 rows below y.
    const int frameTop = captioned.y + captioned.textHeight / 2;
    // The cut runs from x + 4 to 5 pixels past the caption's width; the frame line holds on both
    // sides of it.
    const int cutEnd = captioned.x + captioned.textWidth + 5;
    for (int x = captioned.x; x < captioned.x + 4; ++x) EXPECT_EQ(At(x, frameTop), dark) << x;
    for (int x = cutEnd + 1; x < captioned.right; ++x) EXPECT_EQ(At(x, frameTop), dark) << x;
    // Behind the caption only the background and the caption's ink.
    for (int y = frameTop; y <= frameTop + 1; ++y) {
        for (int x = captioned.x + 4; x <= cutEnd; ++x) {
            EXPECT_NE(At(x, y), dark) << x << "," << y;
            EXPECT_NE(At(x, y), light) << x << "," << y;
        }
    }
    // Nothing of the frame above its line: the right end of those rows stays untouched.
    for (int y = captioned.y; y < frameTop; ++y) EXPECT_EQ(At(captioned.right, y), Untouched) << y;
    // The caption ink lies in the gap of the top line.
    EXPECT_GT(Count(Box{captioned.x + 5, captioned.y, cutEnd, frameTop + 4}, Role(ColourRoleTextBody)), 0);
}

TEST_F(FormControlsTest, ProgressBarFillsToTwoPixelsFromEachInnerEdgeAndWritesTheValue)
{
    ProgressBar bar(Point(20, 100), Point(200, 40), surface_);
    // The trough and the fill must differ for the filled and empty columns to tell apart.
    const uint8_t trough = LevelOfCode(SchemeColourCode(5));
    const uint8_t fill = Role(ColourRoleFillAlternate);
    const uint8_t innerBottomRight = Role(ColourRoleBevelInnerTopLeft);
    const uint8_t background = Role(ColourRoleBackground);
    ASSERT_NE(trough, fill);
    ASSERT_NE(innerBottomRight, fill);
    // The fill and the value's text stay 2 pixels inside each edge of the bar.
    const Box inner{bar.x + 2, bar.y + 2, bar.right - 2, bar.bottom - 2};
    // Rows clear of the value's text, next to the top and bottom of the fill.
    const int rows[] = {inner.top, inner.top + 1, inner.bottom - 1, inner.bottom};

    Paint(bar);
    // At value 0 every inner pixel that is not trough is the value's text.
    const Box text = Where(inner, [&](uint8_t level) { return level != trough; });
    ASSERT_FALSE(text.Empty()) << "\"0%\" is written";
    // The text is centred on x + width / 2, within 1 pixel.
    EXPECT_LE(std::abs((text.left + text.right) / 2 - (bar.x + bar.width / 2)), 1);
    // Narrower than "00%", so only the single digit 0 and the sign are written.
    EXPECT_LT(text.right - text.left, MeasuredWidth("00%")) << "the value 0 alone";
    for (int y : rows) {
        ASSERT_TRUE(y < text.top || y > text.bottom) << y << " is clear of the text";
        for (int x = inner.left; x <= inner.right; ++x) ASSERT_EQ(At(x, y), trough) << x << "," << y;
    }
    // Drawing may change the background role while it works, but must leave it as it found it.
    EXPECT_EQ(canvas_->RoleLevel(ColourRoleBackground), background) << "the background role is put back";
    const std::vector<std::string> atZero = Pixels(BoxOf(bar));

    Clear();
    // At 100 the fill covers every inner column of the rows clear of the text, and the bevel shows
    // just outside it.
    bar.value = 100;
    Paint(bar);
    for (int y : rows) {
        for (int x = inner.left; x <= inner.right; ++x) ASSERT_EQ(At(x, y), fill) << x << "," << y;
        EXPECT_EQ(At(bar.right - 1, y), innerBottomRight) << y;
    }
    for (int x = bar.x + 1; x < bar.right; ++x) EXPECT_EQ(At(x, bar.bottom - 1), innerBottomRight) << x;
    const std::vector<std::string> atHundred = Pixels(BoxOf(bar));

    Clear();
    bar.value = 50;
    Paint(bar);
    // When right - x is 199, this is 195 / 2 = 97 columns past inner.left: columns inner.left to
    // inner.left + 97 are filled at 50 and the next column is still trough.
    const int fillEnd = inner.left + (bar.right - bar.x - 4) / 2;
    EXPECT_EQ(At(fillEnd, inner.top), fill);
    EXPECT_EQ(At(fillEnd + 1, inner.top), trough);

    // Values outside 0 to 100 are drawn as the nearest end.
    const struct {
        int value;
        const std::vector<std::string>& expected;
    } outside[] = {{150, atHundred}, {32767, atHundred}, {-20, atZero}, {-32768, atZero}};
    // 150 and 32767 must match the drawing at 100 pixel for pixel; -20 and -32768 must match the
    // drawing at 0.
    for (const auto& c : outside) {
        Clear();
        bar.value = static_cast<int16_t>(c.value);
        Paint(bar);
        EXPECT_EQ(Pixels(BoxOf(bar)), c.expected) << c.value;
    }

    // With a caption the bar starts its height and 2 more below the top.
    Clear();
    ProgressBar captioned(Point(20, 200), Point(200, 60), surface_);
    captioned.SetText(Text("Copying"));
    Paint(captioned);
    // A captioned bar starts 2 rows below the caption's height; the row above its top line is not
    // frame.
    const int barTop = captioned.y + captioned.textHeight + 2;
    const uint8_t sunkenOuter = Role(ColourRoleBevelInnerBottomRight);
    for (int x = captioned.x; x < captioned.right; ++x) ASSERT_EQ(At(x, barTop), sunkenOuter) << x;
    EXPECT_NE(At(captioned.x, barTop - 1), sunkenOuter);
}

TEST_F(FormControlsTest, DialogButtonShowsPressedAndItsFocusInTheScreensColours)
{
    struct Case {
        const char* name;
        bool pressed;
        bool focused;
        bool screenActive;
        int topRole;        // the bevel role of the top row
        int highlightRole;  // -1: no highlight
        int captionRole;
    };
    const Case cases[] = {
        {"raised", false, false, true, ColourRoleBevelOuterTopLeft, -1, ColourRoleTextBody},
        {"pressed", true, false, true, ColourRoleBevelInnerBottomRight, -1, ColourRoleTextBody},
        {"focused, active screen", false, true, true, ColourRoleBevelOuterTopLeft, ColourRoleFillAlternate,
         ColourRoleText},
        {"focused and pressed, inactive screen", true, true, false, ColourRoleBevelInnerBottomRight,
         ColourRoleFillSecond, ColourRoleTextSecond},
    };
    for (const Case& c : cases) {
        Clear();
        DialogButton button(Point(60, 80), Point(90, 30), surface_);
        button.SetText(Text("Cancel"));
        // Activate(true) leaves the button showing pressed; Activate(false) does not.
        button.Activate(c.pressed);
        EXPECT_EQ(button.ShowsPressed(), c.pressed) << c.name;
        button.focused = c.focused ? 1 : 0;
        Paint(button, c.screenActive);
        // x + 1 skips the corner pixel; the top row shows the raised or sunken bevel.
        EXPECT_EQ(At(button.x + 1, button.y), Role(c.topRole)) << c.name;

        // The interior starts 2 pixels inside the bevel on every side.
        const Box interior{button.x + 2, button.y + 2, button.right - 2, button.bottom - 2};
        const uint8_t caption = Role(c.captionRole);
        const Box ink = Where(interior, [&](uint8_t level) { return level == caption; });
        ASSERT_FALSE(ink.Empty()) << c.name << ": the caption in its role";
        EXPECT_LE(std::abs((ink.left + ink.right) / 2 - (button.x + (button.width - 1) / 2)), 1) << c.name;
        // An unfocused button has no highlight, so the check is on the background behind the
        // caption.
        if (c.highlightRole < 0) {
            // Between the letters the button's own background shows.
            EXPECT_GT(Count(ink, Role(ColourRoleBackground)), 0) << c.name;
            continue;
        }
        const uint8_t highlight = Role(c.highlightRole);
        const Box lit = Where(interior, [&](uint8_t level) { return level == highlight; });
        EXPECT_TRUE(ink.Inside(lit)) << c.name << ": the highlight lies behind the whole caption";
        // Every pixel of the highlight's bounding box must be highlight or caption ink, so the
        // highlight is one solid block.
        const int area = (lit.right - lit.left + 1) * (lit.bottom - lit.top + 1);
        EXPECT_EQ(Count(lit, highlight) + Count(lit, caption), area) << c.name << ": a solid highlight";
    }

    Clear();
    // Greyed: no body ink inside, only the shadowed face.
    DialogButton greyed(Point(60, 80), Point(90, 30), surface_);
    greyed.SetText(Text("Cancel"));
    greyed.active = 0;
    Paint(greyed);
    const Box interior{greyed.x + 2, greyed.y + 2, greyed.right - 2, greyed.bottom - 2};
    EXPECT_EQ(Count(interior, Role(ColourRoleTextBody)), 0);
    EXPECT_GT(Count(interior, Role(ColourRoleShadowFace)), 0);
}

TEST_F(FormControlsTest, CheckBoxAndRadioButtonChangeOnlyOnTheRelease)
{
    CheckBox check(Point(10, 10), Point(100, 20), surface_);
    struct Step {
        bool pressed;
        int ticked;
    };
    // The press never changes the tick; each release flips it, from 0 to 1 and then back to 0.
    for (const Step& step : {Step{true, 0}, Step{false, 1}, Step{true, 1}, Step{false, 0}}) {
        check.Activate(step.pressed);
        EXPECT_EQ(check.ticked, step.ticked) << step.pressed;
    }

    // A group activated together: only the focused member stays selected.
    RadioButton first(Point(10, 40), Point(100, 20), surface_);
    RadioButton second(Point(10, 60), Point(100, 20), surface_);
    RadioButton third(Point(10, 80), Point(100, 20), surface_);
    RadioButton* group[] = {&first, &second, &third};
    first.selected = 1;
    second.focused = 1;
    // All three members take the press; nothing changes until the release.
    for (RadioButton* member : group) member->Activate(true);
    EXPECT_EQ(std::vector<int>({first.selected, second.selected, third.selected}), std::vector<int>({1, 0, 0}))
        << "nothing on the press";
    // On the release only the focused member, second, ends selected; first loses its selection.
    for (RadioButton* member : group) member->Activate(false);
    EXPECT_EQ(std::vector<int>({first.selected, second.selected, third.selected}), std::vector<int>({0, 1, 0}));
}

TEST_F(FormControlsTest, CheckBoxAndRadioButtonDrawTheirGlyphs)
{
    struct Case {
        const char* name;
        bool radio;
        bool on;
        const Bitmap& glyph;
    };
    const Case cases[] = {
        {"check box off", false, false, GlyphCheckBoxOff},
        {"check box on", false, true, GlyphCheckBoxOn},
        {"radio off", true, false, GlyphRadioOff},
        {"radio on", true, true, GlyphRadioOn},
    };
    for (const Case& c : cases) {
        Clear();
        ControlRef control;
        if (c.radio) {
            RadioButton* radio = new RadioButton(Point(50, 70), Point(120, 20), surface_);
            radio->selected = c.on ? 1 : 0;
            control = radio;
        } else {
            CheckBox* check = new CheckBox(Point(50, 70), Point(120, 20), surface_);
            check->ticked = c.on ? 1 : 0;
            control = check;
        }
        control->SetText(Text("Alarm"));
        Paint(*control);
        // The glyph's top row lies ascent / 2 - 4 below the control's top; rows above y are cut by
        // the clip.
        const int top = control->y + control->ascent / 2 - 4;
        for (int gy = 0; gy < c.glyph.Height(); ++gy) {
            for (int gx = 0; gx < c.glyph.Width(); ++gx) {
                // Glyph values are colour indices: 0 leaves the canvas untouched, any other index
                // draws its scheme level.
                const uint8_t colour = c.glyph.Bytes()[gy * c.glyph.Width() + gx];
                const int x = control->x + gx;
                const int y = top + gy;
                if (y < control->y) continue;  // cut by the clip
                const uint8_t expected = colour == 0 ? Untouched : LevelOfCode(SchemeColourCode(colour));
                ASSERT_EQ(At(x, y), expected) << c.name << " at " << gx << "," << gy;
            }
        }
        // The caption's ink lies right of the 13-pixel mark, from x + 16.
        EXPECT_GT(Count(Box{control->x + 16, control->y, control->right, control->bottom}, Role(ColourRoleTextBody)),
                  0)
            << c.name << ": the caption right of the glyph";
    }
}

TEST_F(FormControlsTest, ChoiceFocusBoxRunsPastTheCaptionAndIsCutAtTheRightEdge)
{
    struct Case {
        const char* name;
        int width;
        bool screenActive;
        int highlightRole;
    };
    // The widths below are set from the caption's measured width, so one case leaves room to spare
    // and one does not.
    const int captionWidth = MeasuredWidth("Fish alarm");
    const Case cases[] = {
        {"room to spare", captionWidth + 60, true, ColourRoleFillAlternate},
        {"caption past the right edge", captionWidth + 4, true, ColourRoleFillAlternate},
        {"inactive screen", captionWidth + 60, false, ColourRoleFillSecond},
    };
    for (const Case& c : cases) {
        Clear();
        CheckBox check(Point(40, 50), Point(static_cast<int16_t>(c.width), 30), surface_);
        check.SetText(Text("Fish alarm"));
        ASSERT_EQ(check.textWidth, captionWidth) << c.name;
        check.focused = 1;
        Paint(check, c.screenActive);
        // The highlight row is 3 rows below the caption's height.
        const int row = check.y + check.textHeight + 3;
        // The highlight ends 17 pixels past the caption's width, or at the control's right edge if
        // that comes first.
        const int end = std::min<int>(check.right, check.x + check.textWidth + 17);
        const uint8_t highlight = Role(c.highlightRole);
        // Column x + 13, just right of the 13-pixel mark, keeps its own level.
        EXPECT_NE(At(check.x + 13, row), highlight) << c.name << ": the glyph's column is left alone";
        for (int x = check.x + 14; x <= end; ++x) ASSERT_EQ(At(x, row), highlight) << c.name << " at " << x;
        // Only with room to spare does a pixel past the end show, and it must be untouched.
        if (end < check.right) {
            EXPECT_EQ(At(end + 1, row), Untouched) << c.name;
        }
        // The focused caption uses the screen's text role: active or second.
        const uint8_t caption = Role(c.screenActive ? ColourRoleText : ColourRoleTextSecond);
        EXPECT_GT(Count(Box{check.x + 16, check.y, end, row}, caption), 0) << c.name;
    }

    // Greyed: the caption is shadowed.
    Clear();
    // A greyed choice shows no body ink in its caption, only the shadowed face.
    RadioButton greyed(Point(40, 150), Point(150, 30), surface_);
    greyed.SetText(Text("Fathoms"));
    greyed.active = 0;
    Paint(greyed);
    const Box caption{greyed.x + 16, greyed.y, greyed.right, greyed.bottom};
    EXPECT_EQ(Count(caption, Role(ColourRoleTextBody)), 0);
    EXPECT_GT(Count(caption, Role(ColourRoleShadowFace)), 0);
}

TEST_F(FormControlsTest, ChoiceHelpStandsBesideTheMarkAndTheCaption)
{
    CheckBox check(Point(10, 200), Point(250, 20), surface_);
    check.SetText(Text("Fish alarm"));
    check.SetHelpText(Text("Sounds when a fish is seen"));
    // Help is drawn without the control being painted, so every changed pixel belongs to the
    // call-out.
    check.DrawHelp();
    const Box box = Changed();
    // The call-out begins 18 pixels past the caption's width, measured from the control's left
    // edge.
    EXPECT_EQ(box.left, check.x + check.textWidth + 18) << "right of the caption, not of the control";
    EXPECT_EQ(box.bottom, check.y - 1);

    Clear();
    RadioButton radio(Point(10, 10), Point(250, 20), surface_);
    radio.SetText(Text("Feet"));
    radio.SetHelpText(Text("Depths in feet"));
    radio.DrawHelp();
    EXPECT_EQ(Changed().left, radio.x + radio.textWidth + 18);
    // At y 10 there is no room above, so the call-out moves to 1 row below the control's top.
    EXPECT_EQ(Changed().top, radio.y + 1) << "below the span when there is no room above";
}

namespace {

std::vector<uint8_t> Values(const Bitmap& bitmap)
{
    // The pixels in row order, one value per pixel, so two glyphs compare as whole vectors.
    return std::vector<uint8_t>(bitmap.Bytes(), bitmap.Bytes() + bitmap.Width() * bitmap.Height());
}

// Row-major: the byte at y * width + x.
uint8_t ValueAt(const Bitmap& bitmap, int x, int y) { return bitmap.Bytes()[y * bitmap.Width() + x]; }

// True when the pixels inside (left, top) to (right, bottom) read the same mirrored left to right
// and top to bottom.
bool Symmetric(const Bitmap& bitmap, int left, int top, int right, int bottom)
{
    // Each pixel is compared with its left-right mirror and its top-bottom mirror inside the area,
    // so every pair is checked twice.
    for (int y = top; y <= bottom; ++y) {
        for (int x = left; x <= right; ++x) {
            const uint8_t v = ValueAt(bitmap, x, y);
            if (v != ValueAt(bitmap, left + right - x, y) || v != ValueAt(bitmap, x, top + bottom - y)) return false;
        }
    }
    return true;
}

}  // namespace

TEST(ControlGlyphs, TheTableAndTheShapesOfTheMarks)
{
    struct Entry {
        int id;
        const Bitmap* bitmap;
        int width;
        int height;
    };
    // In table order: the icon id, the bitmap and its size.
    const Entry expected[] = {
        {37, &GlyphCheckBoxOn, 13, 13},   {36, &GlyphCheckBoxOff, 13, 13},  {35, &GlyphRadioOn, 13, 13},
        {34, &GlyphRadioOff, 13, 13},     {46, &GlyphKnobActive, 11, 19},   {45, &GlyphKnobInactive, 11, 19},
        {47, &GlyphTick, 5, 3},
    };
    for (int i = 0; i < ControlGlyphCount; ++i) {
        EXPECT_EQ(ControlGlyphs[i].iconId, expected[i].id) << i;
        EXPECT_EQ(&ControlGlyphs[i].bitmap, expected[i].bitmap) << i;
        EXPECT_EQ(ControlGlyphs[i].bitmap.Width(), expected[i].width) << i;
        EXPECT_EQ(ControlGlyphs[i].bitmap.Height(), expected[i].height) << i;
        ASSERT_TRUE(ControlGlyphs[i].bitmap.HasPixels()) << i;
        // No glyph pixel holds a value above 10.
        for (uint8_t value : Values(ControlGlyphs[i].bitmap)) EXPECT_LE(value, 10) << i;
    }

    // The two check boxes share their frame; off is plain inside, on has a cross that reads the
    // same mirrored either way.
    for (int y = 0; y < 13; ++y) {
        for (int x = 0; x < 13; ++x) {
            // The outer two pixels on each side form the frame, shared by both check marks.
            const bool frame = y < 2 || y > 10 || x < 2 || x > 10;
            if (frame) {
                EXPECT_EQ(ValueAt(GlyphCheckBoxOn, x, y), ValueAt(GlyphCheckBoxOff, x, y)) << x << "," << y;
            } else {
                // Off holds the value 5 in every pixel inside the frame.
                EXPECT_EQ(ValueAt(GlyphCheckBoxOff, x, y), 5) << x << "," << y;
            }
        }
    }
    EXPECT_TRUE(Symmetric(GlyphCheckBoxOn, 2, 2, 10, 10));
    // 6,6 is the middle of a 13 x 13 mark, where the two strokes of the cross meet.
    EXPECT_EQ(ValueAt(GlyphCheckBoxOn, 6, 6), 7) << "the cross meets in the middle";

    // The radio marks differ only in the dot of rows 5 to 9, which reads the same mirrored.
    for (int y = 0; y < 13; ++y) {
        for (int x = 0; x < 13; ++x) {
            // Rows 0 to 3 and 9 to 12 are the same in both radio marks.
            if (y < 4 || y > 8) {
                EXPECT_EQ(ValueAt(GlyphRadioOn, x, y), ValueAt(GlyphRadioOff, x, y)) << x << "," << y;
            }
            // The off mark never uses the value 7.
            EXPECT_NE(ValueAt(GlyphRadioOff, x, y), 7) << x << "," << y;
        }
    }
    EXPECT_TRUE(Symmetric(GlyphRadioOn, 4, 4, 8, 8));
    // All four corners are 0, so the round mark leaves them untouched.
    for (int corner : {0, 12}) {
        EXPECT_EQ(ValueAt(GlyphRadioOn, corner, 0), 0);
        EXPECT_EQ(ValueAt(GlyphRadioOn, corner, 12), 0);
    }

    // The inactive knob is the active one with the body greyed.
    std::vector<uint8_t> recoloured = Values(GlyphKnobActive);
    // Every 10 in the active knob becomes 6; every other value stays as it is.
    std::replace(recoloured.begin(), recoloured.end(), uint8_t{10}, uint8_t{6});
    EXPECT_EQ(Values(GlyphKnobInactive), recoloured);
    EXPECT_EQ(ValueAt(GlyphKnobActive, 5, 10), 10);
    EXPECT_EQ(ValueAt(GlyphKnobActive, 5, 18), 2) << "the point at the bottom";

    // The tick is 5 x 3, given row by row.
    EXPECT_EQ(Values(GlyphTick), std::vector<uint8_t>({0, 0, 7, 0, 0, 0, 7, 7, 7, 0, 7, 7, 7, 7, 7}));
}
