/*
 * Runs the display check: Load builds the contrast slider and sets the starting contrast,
 * OnAfterOpen starts the frame timer, and each timer event moves offset on and asks for a redraw.
 * Paint chooses what to draw from pattern, building the stripe tile through SelectTile and
 * DisplayTestTileRow for patterns 2 and 4, then draws the controls on top. The keys change pattern
 * or contrast through ShowPattern and StepContrast, and both redraw. EXIT cancels the timer and
 * completes the screen once TakeTestScreenExit allows it.
 */
#include "screens/frmDisplayTest.h"

#include <bit>

#include "graphics/DisplaySettings.h"
#include "graphics/DrawingConstants.h"
#include "graphics/GraphicsServer.h"
#include "kernel/Mutex.h"
#include "runtime/TextMarkup.h"
#include "screens/ScreenPlacement.h"
#include "services/EventGeneratorServer.h"
#include "sonar/SonarApi.h"
#include "ui/Slider.h"
#include "windowing/StandardColours.h"

const TextGroup DisplayTestTexts[DisplayTestTextCount] = {
    {{Markup<"Contrast">}},
    {{Markup<"Testing 1..2..3..">}},
};

namespace {

constexpr Point ScreenSize{320, 320};
constexpr int ControlFont = 11;
constexpr int SampleFont = 9;
// The one event Load registers through eventList.
constexpr int32_t TimerEvents[] = {EventTimerExpired};

// The tile's codes: a set bit black, a clear one white.
constexpr uint8_t StripeCode = 0;
constexpr uint8_t GapCode = 15;

// The colours of the plain patterns, and the background the controls are drawn on.
constexpr int OutlinedBoxFillColour = 1;
constexpr int OutlinedBoxLineColour = 2;
constexpr int PlainBoxColour = 2;
constexpr int ControlBackgroundColour = 6;

// One sample box and its text, in pixels from the screen's top-left corner; flags go straight to
// DrawText.
struct TextSample {
    int16_t left, top, right, bottom;
    int boxStyle;
    int16_t textX, textY;
    int flags;
};

const TextSample Samples[] = {
    {0, 0, 100, 30, BoxStyleFillAlternate, 10, 10, TextRoleColour},
    {0, 60, 100, 90, BoxStyleFillAlternate, 10, 70, TextRoleColour | TextShadow},
    {0, 160, 100, 190, BoxStyleFillSecond, 10, 170, TextRoleColour | TextSecondRole},
    {0, 210, 100, 239, BoxStyleFillSecond, 10, 220, 0},
};

ClipRect Rect(int left, int top, int right, int bottom)
{
    return ClipRect{static_cast<int16_t>(left), static_cast<int16_t>(top), static_cast<int16_t>(right),
                    static_cast<int16_t>(bottom)};
}

}  // namespace

uint32_t DisplayTestTileRow(int offset, int r)
{
    // The second modulo keeps the shift in 0..31 when the sum is negative: offset -1 with r 0
    // gives -1 % 32 = -1, then 31 % 32 = 31. Rotating right by 31 gives 0x0001FFFE. With offset 0,
    // row 1 gives 0x80007FFF, so each row is the one above moved by one pixel and the stripes run
    // diagonally.
    const int shift = ((offset + r) % DisplayTestTileSize + DisplayTestTileSize) % DisplayTestTileSize;
    return std::rotr(uint32_t{0x0000FFFF}, shift);
}

frmDisplayTest::frmDisplayTest(const ScreenCreateParams& params) : Screen(PlacedScreenParams(params, ScreenSize, 1))
{
}

frmDisplayTest::frmDisplayTest(Screen& page, TestScreenExit step)
    : Screen(page, DisplayTestKey, Point(0, 0), ScreenSize, 1), exitStep(step), inSequence(1)
{
}

void frmDisplayTest::Load()
{
    // Sized first so that SelectTile finds a 32 x 32 buffer, one byte a pixel, at the first paint.
    tile.Resize(Point(DisplayTestTileSize, DisplayTestTileSize));
    controls = slots;
    controlCount = DisplayTestSlotCount;
    neighbours = nullptr;
    // Null when the heap had no room: the slot stays empty and the contrast keys still work.
    auto* slider = new Slider(position.Add(Point(80, 120)), Point(160, 40), surface);
    slots[DisplayTestContrastSlot] = slider;
    if (slider != nullptr) {
        slider->SetFont(ControlFont);
        slider->SetText(DisplayTestTexts[DisplayTestTextContrast].String(language));
        slider->SetRange(0, DisplayTestContrastMax);
        slider->SetStep(DisplayTestContrastStep);
    }
    // Runs after the slider exists, so SetContrast can show the starting value on it.
    SetContrast(DisplayTestContrastStart);
    choosable = 1;
    focus = DisplayTestContrastSlot;
    eventList = TimerEvents;
    eventCount = 1;
}

void frmDisplayTest::OnAfterOpen()
{
    timer.Start(DisplayTestFrameMs);
    Screen::OnAfterOpen();
}

void frmDisplayTest::OnClose() { timer.Cancel(); }

void frmDisplayTest::OnGeneratorEvent(int event)
{
    // Once completed, events are ignored, so a timer event queued before EXIT cannot start the
    // timer again after OnExitKey cancelled it.
    if (event != EventTimerExpired || completed) return;
    offset = static_cast<int16_t>((offset + 1) % DisplayTestTileSize);
    timer.Start(DisplayTestFrameMs);
    RequestOverlayRedraw();
}

