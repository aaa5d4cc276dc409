// The digital readouts: what a view takes from its row when it opens, the value and unit texts of
// each readout in each unit, the blinking of invalid values, a change of units at a refresh, the
// unit texts of every kind, and the titles and unit texts in every language against their room.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "graphics/Font.h"
#include "graphics/TextLayout.h"
#include "runtime/TextGroup.h"
#include "services/EventGeneratorServer.h"
#include "services/UnitsSettings.h"
#include "sonar/DigitalReadoutView.h"
#include "sonar/SonarDefaultLayout.h"
#include "tests/sonar/ReadoutViewScene.h"

namespace {

const Point Pane(90, 46);

TEST(DigitalReadoutView, OpensWithItsRowsLabelUnitAndEvents)
{
    ASSERT_TRUE(RunScreenScript([](ScreenHarness& harness) {
        SetReadoutWorld(ReadoutWorld());
        const std::vector<std::string> titles = {"Depth",  "W Speed", "W Distance", "W Temp",
                                                 "Temp 2", "Temp 3",  "Voltage"};
        const std::vector<std::string> units = {"ft", "mph", "mi", "F", "F", "F", "V"};
        for (int row = 0; row < ReadoutRowCount; ++row) {
            SCOPED_TRACE(row);
            auto view = OpenReadoutView<DigitalReadoutView>(harness, ReadoutFirstViewId + row, Point(0, 0), Pane);
            EXPECT_EQ(view->row, row);
            EXPECT_EQ(view->choosable, 0);
            EXPECT_EQ(view->customisable, 1);
            EXPECT_EQ(view->titleFont, 9);
            EXPECT_EQ(Characters(view->title), titles[row]);
            EXPECT_EQ(Characters(view->unitText), units[row]);
            EXPECT_TRUE(view->formatter == ReadoutTable[row].format);
            const std::vector<int32_t> events(view->SubscribedEvents(),
                                              view->SubscribedEvents() + view->SubscribedEventCount());
            EXPECT_EQ(events, (std::vector<int32_t>{EventBlinkToggled, EventDepth, EventTemperatures,
                                                    EventSpeedDistance}));
        }
        // In the view's own language.
        auto german = OpenReadoutView<DigitalReadoutView>(harness, 2006, Point(0, 0), Pane, 2);
        EXPECT_EQ(Characters(german->title), "Spannung");
    }));
}

// The value and unit texts of a readout in a world; degrees are cell 0xB0.
struct ValueCase {
    const char* name;
    int32_t viewId;
    int32_t speedUnit;
    int32_t temperatureUnit;
    int32_t depthUnit;
    const char* value;
    const char* unit;
};

TEST(DigitalReadoutView, ShowsEachValueInTheChosenUnit)
{
    // 61.5 ft below the transducer and a keel offset of 1.5 ft: 63 ft below the keel.
    const ValueCase cases[] = {
        {"5 kn statute", 2001, 0, 0, 0, "5.8", "mph"},
        {"5 kn nautical", 2001, 1, 0, 0, "5.0", "kn"},
        {"5 kn metric", 2001, 2, 0, 0, "9.3", "kph"},
        {"2.5 nm statute", 2002, 0, 0, 0, "2.88", "mi"},
        {"2.5 nm nautical", 2002, 1, 0, 0, "2.50", "nm"},
        {"2.5 nm metric", 2002, 2, 0, 0, "4.63", "km"},
        {"20 C water in Fahrenheit", 2003, 0, 0, 0, "68.0\xB0", "F"},
        {"20 C water in Celsius", 2003, 0, 1, 0, "20.0\xB0", "C"},
        {"temperature 2 in Fahrenheit", 2004, 0, 0, 0, "59.9\xB0", "F"},
        {"temperature 3 in Celsius", 2005, 0, 1, 0, "-3.2\xB0", "C"},
        {"voltage", 2006, 2, 1, 2, "12.5", "V"},
        {"depth with the keel in feet", 2000, 0, 0, 0, "63.0", "ft"},
        {"depth with the keel in fathoms", 2000, 0, 0, 1, "10.5", "fa"},
        {"depth with the keel in metres", 2000, 0, 0, 2, "19.2", "m"},
    };
    ASSERT_TRUE(RunScreenScript([&](ScreenHarness& harness) {
        for (const ValueCase& c : cases) {
            SCOPED_TRACE(c.name);
            ReadoutWorld world;
            world.speedUnit = c.speedUnit;
            world.temperatureUnit = c.temperatureUnit;
            world.depthUnit = c.depthUnit;
            SetReadoutWorld(world);
            auto view = OpenReadoutView<DigitalReadoutView>(harness, c.viewId, Point(0, 0), Pane);
            EXPECT_EQ(Characters((*view.*view->formatter)(4)), c.value);
            EXPECT_EQ(Characters(view->unitText), c.unit);
        }
    }));
}

TEST(DigitalReadoutView, AnInvalidValueShowsOnlyInTheBlinksOnPhase)
{
    struct Case {
        int32_t viewId;
        const char* shown;
    };
    // Speed and distance follow the moving flag; the voltage has no flag.
    const Case cases[] = {{2000, "63.0"}, {2001, "5.8"},  {2002, "2.88"}, {2003, "68.0\xB0"},
                          {2004, "59.9\xB0"}, {2005, "26.2\xB0"}, {2006, "12.5"}};
    ASSERT_TRUE(RunScreenScript([&](ScreenHarness& harness) {
        for (const bool valid : {true, false}) {
            ReadoutWorld world;
            world.depthValid = valid;
            world.moving = valid;
            for (bool& flag : world.temperaturesValid) flag = valid;
            SetReadoutWorld(world);
            for (const Case& c : cases) {
                auto view = OpenReadoutView<DigitalReadoutView>(harness, c.viewId, Point(0, 0), Pane);
                for (const bool blink : {true, false}) {
                    SCOPED_TRACE(std::to_string(c.viewId) + (valid ? " valid" : " invalid") +
                                 (blink ? ", blink on" : ", blink off"));
                    SetBlinkState(blink);
                    const bool shown = valid || blink || c.viewId == 2006;
                    EXPECT_EQ(Characters((*view.*view->formatter)(4)), shown ? c.shown : "");
                }
            }
        }
    }));
}

TEST(DigitalReadoutView, ARefreshTakesTheNewUnits)
{
    ASSERT_TRUE(RunScreenScript([](ScreenHarness& harness) {
        SetReadoutWorld(ReadoutWorld());
        auto view = OpenReadoutView<DigitalReadoutView>(harness, 2001, Point(0, 0), Pane);
        EXPECT_EQ(Characters(view->FormatSpeed(4)), "5.8");
        UnitsRecord units;
        units.values[UnitsSpeedDistance] = 2;
        SaveUnitsRecord(MailboxAddress(0, 0), units);
        EXPECT_EQ(Characters(view->FormatSpeed(4)), "5.8") << "the units are read at a refresh only";
        view->HandleEvent(ScreenEventRefresh);
        EXPECT_EQ(Characters(view->FormatSpeed(4)), "9.3");
        EXPECT_EQ(Characters(view->unitText), "kph");
    }));
}

// The unit texts of every kind by its setting, including kind 1, which no row uses, and
// settings no screen offers.
TEST(DigitalReadoutView, UnitTextsOfEveryKind)
{
    struct Case {
        int32_t kind;
        int32_t setting;
        const char* text;
    };
    const Case cases[] = {
        {ReadoutUnitDistance, 0, "mi"},      {ReadoutUnitDistance, 1, "nm"},     {ReadoutUnitDistance, 2, "km"},
        {ReadoutUnitShortDistance, 0, "ft"}, {ReadoutUnitShortDistance, 1, "ft"}, {ReadoutUnitShortDistance, 2, "m"},
        {ReadoutUnitSpeed, 0, "mph"},        {ReadoutUnitSpeed, 1, "kn"},        {ReadoutUnitSpeed, 2, "kph"},
        {ReadoutUnitSpeed, 7, "mph"},        {ReadoutUnitTemperature, 0, "F"},   {ReadoutUnitTemperature, 1, "C"},
        {ReadoutUnitTemperature, 2, "F"},    {ReadoutUnitVoltage, 2, "V"},       {ReadoutUnitDepth, 0, "ft"},
        {ReadoutUnitDepth, 1, "fa"},         {ReadoutUnitDepth, 2, "m"},         {ReadoutUnitDepth, -1, "ft"},
    };
    const int settingOf[ReadoutUnitKindCount] = {UnitsSpeedDistance, UnitsSpeedDistance, UnitsSpeedDistance,
                                                 UnitsTemperature,   UnitsDepth,         UnitsDepth};
    for (const Case& c : cases) {
        UnitsRecord units;
        units.values[settingOf[c.kind]] = c.setting;
        EXPECT_EQ(Characters(DigitalReadoutView::UnitText(c.kind, units).String(LanguageEnglish)), c.text)
            << "kind " << c.kind << " setting " << c.setting;
    }
    // The factor of an unknown speed unit agrees with its text.
    EXPECT_EQ(UnitsSpeedFactor(7), UnitsSpeedFactor(0));
}

int Width(int font, const TextString& text) { return MeasureText(*FontByNumber(font), text).x; }

// Every title fits the "Digital Data" panes in the title font, and every unit text its room
// right of the value box, in every language.
TEST(DigitalReadoutView, TitlesAndUnitsFitTheirRoomInEveryLanguage)
{
    constexpr int TitleFont = 9;
    constexpr int TitleMargin = 5;
    constexpr int UnitFont = 3;
    // The unit starts 22 pixels left of the right edge and ends clear of the 2-pixel frame.
    constexpr int UnitRoom = 20;
    int narrowest = 320;
    for (const DefaultGroup& group : SonarDefaultGroups.groups) {
        for (const DefaultPane& pane : group.panes) {
            if (pane.viewId >= ReadoutFirstViewId && pane.viewId < ReadoutFirstViewId + ReadoutRowCount)
                narrowest = std::min<int>(narrowest, pane.size.x);
        }
    }
    ASSERT_LT(narrowest, 320) << "no readout pane in the default groups";
    std::vector<const TextGroup*> unitTexts;
    for (int kind = 0; kind < ReadoutUnitKindCount; ++kind) {
        for (int setting = 0; setting < 3; ++setting) {
            UnitsRecord units;
            for (int32_t& value : units.values) value = setting;
            unitTexts.push_back(&DigitalReadoutView::UnitText(kind, units));
        }
    }
    for (int language = 0; language < LanguageCount; ++language) {
        for (const ReadoutKind& kind : ReadoutTable) {
            const TextString title = kind.label->String(language);
            EXPECT_LE(Width(TitleFont, title), narrowest - TitleMargin)
                << '"' << Characters(title) << "\" in language " << language;
        }
        for (const TextGroup* unit : unitTexts) {
            const TextString text = unit->String(language);
            EXPECT_LE(Width(UnitFont, text), UnitRoom) << '"' << Characters(text) << "\" in language " << language;
        }
    }
}

// A pane too narrow for its title in the title font lowers the font or wraps the title; a wide
// one keeps font 9 and the label as it is.
TEST(DigitalReadoutView, ANarrowPaneFitsItsTitle)
{
    ASSERT_TRUE(RunScreenScript([](ScreenHarness& harness) {
        SetReadoutWorld(ReadoutWorld());
        auto wide = OpenReadoutView<DigitalReadoutView>(harness, 2002, Point(0, 0), Point(200, 46));
        EXPECT_EQ(wide->titleFont, 9);
        EXPECT_EQ(Characters(wide->title), "W Distance");
        auto narrow = OpenReadoutView<DigitalReadoutView>(harness, 2002, Point(0, 0), Point(60, 46));
        const bool wrapped = Characters(narrow->title).find('\n') != std::string::npos;
        EXPECT_TRUE(narrow->titleFont < 9 || wrapped) << "font " << narrow->titleFont;
        int font = 0;
        TextString fitted;
        Point size;
        FitText(9, TextString::FromCString("W Distance"), 55, 17, font, fitted, size);
        EXPECT_EQ(narrow->titleFont, font);
        EXPECT_TRUE(narrow->title.Equals(fitted));
    }));
}

}  // namespace
