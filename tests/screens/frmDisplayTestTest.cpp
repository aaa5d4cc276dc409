// The display test on the screen harness, with the EventGenerator's timers in virtual time and
// the emulated display's colour table: the stripe tile drawn bit by bit, the moving stripes, the
// pattern keys, the contrast steps reaching the display without being stored and refused at the
// ends, EXIT alone and in the sequence, and the event timer never left running for a screen that
// has gone.
#include <memory>
#include <vector>

#include <gtest/gtest.h>

#include "graphics/DisplaySettings.h"
#include "host/Lcd.h"
#include "sonar/SonarApi.h"
#include "tests/screens/DisplayTestFixture.h"
#include "tests/screens/FactoryTestEndScreensFixture.h"
#include "tests/ui/GeneratorClock.h"
#include "ui/Slider.h"

namespace {

constexpr int CommandPop = 4;
constexpr int CommandErrorTone = 12;
constexpr int CommandRefreshOverlay = 22;
constexpr int TicksPerFrame = 5;

int Level(int code)
{
    int r = 0, g = 0, b = 0;
    GraphicsGetLevel(code, r, g, b);
    return r >> 4;
}

int PixelAt(const GreyImage& image, int x, int y) { return image.levels[static_cast<size_t>(y * image.width + x)]; }

GreyImage Painted(ScreenHarness& harness, frmDisplayTest& screen)
{
    harness.ClearCanvas(Untouched);
    screen.HandleEvent(ScreenEventPaintActive);
    return harness.Capture();
}

// The stripes as the operator sees them: pixel (x, y) of the display is black when bit x mod 32
// of the 16 set bits rotated right by y + shift is set, that is when (x + y + shift) mod 32 falls
// in the low half; white otherwise.
int ExpectedStripe(int x, int y, int shift) { return Level((x + y + shift) % 32 < 16 ? 0 : 15); }

// A part of the display that neither the text samples nor the slider cover.
constexpr int ClearLeft = 240;
constexpr int ClearTop = 0;
constexpr int ClearRight = 319;
constexpr int ClearBottom = 95;

int StripeMismatches(const GreyImage& image, int shift)
{
    int wrong = 0;
    for (int y = ClearTop; y <= ClearBottom; ++y)
        for (int x = ClearLeft; x <= ClearRight; ++x) wrong += PixelAt(image, x, y) != ExpectedStripe(x, y, shift);
    return wrong;
}

int SliderValue(const frmDisplayTest& screen)
{
    const auto* slider = dynamic_cast<const Slider*>(screen.ControlAt(DisplayTestContrastSlot));
    return slider != nullptr ? slider->GetValue() : -1;
}

std::vector<int16_t> contrasts;
void PassContrast(int16_t contrast)
{
    contrasts.push_back(contrast);
    LcdSetContrast(contrast);
}

// The display's colour table as it is now.
std::vector<uint8_t> ColourTable()
{
    auto picture = std::make_unique<LcdPicture>();
    if (!LcdCopyPicture(*picture)) return {};
    const auto* bytes = reinterpret_cast<const uint8_t*>(picture->colours);
    return std::vector<uint8_t>(bytes, bytes + sizeof picture->colours);
}

int exitSteps = 0;
bool completedAtStep = false;
const frmDisplayTest* exiting = nullptr;
bool RecordExitStep(Screen&)
{
    ++exitSteps;
    completedAtStep = exiting != nullptr && exiting->completed;
    return true;
}

TEST(DisplayTest, OpensOnTheContrastSliderAtTenWithTheTimerRunning)
{
    ASSERT_TRUE(RunScreenScript([](ScreenHarness& harness) {
        GeneratorClock clock;
        DisplaySinks sinks;
        sinks.setContrast = PassContrast;
        SetDisplaySinks(sinks);
        contrasts.clear();
        DisplayTestRef screen = OpenDisplayTestAlone(harness);
        ASSERT_TRUE(screen);
        const auto* slider = dynamic_cast<const Slider*>(screen->FocusedControl());
        ASSERT_NE(slider, nullptr);
        EXPECT_EQ(Plain(slider->text), "Contrast");
        EXPECT_EQ(slider->x, 80);
        EXPECT_EQ(slider->y, 120);
        EXPECT_EQ(slider->right, 239);
        EXPECT_EQ(slider->bottom, 159);
        EXPECT_EQ(slider->minimum, 0);
        EXPECT_EQ(slider->maximum, 20);
        EXPECT_EQ(slider->step, 2);
        EXPECT_EQ(slider->GetValue(), 10);
        EXPECT_EQ(screen->neighbours, nullptr);
        EXPECT_EQ(screen->pattern, 1);
        EXPECT_EQ(contrasts, std::vector<int16_t>{10}) << "applied at once";
        EXPECT_EQ(screen->subscribed, 1);
        EXPECT_TRUE(GeneratorClock::TimerArmed());
        screen->HandleEvent(ScreenEventExitRelease);
        SetDisplaySinks(DisplaySinks());
    }));
}

TEST(DisplayTest, TheStripeTileRowIsTheLowHalfRotatedRight)
{
    struct Case {
        int offset;
        int row;
        uint32_t expected;
    };
    const Case cases[] = {
        {0, 0, 0x0000FFFFu}, {0, 1, 0x80007FFFu}, {0, 15, 0xFFFE0001u}, {0, 16, 0xFFFF0000u},
        {0, 31, 0x0001FFFEu}, {3, 29, 0x0000FFFFu}, {31, 31, 0x0003FFFCu},
    };
    for (const Case& c : cases) EXPECT_EQ(DisplayTestTileRow(c.offset, c.row), c.expected) << c.offset << " " << c.row;
}

// The tile as stored and tiled over the display: every pixel of a part the samples leave free.
TEST(DisplayTest, TheSecondPatternTilesTheStripesAndEveryPaintSetsTheSonarTestParameters)
{
    ASSERT_TRUE(RunScreenScript([](ScreenHarness& harness) {
        DisplayTestRef screen = OpenDisplayTestAlone(harness);
        ASSERT_TRUE(screen);
        Press(*screen, ScreenEventDownPress);
        ASSERT_EQ(screen->pattern, 2);
        SonarSetTestParameters(true, false, 5, 6, 50, 7, 8, 9, 10);
        const GreyImage image = Painted(harness, *screen);
        EXPECT_EQ(StripeMismatches(image, 0), 0);
        Point size;
        EXPECT_EQ(GraphicsGetImageSize(StandardIconSet, DisplayTestTileImage, size), GraphicsDone);
        EXPECT_EQ(size, Point(32, 32));
        bool hardwarePing = true;
        uint8_t zero = 0;
        int16_t bLen = -1, pingPeriod = -1, gainCeiling = -1, rcvInt = -1, cCor = -1;
        SonarGetTestValues(hardwarePing, zero, bLen, pingPeriod, gainCeiling, rcvInt, cCor);
        EXPECT_FALSE(hardwarePing);
        EXPECT_EQ(bLen, 0);
        EXPECT_EQ(pingPeriod, 0);
        EXPECT_LE(gainCeiling, 12);
        EXPECT_EQ(rcvInt, 0);
        EXPECT_EQ(cCor, 0);
        screen->HandleEvent(ScreenEventExitRelease);
    }));
}

// 100 ms are five ticks; each event moves the stripes one pixel to the left and redraws, and after
// 32 events the stripes are back where they started.
TEST(DisplayTest, TheFourthPatternMovesOnePixelAnEvent)
{
    ASSERT_TRUE(RunScreenScript([](ScreenHarness& harness) {
        GeneratorClock clock;
        DisplayTestRef screen = OpenDisplayTestAlone(harness);
        ASSERT_TRUE(screen);
        Press(*screen, ScreenEventUpPress);
        ASSERT_EQ(screen->pattern, 4);
        EXPECT_EQ(StripeMismatches(Painted(harness, *screen), 0), 0);
        harness.TakeCalls();
        clock.Advance(TicksPerFrame - 1);
        EXPECT_TRUE(harness.TakeCalls().empty()) << "not before 100 ms";
        EXPECT_EQ(screen->offset, 0);
        for (int shift = 1; shift <= 33; ++shift) {
            SCOPED_TRACE(shift);
            clock.Advance(shift == 1 ? 1 : TicksPerFrame);
            EXPECT_EQ(CountCommand(harness.TakeCalls(), CommandRefreshOverlay), 1);
            EXPECT_TRUE(GeneratorClock::TimerArmed()) << "started again";
            EXPECT_EQ(StripeMismatches(Painted(harness, *screen), shift), 0);
        }
        screen->HandleEvent(ScreenEventExitRelease);
    }));
}

TEST(DisplayTest, UpAndDownStepThroughThePatternsRoundTheEndsAndMenuGoesToTheFirst)
{
    struct Case {
        const char* name;
        int start;
        int event;
        int expected;
        int redraws;
    };
    const Case cases[] = {
        {"up from the first", 1, ScreenEventUpPress, 4, 1},
        {"up", 3, ScreenEventUpPress, 2, 1},
        {"down", 2, ScreenEventDownPress, 3, 1},
        {"down from the last", 4, ScreenEventDownPress, 1, 1},
        {"up released", 2, ScreenEventUpRelease, 2, 0},
        {"menu released", 3, ScreenEventMenuRelease, 1, 1},
        {"menu pressed", 3, ScreenEventMenuPress, 3, 0},
        {"enter", 3, ScreenEventEnterRelease, 3, 0},
        {"zoom out", 3, ScreenEventZoomOutRelease, 3, 0},
        {"the chord", 3, ScreenEventZoomBothPress, 3, 0},
    };
    ASSERT_TRUE(RunScreenScript([&](ScreenHarness& harness) {
        DisplayTestRef screen = OpenDisplayTestAlone(harness);
        ASSERT_TRUE(screen);
        for (const Case& c : cases) {
            SCOPED_TRACE(c.name);
            screen->pattern = c.start;
            harness.TakeCalls();
            screen->HandleEvent(c.event);
            EXPECT_EQ(screen->pattern, c.expected);
            const std::vector<GroupManagerCall> calls = harness.TakeCalls();
            EXPECT_EQ(CountCommand(calls, CommandRefreshOverlay), c.redraws);
            EXPECT_EQ(static_cast<int>(calls.size()), c.redraws) << "no tone, nothing else";
        }
        for (int press : {ScreenEventEnterPress, ScreenEventZoomOutPress, ScreenEventZoomBothPress})
            Press(*screen, press);
        EXPECT_TRUE(harness.TakeCalls().empty());
        EXPECT_EQ(screen->contrast, 10);
        EXPECT_FALSE(screen->completed);
        screen->HandleEvent(ScreenEventExitRelease);
    }));
}

// The contrast goes to the display at each step and its colour table follows; record 1 keeps the
// stored contrast. At either end the key is refused with one tone a press and nothing changes.
TEST(DisplayTest, LeftAndRightStepTheDisplaysContrastWithoutStoringItAndAreRefusedAtTheEnds)
{
    LcdBitmap();
    ASSERT_TRUE(RunScreenScript([](ScreenHarness& harness) {
        DisplaySinks sinks;
        sinks.setContrast = PassContrast;
        SetDisplaySinks(sinks);
        std::vector<std::vector<uint8_t>> tables;
        for (int16_t c = 0; c <= 20; ++c) {
            LcdSetContrast(c);
            tables.push_back(ColourTable());
        }
        ASSERT_FALSE(tables[0].empty());
        ASSERT_NE(tables[0], tables[10]);
        DisplaySettings stored;
        stored.contrast = 7;
        GraphicsSaveDisplaySettings(stored);
        DisplayTestRef screen = OpenDisplayTestAlone(harness);
        ASSERT_TRUE(screen);
        EXPECT_EQ(ColourTable(), tables[10]);

        auto step = [&](int pressEvent, int expected, int tones) {
            contrasts.clear();
            harness.TakeCalls();
            Press(*screen, pressEvent);
            EXPECT_EQ(screen->contrast, expected);
            EXPECT_EQ(SliderValue(*screen), expected);
            EXPECT_EQ(ColourTable(), tables[static_cast<size_t>(expected)]);
            const std::vector<GroupManagerCall> calls = harness.TakeCalls();
            EXPECT_EQ(CountCommand(calls, CommandErrorTone), tones);
            EXPECT_EQ(contrasts, tones ? std::vector<int16_t>{} : std::vector<int16_t>{static_cast<int16_t>(expected)});
            EXPECT_EQ(CountCommand(calls, CommandRefreshOverlay), tones ? 0 : 1);
        };
        for (int expected : {12, 14, 16, 18, 20}) step(ScreenEventRightPress, expected, 0);
        step(ScreenEventRightPress, 20, 1);
        screen->HandleEvent(ScreenEventRightPress);
        screen->HandleEvent(ScreenEventRightPress);
        screen->HandleEvent(ScreenEventRightRelease);
        EXPECT_EQ(harness.TakeTones(), 1) << "one tone a press";
        for (int expected : {18, 16, 14, 12, 10}) step(ScreenEventLeftPress, expected, 0);
        for (int expected : {8, 6, 4, 2, 0}) step(ScreenEventLeftPress, expected, 0);
        step(ScreenEventLeftPress, 0, 1);

        DisplaySettings after;
        GraphicsLoadDisplaySettings(after);
        EXPECT_EQ(after.contrast, 7) << "the stored contrast is left alone";
        screen->HandleEvent(ScreenEventExitRelease);
        SetDisplaySinks(DisplaySinks());
    }));
}

// Alone, EXIT only pops the screen; in the sequence the page's step runs once before it
// completes. Either way the event timer stops, and an event 0 or an EXIT that still reaches the
// screen before the GroupManager lets it go does nothing.
TEST(DisplayTest, ExitRunsThePageStepOnlyInTheSequenceAndStopsTheTimer)
{
    ASSERT_TRUE(RunScreenScript([](ScreenHarness& harness) {
        GeneratorClock clock;
        TestPageWorld world(harness);
        for (bool inSequence : {false, true}) {
            SCOPED_TRACE(inSequence ? "in the sequence" : "alone");
            DisplayTestRef screen =
                inSequence ? world.Open<frmDisplayTest>(RecordExitStep) : OpenDisplayTestAlone(harness);
            ASSERT_TRUE(screen);
            EXPECT_EQ(screen->inSequence, inSequence ? 1 : 0);
            ASSERT_TRUE(GeneratorClock::TimerArmed());
            exitSteps = 0;
            exiting = screen.Get();
            harness.TakeCalls();
            screen->HandleEvent(ScreenEventExitPress);
            EXPECT_TRUE(harness.TakeCalls().empty()) << "not on the press";
            EXPECT_TRUE(GeneratorClock::TimerArmed());
            screen->HandleEvent(ScreenEventExitRelease);
            EXPECT_EQ(exitSteps, inSequence ? 1 : 0);
            EXPECT_FALSE(completedAtStep) << "the step comes before the screen completes";
            EXPECT_TRUE(screen->completed);
            EXPECT_FALSE(GeneratorClock::TimerArmed());
            const std::vector<GroupManagerCall> calls = harness.TakeCalls();
            EXPECT_EQ(calls, (std::vector<GroupManagerCall>{{CommandPop, {1, ViewKeyMiddle, 14}}}))
                << "nothing opened";

            ASSERT_TRUE(EventGeneratorServer::StartEventTimer(0));
            clock.Advance(1);
            EXPECT_FALSE(GeneratorClock::TimerArmed()) << "a late event 0 starts nothing";
            EXPECT_EQ(screen->offset, 0);
            Press(*screen, ScreenEventExitPress);
            EXPECT_EQ(exitSteps, inSequence ? 1 : 0) << "the next screen is opened once";
            EXPECT_TRUE(harness.TakeCalls().empty()) << "a completed screen ignores a queued EXIT";
            exiting = nullptr;
        }
    }));
}

// Closed by the GroupManager without EXIT (the last handle let go), the screen leaves the
// subscriber list and stops its timer, but a timer another screen armed since stays armed.
TEST(DisplayTest, ClosingWithoutExitStopsOnlyItsOwnTimer)
{
    ASSERT_TRUE(RunScreenScript([](ScreenHarness& harness) {
        GeneratorClock clock;
        TestPageWorld world(harness);
        ReserveTileImage();
        for (bool othersTimer : {false, true}) {
            SCOPED_TRACE(othersTimer ? "another screen armed the timer since" : "its own timer");
            DisplayTestRef screen = world.Open<frmDisplayTest>(RecordExitStep);
            ASSERT_TRUE(screen);
            clock.Advance(TicksPerFrame);
            EXPECT_EQ(screen->offset, 1);
            if (othersTimer) {
                ASSERT_TRUE(EventGeneratorServer::StartEventTimer(3000));
            }
            const int16_t othersId = GeneratorClock::TimerId();
            harness.TakeCalls();
            world.factory.handle.Release();
            EXPECT_EQ(screen->subscribed, 0);
            EXPECT_EQ(GeneratorClock::TimerArmed(), othersTimer);
            if (othersTimer) {
                EXPECT_EQ(GeneratorClock::TimerId(), othersId);
            }
            ASSERT_TRUE(EventGeneratorServer::StartEventTimer(0));
            clock.Advance(1);
            EXPECT_EQ(screen->offset, 1) << "no event reaches the closed screen";
            EXPECT_FALSE(GeneratorClock::TimerArmed());
            EXPECT_TRUE(harness.TakeCalls().empty());
        }
    }));
}

}  // namespace
