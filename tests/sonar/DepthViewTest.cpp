// The depth view: its title, flags and events, the three texts in each depth unit, their blinking,
// and its labels and unit texts in every language against their room; the blank view's flags.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "graphics/Font.h"
#include "graphics/TextLayout.h"
#include "services/EventGeneratorServer.h"
#include "sonar/BlankView.h"
#include "sonar/DepthUnitTexts.h"
#include "sonar/DepthView.h"
#include "tests/sonar/ReadoutViewScene.h"

namespace {

const Point Corner(90, 92);

TEST(DepthView, OpensWithItsTitleFlagsAndEvents)
{
    ASSERT_TRUE(RunScreenScript([](ScreenHarness& harness) {
        SetReadoutWorld(ReadoutWorld());
        auto view = OpenReadoutView<DepthView>(harness, DepthViewId, Point(0, 0), Corner);
        EXPECT_EQ(Characters(view->title), "Depth");
        EXPECT_EQ(view->choosable, 0);
        EXPECT_EQ(view->customisable, 0);
        const std::vector<int32_t> events(view->SubscribedEvents(),
                                          view->SubscribedEvents() + view->SubscribedEventCount());
        EXPECT_EQ(events, (std::vector<int32_t>{EventBlinkToggled, EventDepth}));
        auto french = OpenReadoutView<DepthView>(harness, DepthViewId, Point(0, 0), Corner, 1);
        EXPECT_EQ(Characters(french->title), "Profondeur");

        auto blank = OpenReadoutView<BlankView>(harness, 0, Point(0, 0), Corner);
        EXPECT_EQ(blank->choosable, 0);
        EXPECT_EQ(blank->SubscribedEventCount(), 0);
        EXPECT_EQ(blank->title.Length(), 0);
    }));
}

// The depth (63 ft below the keel), a shallow alarm at 10 ft and a deep one at 100 ft in each
// unit; alarm depths are rounded half away from zero.
TEST(DepthView, ShowsTheDepthAndAlarmDepthsInTheDepthUnit)
{
    struct Case {
        int32_t depthUnit;
        const char* unit;
        const char* depth;
        const char* shallow;
        const char* deep;
    };
    const Case cases[] = {
        {0, "ft", "63.0", "10", "100"},
        {1, "fa", "10.5", "2", "17"},
        {2, "m", "19.2", "3", "30"},
    };
    ASSERT_TRUE(RunScreenScript([&](ScreenHarness& harness) {
        for (const Case& c : cases) {
            SCOPED_TRACE(c.unit);
            ReadoutWorld world;
            world.depthUnit = c.depthUnit;
            SetReadoutWorld(world);
            auto view = OpenReadoutView<DepthView>(harness, DepthViewId, Point(0, 0), Corner);
            EXPECT_EQ(Characters(view->unitText), c.unit);
            const DepthView::Readings readings = view->Read(true);
            EXPECT_EQ(Characters(readings.depth), c.depth);
            EXPECT_EQ(Characters(readings.shallow), c.shallow);
            EXPECT_EQ(Characters(readings.deep), c.deep);
        }
    }));
}

// Each text blinks on its own: the depth while invalid, an alarm depth while its alarm is raised,
// whether the alarm is on or off.
TEST(DepthView, AnInvalidDepthAndARaisedAlarmsDepthBlink)
{
    struct Case {
        const char* name;
        bool depthValid;
        bool shallowRaised;
        bool deepRaised;
        bool blink;
        const char* depth;
        const char* shallow;
        const char* deep;
    };
    const Case cases[] = {
        {"all steady, blink off", true, false, false, false, "63.0", "10", "100"},
        {"shallow raised, blink on", true, true, false, true, "63.0", "10", "100"},
        {"shallow raised, blink off", true, true, false, false, "63.0", "", "100"},
        {"deep raised, blink off", true, false, true, false, "63.0", "10", ""},
        {"invalid depth, blink on", false, false, false, true, "63.0", "10", "100"},
        {"invalid depth, blink off", false, false, false, false, "", "10", "100"},
        {"everything blinking, blink off", false, true, true, false, "", "", ""},
    };
    ASSERT_TRUE(RunScreenScript([&](ScreenHarness& harness) {
        for (const Case& c : cases) {
            SCOPED_TRACE(c.name);
            ReadoutWorld world;
            world.depthValid = c.depthValid;
            world.shallowRaised = c.shallowRaised;
            world.deepRaised = c.deepRaised;
            SetReadoutWorld(world);
            auto view = OpenReadoutView<DepthView>(harness, DepthViewId, Point(0, 0), Corner);
            const DepthView::Readings readings = view->Read(c.blink);
            EXPECT_EQ(Characters(readings.depth), c.depth);
            EXPECT_EQ(Characters(readings.shallow), c.shallow);
            EXPECT_EQ(Characters(readings.deep), c.deep);
        }
    }));
}

int Width(int font, const TextString& text) { return MeasureText(*FontByNumber(font), text).x; }

// In the 90-pixel corner pane: "Shallow" and "Deep" end 42 pixels in and start clear of the
// 2-pixel frame; the unit texts beside the alarm boxes start 78 pixels in and end clear of it; in
// every language.
TEST(DepthView, LabelsAndUnitsFitTheCornerPaneInEveryLanguage)
{
    constexpr int Font = 3;
    constexpr int LabelRoom = 42 - 2;
    constexpr int AlarmUnitRoom = 90 - 2 - 78;
    for (int language = 0; language < LanguageCount; ++language) {
        for (const TextGroup& label : DepthViewTexts) {
            const TextString text = label.String(language);
            EXPECT_LE(Width(Font, text), LabelRoom) << '"' << Characters(text) << "\" in language " << language;
        }
        for (int unit = 0; unit < 3; ++unit) {
            const TextString text = DepthUnitAbbreviation(unit).String(language);
            EXPECT_LE(Width(Font, text), AlarmUnitRoom) << '"' << Characters(text) << "\" in language " << language;
        }
    }
}

}  // namespace