void frmDisplayTest::SetContrast(int16_t value)
{
    contrast = value;
    GraphicsSetContrast(contrast);
    if (auto* slider = dynamic_cast<Slider*>(ControlAt(DisplayTestContrastSlot))) slider->SetValue(contrast);
}

void frmDisplayTest::StepContrast(bool pressed, bool up)
{
    if (!pressed) {
        toneGiven = 0;
        return;
    }
    // Starting from 10, five LEFT presses reach 0 and a sixth would give -2, so it is refused and
    // contrast stays 0; at the top, 20 + 2 = 22 is refused the same way.
    const int next = contrast + (up ? DisplayTestContrastStep : -DisplayTestContrastStep);
    if (next < 0 || next > DisplayTestContrastMax) {
        RefuseKey();
        return;
    }
    SetContrast(static_cast<int16_t>(next));
    RequestOverlayRedraw();
}

void frmDisplayTest::ShowPattern(int value)
{
    pattern = value;
    RequestOverlayRedraw();
}

void frmDisplayTest::OnUpKey(bool pressed)
{
    // From pattern 1 this goes back to 4; OnDownKey goes from 4 to 1.
    if (pressed) ShowPattern(pattern > 1 ? pattern - 1 : DisplayTestPatternCount);
}

void frmDisplayTest::OnDownKey(bool pressed)
{
    if (pressed) ShowPattern(pattern < DisplayTestPatternCount ? pattern + 1 : 1);
}

void frmDisplayTest::OnMenuKey(bool pressed)
{
    if (!pressed) ShowPattern(1);
}

void frmDisplayTest::OnLeftKey(bool pressed) { StepContrast(pressed, false); }

void frmDisplayTest::OnRightKey(bool pressed) { StepContrast(pressed, true); }

void frmDisplayTest::OnExitKey(bool pressed)
{
    // An EXIT queued before the GroupManager popped the screen must not open a second screen.
    if (pressed || completed) return;
    // Alone, the step is null. If TakeTestScreenExit refuses, the screen stays open and the timer
    // keeps running.
    if (!TakeTestScreenExit(*this, inSequence ? exitStep : nullptr)) return;
    timer.Cancel();
    Complete();
}

void frmDisplayTest::OnEnterKey(bool) {}

void frmDisplayTest::OnZoomOutKey(bool) {}

void frmDisplayTest::OnZoomBothKeys(bool) {}

void frmDisplayTest::SelectTile(int shift)
{
    // Without pixels nothing is stored, and the fill pattern selected earlier stays in use.
    if (!tile.HasPixels()) return;
    uint8_t* pixels = tile.Bytes();
    for (int r = 0; r < DisplayTestTileSize; ++r) {
        const uint32_t row = DisplayTestTileRow(shift, r);
        for (int c = 0; c < DisplayTestTileSize; ++c)
            pixels[r * DisplayTestTileSize + c] = (row >> c) & 1u ? StripeCode : GapCode;
    }
    GraphicsStoreImage(StandardIconSet, DisplayTestTileImage, tile, Point(0, 0));
    surface->SetPattern(DisplayTestTileImage);
}

void frmDisplayTest::PaintTextSamples()
{
    Surface& s = *surface;
    const TextString text = DisplayTestTexts[DisplayTestTextSample].String(language);
    s.SetFont(SampleFont);
    s.SetClip(Rect(position.x, position.y, bottomRight.x, bottomRight.y));
    for (const TextSample& sample : Samples) {
        s.DrawFramedBox(position.x + sample.left, position.y + sample.top, position.x + sample.right,
                        position.y + sample.bottom, sample.boxStyle);
        s.DrawText(position.x + sample.textX, position.y + sample.textY, text, sample.flags, 0);
    }
}

void frmDisplayTest::Paint()
{
    // Runs on every paint, before the surface check, so it happens even when there is nothing to
    // draw on.
    SonarSetTestParameters(false, false, 0, 0, 12, 0, 0, 20, 100);
    if (!surface) return;
    Surface& s = *surface;
    const int x = position.x;
    const int y = position.y;
    const int right = bottomRight.x;
    const int bottom = bottomRight.y;
    s.SetClip(Rect(x, y, right, bottom));
    switch (pattern) {
    case 1:
        s.SetColour(ColourRoleBackground, OutlinedBoxFillColour);
        s.SetColour(ColourRoleForeground, OutlinedBoxLineColour);
        s.DrawFramedBox(x, y, right, bottom, BoxStyleOutlineFilled);
        break;
    case 2:
        // Shift 0 keeps pattern 2's stripes still under the text samples; the default case uses
        // offset, so there the stripes move.
        SelectTile(0);
        s.DrawFramedBox(x, y, right, bottom, BoxStylePattern);
        PaintTextSamples();
        break;
    case 3:
        s.SetColour(ColourRoleBackground, PlainBoxColour);
        s.DrawFramedBox(x, y, right, bottom, BoxStyleBackground);
        break;
    default:
        SelectTile(offset);
        s.DrawFramedBox(x, y, right, bottom, BoxStylePattern);
        break;
    }
    // The slider's background colour is set last because patterns 1 and 3 change the background
    // colour.
    s.SetColour(ColourRoleBackground, ControlBackgroundColour);
    PaintControls();
}
