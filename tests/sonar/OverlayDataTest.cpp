// The overlay lists and their painter: the slot of each place and the default lists, record 84's
// bytes and the stored counts it accepts, the value texts of each kind and unit, where the lines
// of each alignment land, the blink of a value that is not valid, the items the painter skips
// and the stop below the display.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "graphics/GraphicsServer.h"
#include "runtime/RecordStream.h"
#include "services/DataStorage.h"
#include "services/EventGeneratorServer.h"
#include "services/UnitsSettings.h"
#include "sonar/OverlayDataPainter.h"
#include "sonar/OverlayDataSlots.h"
#include "tests/ui/ScreenHarness.h"

namespace {

using Items = std::vector<OverlayDataItem>;
using Bytes = std::vector<uint8_t>;

// Items reused by the record and drawing tests; slots 6 to 8 default to LargeDepth followed by
// SmallTemperature.
constexpr OverlayDataItem LargeDepth{OverlayFieldDepth, OverlaySizeLarge};
constexpr OverlayDataItem MediumDepth{OverlayFieldDepth, OverlaySizeMedium};
constexpr OverlayDataItem SmallDepth{OverlayFieldDepth, OverlaySizeSmall};
constexpr OverlayDataItem SmallTemperature{OverlayFieldWaterTemperature, OverlaySizeSmall};

// Copies the list into a vector so gtest can compare whole lists and print them when they differ.
Items ItemsOf(const OverlayDataList& list)
{
    Items items;
    for (int i = 0; i < list.Count(); ++i) items.push_back(list.At(i));
    return items;
}

OverlayDataList ListOf(const Items& items)
{
    OverlayDataList list;
    for (const OverlayDataItem& item : items) list.Append(item);
    return list;
}

// Keeps only the character byte of each cell and drops its page, so a cell holding 0xB0 compares
// to "\xB0" in the expected texts.
std::string Plain(const TextString& text)
{
    std::string s;
    for (int i = 0; i < text.Length(); ++i) s += static_cast<char>(CellCharacter(*text.CellAt(i)));
    return s;
}

// Record 84 of slot as stored; {} when there is none.
Bytes Stored(int slot)
{
    // An empty vector also stands for a record that could not be read, not just for one that is
    // missing.
    RecordStream stream;
    if (DataStorageReadRecord(OverlayDataRecordKey, slot, stream) != DataStorageDone) return {};
    return Bytes(stream.RecordData(), stream.RecordData() + stream.RecordSize());
}

// Writes the bytes as given, with no list writer in between, so malformed records can be planted
// for the load tests.
void Store(int slot, const Bytes& bytes)
{
    RecordStream stream;
    for (uint8_t b : bytes) stream.WriteByte(b);
    DataStorageWriteRecord(OverlayDataRecordKey, slot, stream);
}

// Low byte first: 2 gives 02 00 00 00, and -1 gives FF FF FF FF.
Bytes Int32(int32_t v)
{
    const auto u = static_cast<uint32_t>(v);
    return {static_cast<uint8_t>(u), static_cast<uint8_t>(u >> 8), static_cast<uint8_t>(u >> 16),
            static_cast<uint8_t>(u >> 24)};
}

// A record of count, then items as (size, field) shorts.
Bytes Record(int32_t count, const Items& items)
{
    // The count is written as given, whatever the number of items, so records whose count and
    // contents disagree can be built; each short is written low byte first, size before field.
    Bytes bytes = Int32(count);
    for (const OverlayDataItem& item : items) {
        for (int32_t v : {item.size, item.field}) {
            bytes.push_back(static_cast<uint8_t>(v));
            bytes.push_back(static_cast<uint8_t>(static_cast<uint32_t>(v) >> 8));
        }
    }
    return bytes;
}

TEST(OverlayDataSlots, ThePlaceOfAPaneGivesItsSlot)
{
    struct Case {
        int mode;
        int group;
        int32_t viewId;
        int slot;
    };
    // Mode 3 gives a slot from its group except groups 4, 6 and -1; in mode 4 the view also
    // matters (group 3 with view 3002 gives 3, other views give 4; group 4 gives 5 or 10); mode 5
    // gives 11 for every case shown; modes 0, 2 and 6 give 0.
    const Case cases[] = {
        {3, 0, 1001, 6},  {3, 1, 1003, 7},  {3, 2, 1001, 8},  {3, 3, 1000, 9},  {3, 5, 1001, 12},
        {3, 4, 1001, 0},  {3, 6, 1001, 0},  {3, -1, 1001, 0}, {4, 1, 3002, 1},  {4, 2, 1001, 2},
        {4, 3, 3002, 3},  {4, 3, 1001, 4},  {4, 3, 3001, 4},  {4, 4, 3002, 5},  {4, 4, 1001, 10},
        {4, 0, 3002, 0},  {4, 5, 3002, 0},  {5, 0, 1001, 11}, {5, 9, 3002, 11}, {0, 0, 1001, 0},
        {2, 1, 1001, 0},  {6, 0, 1001, 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(GetOverlayDataSlot(c.mode, c.group, ViewKey{ViewTypeView, ViewKeyMiddle, c.viewId}), c.slot)
            << "mode " << c.mode << " group " << c.group << " view " << c.viewId;
    }
}

TEST(OverlayDataSlots, DefaultListsAreLoadedAndStoredWhereTheRecordIsMissing)
{
    ASSERT_TRUE(RunScreenScript([](ScreenHarness&) {
        const Items depthLarge = {LargeDepth, SmallTemperature};
        const Items depthMedium = {MediumDepth, SmallTemperature};
        // One entry per slot from 0 to 13: only slots 6 to 8, 10 to 11 and 12 have non-empty
        // defaults.
        const std::vector<Items> defaults = {{}, {}, {}, {}, {}, {}, depthLarge, depthLarge, depthLarge,
                                             {}, depthMedium, depthMedium, {SmallTemperature}, {}};
        for (int slot = 0; slot < static_cast<int>(defaults.size()); ++slot) {
            SCOPED_TRACE(slot);
            // The record is deleted before each load, so every slot is read with nothing stored.
            DataStorageDeleteRecord(OverlayDataRecordKey);
            OverlayDataList list;
            LoadOverlayDataList(MailboxAddress(0, 0), slot, list);
            EXPECT_EQ(ItemsOf(list), defaults[slot]);
            // Loading also stores the default, and an empty default is still written, with a count
            // of 0.
            EXPECT_EQ(Stored(slot), Record(static_cast<int32_t>(defaults[slot].size()), defaults[slot]));
        }
    }));
}

TEST(OverlayDataList, AppendRemoveAndSharedCopies)
{
    ASSERT_TRUE(RunScreenScript([](ScreenHarness&) {
        OverlayDataList list = ListOf({SmallDepth, SmallTemperature, {OverlayFieldVoltage, 1}});
        // A copy shares the array until an append gives the appending list a new one.
        OverlayDataList copy = list;
        copy.Append({OverlayFieldWaterSpeed, 2});
        EXPECT_EQ(ItemsOf(list), (Items{SmallDepth, SmallTemperature, {OverlayFieldVoltage, 1}}));
        EXPECT_EQ(copy.Count(), 4);
        list.RemoveAt(0);
        EXPECT_EQ(ItemsOf(list), (Items{SmallTemperature, {OverlayFieldVoltage, 1}}));
        // Index 2 on a two-item list and index -1 both lie outside the list.
        list.RemoveAt(2);
        list.RemoveAt(-1);
        EXPECT_EQ(list.Count(), 2) << "an index outside the list removes nothing";
        // {1, 2} is the WaterSpeed item appended to the copy, written as numbers; removing from
        // list left the copy's items unchanged.
        EXPECT_EQ(ItemsOf(copy), (Items{SmallDepth, SmallTemperature, {OverlayFieldVoltage, 1}, {1, 2}}));
    }));
}

TEST(OverlayDataRecord, BytesRoundTripAndStoredCountsOutsideOneTo99ReadEmpty)
{
    ASSERT_TRUE(RunScreenScript([](ScreenHarness&) {
        const MailboxAddress owner(0, 0);
        // The byte form: count, then size before field.
        const OverlayDataList written = ListOf({LargeDepth, {OverlayFieldVoltage, OverlaySizeMedium}});
        // LargeDepth is field 0 with size 2, and Voltage at medium is field 5 with size 1; after
        // the count 2, each item is written as its size, then its field.
        ASSERT_EQ(SaveOverlayDataList(owner, 3, written), DataStorageDone);
        EXPECT_EQ(Stored(3), (Bytes{2, 0, 0, 0, 2, 0, 0, 0, 1, 0, 5, 0}));
        OverlayDataList read;
        LoadOverlayDataList(owner, 3, read);
        EXPECT_EQ(ItemsOf(read), ItemsOf(written));

        Items ninetyNine;
        // The modulo keeps every item a valid field and size pair while varying them across all
        // 99.
        for (int i = 0; i < 99; ++i) ninetyNine.push_back({i % OverlayFieldCount, i % OverlaySizeCount});
        struct Case {
            const char* name;
            Bytes stored;
            Items expected;
            bool rewritten;
        };
        // Slot 6, whose default list is not empty, shows which records were taken as unreadable.
        const Items slot6Default = {LargeDepth, SmallTemperature};
        // Counts of -1, 0 and 100 read as empty and leave the record as stored; a count below the
        // stored items reads only that many; a count that runs past the bytes, or bytes too short
        // for a count, make the record unreadable, so it is replaced by slot 6's default and
        // rewritten.
        const Case cases[] = {
            {"count -1", Record(-1, {SmallDepth}), {}, false},
            {"count 0", Record(0, {}), {}, false},
            {"count 99", Record(99, ninetyNine), ninetyNine, false},
            {"count 100", Record(100, ninetyNine), {}, false},
            {"count 1 of a larger record", Record(1, {SmallTemperature, SmallDepth}), {SmallTemperature}, false},
            {"three items counted, two stored", Record(3, {SmallDepth, SmallDepth}), slot6Default, true},
            {"an item cut in half", Bytes{1, 0, 0, 0, 2, 0}, slot6Default, true},
            {"a count cut short", Bytes{1, 0}, slot6Default, true},
            {"an empty record", Bytes{}, slot6Default, true},
        };
        for (const Case& c : cases) {
            SCOPED_TRACE(c.name);
            Store(6, c.stored);
            // The list starts with three items, so the expected results show that loading replaces
            // its contents rather than adding to them.
            OverlayDataList list = ListOf({SmallDepth, SmallDepth, SmallDepth});
            LoadOverlayDataList(owner, 6, list);
            EXPECT_EQ(ItemsOf(list), c.expected);
            EXPECT_EQ(Stored(6), c.rewritten ? Record(2, slot6Default) : c.stored);
        }
    }));
}

TEST(OverlayDataPainter, ValueTextsOfEveryKindAndUnit)
{
    ASSERT_TRUE(RunScreenScript([](ScreenHarness&) {
        struct Case {
            double value;
            OverlayValueKind kind;
            int32_t speedUnit;
            int32_t temperatureUnit;
            int32_t depthUnit;
            const char* valueText;
            const char* unitText;
        };
        // The input values are converted as feet, knots, nautical miles and Celsius: 60 ft is 10.0
        // fathoms, 100 ft is 30.5 m (30.48), 10 kn is 11.5 mph and 18.5 kph, 2.5 nm is 2.88 mi and
        // 4.63 km, and 20 C is 68.0 F. Distances take two decimals and the other kinds one. A
        // temperature puts the 0xB0 character in the value and leaves the unit empty.
        const Case cases[] = {
            {52.14, OverlayValueDepth, 0, 0, 0, "52.1", "ft"},
            {60.0, OverlayValueDepth, 0, 0, 1, "10.0", "fa"},
            {100.0, OverlayValueDepth, 0, 0, 2, "30.5", "m"},
            {10.0, OverlayValueSpeed, 0, 0, 0, "11.5", "mph"},
            {10.0, OverlayValueSpeed, 1, 0, 0, "10.0", "kn"},
            {10.0, OverlayValueSpeed, 2, 0, 0, "18.5", "kph"},
            {2.5, OverlayValueDistance, 0, 0, 0, "2.88", "mi"},
            {2.5, OverlayValueDistance, 1, 0, 0, "2.50", "nm"},
            {2.5, OverlayValueDistance, 2, 0, 0, "4.63", "km"},
            {20.0, OverlayValueTemperature, 0, 0, 0, "68.0\xB0", ""},
            {20.0, OverlayValueTemperature, 0, 1, 0, "20.0\xB0", ""},
            {-3.25, OverlayValueTemperature, 0, 1, 0, "-3.3\xB0", ""},
            {12.34, OverlayValueVoltage, 0, 0, 0, "12.3", "V"},
        };
        for (const Case& c : cases) {
            SCOPED_TRACE(c.valueText);
            UnitsRecord units;
            units.values[UnitsSpeedDistance] = c.speedUnit;
            units.values[UnitsTemperature] = c.temperatureUnit;
            units.values[UnitsDepth] = c.depthUnit;
            TextString value;
            // The unit starts non-empty, so the temperature cases show that the formatter clears
            // it rather than leaving it as it was.
            TextString unit = TextString::FromCString("stale");
            FormatOverlayDataValue(c.value, c.kind, units, LanguageEnglish, value, unit);
            EXPECT_EQ(Plain(value), c.valueText);
            EXPECT_EQ(Plain(unit), c.unitText);
        }
    }));
}

// The painter's state and the sensor values of the drawing tests.
struct PaintedWorld {
    // The defaults make every value valid and the blink phase on, so a test changes only the
    // fields its case needs.
    float depth = 52.0f;
    uint8_t depthValid = 1;
    float depthB = 31.0f;
    uint8_t depthBValid = 1;
    float speed = 4.5f;
    uint8_t moving = 1;
    float temperature = 18.0f;
    int32_t temperatureValid = 1;
    double distance = 12.5;
    int32_t supplyVoltage = 1275;
    uint8_t blink = 1;
};

void SetWorld(const PaintedWorld& world)
{
    // The blink phase and supply voltage are written under the generator's mutex, and the sensor
    // values under the monitor's own mutex.
    EventGeneratorServer& generator = EventGeneratorServer::Instance();
    {
        MutexGuard guard(generator.mutex);
        generator.blinkState = world.blink;
        generator.supplyVoltage = world.supplyVoltage;
    }
    SensorMonitor& monitor = generator.sensorMonitor;
    MutexGuard guard(monitor.mutex);
    monitor.depthA = world.depth;
    monitor.depthAValid = world.depthValid;
    monitor.depthB = world.depthB;
    monitor.depthBValid = world.depthBValid;
    monitor.speed = world.speed;
    monitor.moving = world.moving;
    // Both temperature entries get the same value, so WaterTemperature and Temperature2 draw alike
    // and blink alike.
    monitor.temperatures[0] = SensorTemperature{world.temperature, world.temperatureValid};
    monitor.temperatures[1] = SensorTemperature{world.temperature, world.temperatureValid};
    monitor.distance = world.distance;
}

OverlayDataPainter MakePainter(ScreenHarness& harness, int x, int y)
{
    // The position is set after Setup, so every drawing test starts its lines from the given x and
    // y.
    OverlayDataPainter painter;
    painter.Setup(MailboxAddress(0, 0), LanguageEnglish, harness.surface);
    painter.x = static_cast<int16_t>(x);
    painter.y = static_cast<int16_t>(y);
    return painter;
}

int AscentOf(int font)
{
    int lineHeight = 0;
    int descent = 0;
    int ascent = 0;
    int margin = 0;
    GraphicsGetFontMetrics(font, lineHeight, descent, ascent, margin);
    return ascent;
}

int WidthOf(int font, const TextString& text)
{
    Point size;
    GraphicsMeasureText(font, text, size);
    return size.x;
}

// The list drawn by painter on a cleared canvas.
GreyImage Draw(ScreenHarness& harness, const OverlayDataList& list, OverlayDataPainter& painter)
{
    // The canvas is cleared to Untouched, so any pixel the painter draws shows up as a difference.
    harness.ClearCanvas(Untouched);
    DrawOverlayDataList(list, painter);
    return harness.Capture();
}

TEST(OverlayDataPainter, SetupReadsTheUnitsAndRecord18AndClearsTheSecondDepth)
{
    ASSERT_TRUE(RunScreenScript([](ScreenHarness& harness) {
        DataStorageDeleteRecord(OverlayShortPairKey);
        UnitsRecord units;
        units.values[UnitsDepth] = 2;
        SaveUnitsRecord(MailboxAddress(0, 0), units);
        OverlayDataPainter painter;
        painter.secondDepth = 1;
        painter.Setup(MailboxAddress(0, 0), LanguageGerman, harness.surface);
        EXPECT_EQ(painter.units.values[UnitsDepth], 2);
        EXPECT_EQ(painter.shortPair[0], 1);
        EXPECT_EQ(painter.shortPair[1], 0);
        EXPECT_EQ(painter.language, LanguageGerman);
        EXPECT_EQ(painter.surface.Get(), harness.surface.Get());
        EXPECT_EQ(painter.secondDepth, 0);
        int32_t pair[2] = {0, 0};
        EXPECT_TRUE(LoadOverlayShortPair(MailboxAddress(0, 0), pair)) << "the defaults were stored";
    }));
}

// Each line takes the value font's ascent + 6 pixels, downward from y or upward; its parts stand 4
// pixels apart, and a right-aligned line is the left-aligned one moved left by its parts and
// their three gaps, so it ends 4 pixels left of x. The expected pictures draw the three parts
// where they belong.
TEST(OverlayDataPainter, LinesOfEveryAlignmentStackByAscentPlusSix)
{
    ASSERT_TRUE(RunScreenScript([](ScreenHarness& harness) {
        SetWorld(PaintedWorld());
        const int font = OverlayValueFonts[OverlaySizeMedium];
        const int ascent = AscentOf(font);
        TextString value;
        TextString unit;
        FormatOverlayDataValue(4.5, OverlayValueSpeed, UnitsRecord(), LanguageEnglish, value, unit);
        const TextString label = TextString::FromCString("W SPD");
        const int valueWidth = WidthOf(font, value);
        const int unitWidth = WidthOf(OverlayLabelFont, unit);
        // The value, unit and label with the two 4-pixel gaps between them; a right-aligned line
        // also leaves the third gap before x, so at x = 300 it starts at 296 - lineWidth.
        const int lineWidth = valueWidth + unitWidth + WidthOf(OverlayLabelFont, label) + 8;
        const auto expected = [&](int left, int y, int flags) {
            harness.ClearCanvas(Untouched);
            Surface& s = *harness.surface;
            s.SetFont(font);
            s.DrawText(left, y, value, flags, 0);
            s.SetFont(OverlayLabelFont);
            s.DrawText(left + valueWidth + 4, y, unit, flags, 0);
            s.DrawText(left + valueWidth + unitWidth + 8, y, label, flags, 0);
            return harness.Capture();
        };
        struct Case {
            const char* name;
            uint8_t rightAligned;
            uint8_t upward;
            int x;
            int y;
            int left;
            int baseline;
            int flags;
            int nextY;
        };
        // Downward from y = 100, the baseline is 100 + ascent and the next line starts 6 below it;
        // upward from 250, the baseline is 244 and the next line starts ascent above that.
        const Case cases[] = {
            {"left, down", 0, 0, 60, 100, 60, 100 + ascent, 0x500, 100 + ascent + 6},
            {"right, down", 1, 0, 300, 100, 300 - 4 - lineWidth, 100 + ascent, 0x500, 100 + ascent + 6},
            {"left, up", 0, 1, 60, 250, 60, 250 - 6, 0x480, 250 - 6 - ascent},
            {"right, up", 1, 1, 300, 250, 300 - 4 - lineWidth, 250 - 6, 0x480, 250 - 6 - ascent},
        };
        const OverlayDataList speed = ListOf({{OverlayFieldWaterSpeed, OverlaySizeMedium}});
        for (const Case& c : cases) {
            SCOPED_TRACE(c.name);
            const GreyImage want = expected(c.left, c.baseline, c.flags);
            OverlayDataPainter painter = MakePainter(harness, c.x, c.y);
            painter.rightAligned = c.rightAligned;
            painter.upward = c.upward;
            const GreyImage image = Draw(harness, speed, painter);
            // Requires that something was drawn, so two blank images cannot pass the comparison
            // below.
            EXPECT_FALSE(BoxNotAt(image, Untouched).Empty());
            EXPECT_EQ(CountDifferences(want, image), 0);
            EXPECT_EQ(painter.y, c.nextY);
        }

        // Two lines: the second starts where the first ended.
        OverlayDataPainter two = MakePainter(harness, 60, 20);
        DrawOverlayDataList(ListOf({LargeDepth, SmallTemperature}), two);
        // The painter advances y by each line's own ascent plus 6, in list order, for the large
        // then the small item.
        EXPECT_EQ(two.y, 20 + AscentOf(23) + 6 + AscentOf(19) + 6);
    }));
}

// An item whose field or size the tables lack is drawn as nothing and takes no line.
TEST(OverlayDataPainter, ItemsOfUnknownFieldsOrSizesAreSkipped)
{
    ASSERT_TRUE(RunScreenScript([](ScreenHarness& harness) {
        SetWorld(PaintedWorld());
        OverlayDataPainter plain = MakePainter(harness, 10, 10);
        const GreyImage expected = Draw(harness, ListOf({SmallDepth, SmallTemperature}), plain);
        OverlayDataPainter painter = MakePainter(harness, 10, 10);
        // Every item except SmallDepth and SmallTemperature has a field or size outside the
        // tables, including negative values and 0x7FFF.
        const OverlayDataList list = ListOf({{6, 0}, {-1, 1}, SmallDepth, {OverlayFieldDepth, 3},
                                             {OverlayFieldVoltage, -1}, {0x7FFF, 0x7FFF}, SmallTemperature, {9, 2}});
        EXPECT_EQ(CountDifferences(Draw(harness, list, painter), expected), 0);
        EXPECT_EQ(painter.y, plain.y);

        // The single-field drawers are called directly with an unknown field, then an unknown
        // size; neither draws anything or moves y.
        painter.currentField = 6;
        painter.currentSize = 0;
        harness.ClearCanvas(Untouched);
        DrawOverlayField(painter);
        painter.currentField = OverlayFieldDepth;
        painter.currentSize = 3;
        DrawOverlaySensorField(painter);
        EXPECT_TRUE(BoxNotAt(harness.Capture(), Untouched).Empty());
        EXPECT_EQ(painter.y, plain.y);
    }));
}

// In the blink's off phase a value that is not valid leaves its line blank and the lines below in
// place; the distance and the voltage have no valid flag and are always drawn.
TEST(OverlayDataPainter, InvalidValuesBlinkAndDistanceAndVoltageNever)
{
    ASSERT_TRUE(RunScreenScript([](ScreenHarness& harness) {
        struct Case {
            const char* name;
            int32_t field;
            void (*invalidate)(PaintedWorld&);
            bool blinks;
        };
        const Case cases[] = {
            {"depth", OverlayFieldDepth, [](PaintedWorld& w) { w.depthValid = 0; }, true},
            {"water speed", OverlayFieldWaterSpeed, [](PaintedWorld& w) { w.moving = 0; }, true},
            {"water temperature", OverlayFieldWaterTemperature, [](PaintedWorld& w) { w.temperatureValid = 0; },
             true},
            {"temperature 2", OverlayFieldTemperature2, [](PaintedWorld& w) { w.temperatureValid = 0; }, true},
            {"distance", OverlayFieldWaterDistance, [](PaintedWorld& w) { w.depthValid = 0; w.moving = 0; }, false},
            {"voltage", OverlayFieldVoltage,
             [](PaintedWorld& w) {
                 w.depthValid = 0;
                 w.temperatureValid = 0;
             },
             false},
        };
        for (const Case& c : cases) {
            SCOPED_TRACE(c.name);
            // The field between two lines of a field that stays valid.
            const int32_t other = c.field == OverlayFieldVoltage ? OverlayFieldWaterDistance : OverlayFieldVoltage;
            // Both neighbours are drawn small, and the tested field is drawn medium between them.
            const OverlayDataList list = ListOf({{other, 0}, {c.field, OverlaySizeMedium}, {other, 0}});
            PaintedWorld world;
            SetWorld(world);
            OverlayDataPainter valid = MakePainter(harness, 20, 30);
            const GreyImage shown = Draw(harness, list, valid);
            // The invalidation is applied only after the valid picture has been captured, so that
            // picture is the reference for both blink phases.
            c.invalidate(world);
            for (uint8_t blink : {1, 0}) {
                SCOPED_TRACE(blink ? "blink on" : "blink off");
                world.blink = blink;
                SetWorld(world);
                OverlayDataPainter painter = MakePainter(harness, 20, 30);
                const GreyImage image = Draw(harness, list, painter);
                EXPECT_EQ(painter.y, valid.y) << "every line keeps its place";
                const PixelBox changed = ChangedBox(shown, image);
                // In the on phase, and always for fields with no valid flag, the picture must
                // match the valid one exactly.
                if (blink || !c.blinks) {
                    EXPECT_TRUE(changed.Empty()) << changed;
                    continue;
                }
                // Blank: its rows hold nothing, and the rows of the other two lines are as before.
                const int first = 30 + AscentOf(19) + 6;
                const int second = first + AscentOf(21) + 6;
                EXPECT_FALSE(changed.Empty());
                EXPECT_GE(changed.top, first - 2);
                EXPECT_LE(changed.bottom, second);
                for (int y = first; y < second - 3; ++y)
                    for (int x = 0; x < image.width; ++x) ASSERT_EQ(image.levels[y * image.width + x], Untouched);
            }
        }
    }));
}

// The second-depth flag draws channel 1's depth in the Depth field.
TEST(OverlayDataPainter, TheSecondDepthFlagDrawsChannelOne)
{
    ASSERT_TRUE(RunScreenScript([](ScreenHarness& harness) {
        PaintedWorld world;
        // Channel 0 is drawn at 31, the same as depthB's default, to give the reference picture.
        world.depth = 31.0f;
        SetWorld(world);
        OverlayDataPainter channel0 = MakePainter(harness, 10, 10);
        const GreyImage expected = Draw(harness, ListOf({LargeDepth}), channel0);
        // Channel 0 is then made 80 and invalid in the blink's off phase, so the image can only
        // match if the painter reads channel 1.
        world.depth = 80.0f;
        world.depthValid = 0;
        world.blink = 0;
        SetWorld(world);
        OverlayDataPainter second = MakePainter(harness, 10, 10);
        second.secondDepth = 1;
        EXPECT_EQ(CountDifferences(Draw(harness, ListOf({LargeDepth}), second), expected), 0);
    }));
}

// The list stops after the first line that leaves y at 320 or more.
TEST(OverlayDataPainter, TheListStopsBelowTheDisplay)
{
    ASSERT_TRUE(RunScreenScript([](ScreenHarness& harness) {
        SetWorld(PaintedWorld());
        // The height of one large Depth line.
        const int line = AscentOf(23) + 6;
        for (int top : {0, 7, 320 - line, 319, 320, 400}) {
            SCOPED_TRACE(top);
            OverlayDataPainter painter = MakePainter(harness, 10, top);
            // 40 items are more than fit, so the stop decides how many lines are drawn.
            DrawOverlayDataList(ListOf(Items(40, LargeDepth)), painter);
            // The number of lines is the room left divided by the line height, rounded up, and one
            // line when top is already 320 or more: top 319 draws 1 line, and top 320 - line also
            // draws exactly 1.
            const int lines = top >= 320 ? 1 : (320 - top + line - 1) / line;
            EXPECT_EQ(painter.y, top + lines * line);
        }
        // Upward lines never pass the bottom: all of them are drawn.
        OverlayDataPainter up = MakePainter(harness, 10, 310);
        // Upward lines move y away from the bottom, so all 5 are drawn even when y goes below 0.
        up.upward = 1;
        DrawOverlayDataList(ListOf(Items(5, LargeDepth)), up);
        EXPECT_EQ(up.y, 310 - 5 * line);
    }));
}

}  // namespace
