// The Sonar Features page driven through its events on the screen harness: the dependency rules
// of the four chart boxes, what opening stores, the chart modes and their schemes, the channel
// edits with and without the second-frequency selector, the range record kept fresh, the bars of
// the active chart, and every text fitting its control in every language.
#include <algorithm>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "runtime/RecordStream.h"
#include "screens/frmSonarFeatures.h"
#include "services/DataStorage.h"
#include "sonar/SonarApi.h"
#include "sonar/SonarEngine.h"
#include "sonar/SonarEngineState.h"
#include "tests/screens/SetupScreenFixture.h"

namespace {

using Features = frmSonarFeatures;
using FeaturesRef = CountedRef<frmSonarFeatures, DestroyScreen>;

constexpr int CommandReloadSettings = 13;
constexpr ViewKey FeaturesKey{ViewTypeSetting, ViewKeyMiddle, 1001};

// The records the page reads, stored before it opens.
struct Records {
    // The defaults give a consistent starting state: automatic features, automatic range and both
    // fish boxes on, with scheme 0.
    bool automaticChartFeatures = true;
    bool secondFrequency = false;
    bool fishId = true;
    bool fishDepths = true;
    bool autoRange = true;
    SonarChannelSettings first;
    SonarChannelSettings second;
    int32_t scheme = 0;
    // Store gives the palette id 0 when true and -1 otherwise. Together with regionsPalette, this
    // decides whether the User Defined item is in the chart mode list.
    bool userPalette = false;
    // Store gives the first palette of the set id 3 when true and -1 otherwise; this decides
    // whether the User Defined Regions item is listed.
    bool regionsPalette = false;
    // The overlay options are saved under this slot, and the slot is published as the active
    // chart.
    int16_t chartSlot = 0;
    ChartOverlayOptions overlay;
};

// Every record the page reads is written, so a case never sees what the previous case left. The
// range record is built fresh, with only its automatic flag taken from records.
void Store(const Records& records)
{
    SonarFeatureFlags flags;
    flags.automaticChartFeatures = records.automaticChartFeatures;
    flags.secondFrequency = records.secondFrequency;
    flags.fishId = records.fishId;
    flags.fishDepths = records.fishDepths;
    SonarSetFeatureFlags(flags);
    SonarRangeRecord range;
    range.autoRange = records.autoRange;
    SonarSetRange(range);
    SonarSetChannelSettings(records.first);
    SonarSetChannel2Settings(records.second);
    SonarSetColourScheme(records.scheme);
    SonarPalette palette;
    palette.id = records.userPalette ? 0 : -1;
    SonarSetPalette(palette);
    SonarPaletteSet set;
    set.palettes[0].id = records.regionsPalette ? 3 : -1;
    SonarSetPaletteSet(set);
    // Writes only the options of records.chartSlot; other slots keep whatever they held.
    SaveChartOverlayOptions(MailboxAddress(0, 0), records.chartSlot, records.overlay);
    PublishChartSlot(records.chartSlot);
}

FeaturesRef Open(ScreenHarness& harness, int32_t language = LanguageEnglish)
{
    return OpenScreen<frmSonarFeatures>(harness, FeaturesKey, language);
}

int Reloads(const std::vector<GroupManagerCall>& calls)
{
    return static_cast<int>(std::count_if(calls.begin(), calls.end(), [](const GroupManagerCall& call) {
        return call.command == CommandReloadSettings;
    }));
}

// A record that cannot be read yields an empty vector, which Rewritten counts as rewritten.
std::vector<uint8_t> StoredBytes(int key, int subIndex = 0)
{
    RecordStream stream;
    if (DataStorageReadRecord(key, subIndex, stream) != DataStorageDone) return {};
    return std::vector<uint8_t>(stream.Data(), stream.Data() + stream.Length());
}

// A record is marked with one byte past its fields: the getters read it as whole and leave it,
// and any store of the record writes it without the mark.
constexpr uint8_t Mark = 0xA5;

void MarkRecord(int key)
{
    std::vector<uint8_t> bytes = StoredBytes(key);
    bytes.push_back(Mark);
    RecordStream marked;
    marked.Load(bytes.data(), static_cast<int>(bytes.size()));
    // ASSERT_EQ in a void helper ends only the helper; the test goes on with the record unmarked.
    ASSERT_EQ(DataStorageWriteRecord(key, 0, marked), DataStorageDone);
}

bool Rewritten(int key)
{
    const std::vector<uint8_t> bytes = StoredBytes(key);
    return bytes.empty() || bytes.back() != Mark;
}

// Both casts are unchecked: the slot must hold that kind of control.
CheckBox& Box(Screen& screen, int slot) { return *static_cast<CheckBox*>(screen.ControlAt(slot)); }
DropDownList& List(Screen& screen, int slot) { return *static_cast<DropDownList*>(screen.ControlAt(slot)); }

// ENTER on a focused check box flips it; the tests expect this to store and reload at once.
void Toggle(Screen& screen, int slot)
{
    FocusOn(screen, slot);
    Press(screen, ScreenEventEnterPress);
}

// Opens the list in slot, moves its selection to index with the arrows and closes it again.
void Choose(Screen& screen, int slot, int index)
{
    FocusOn(screen, slot);
    Press(screen, ScreenEventEnterPress);
    // The reference is taken after ENTER opens the list. Each arrow press moves the selection one
    // step, and the tests count one reload for each step.
    DropDownList& list = List(screen, slot);
    while (list.GetIndex() < index) Press(screen, ScreenEventDownPress);
    while (list.GetIndex() > index) Press(screen, ScreenEventUpPress);
    Press(screen, ScreenEventEnterPress);
}

SonarFeatureFlags StoredFlags()
{
    SonarFeatureFlags flags;
    SonarGetFeatureFlags(flags);
    return flags;
}

SonarRangeRecord StoredRange()
{
    SonarRangeRecord range;
    SonarGetRange(range);
    return range;
}

// manual is the inverse of the stored automaticChartFeatures flag, as StoredBoxes and
// RecordsShowing both apply it.
struct ChartBoxes {
    bool manual;
    bool autoRange;
    bool fishSymbols;
    bool fishDepths;

    bool operator==(const ChartBoxes&) const = default;
};

std::ostream& operator<<(std::ostream& out, const ChartBoxes& b)
{
    return out << "manual " << b.manual << " range " << b.autoRange << " symbols " << b.fishSymbols << " depths "
               << b.fishDepths;
}

ChartBoxes Shown(Screen& screen)
{
    return {Box(screen, Features::SlotManualMode).ticked != 0, Box(screen, Features::SlotAutoDepthRange).ticked != 0,
            Box(screen, Features::SlotFishSymbols).ticked != 0, Box(screen, Features::SlotFishDepths).ticked != 0};
}

// autoRange comes from the range record and the other three from the feature flags, so the result
// compares directly with Shown.
ChartBoxes StoredBoxes()
{
    const SonarFeatureFlags flags = StoredFlags();
    return {!flags.automaticChartFeatures, StoredRange().autoRange, flags.fishId, flags.fishDepths};
}

// The inverse of StoredBoxes; every other record keeps the defaults of Records.
Records RecordsShowing(const ChartBoxes& boxes)
{
    Records records;
    records.automaticChartFeatures = !boxes.manual;
    records.autoRange = boxes.autoRange;
    records.fishId = boxes.fishSymbols;
    records.fishDepths = boxes.fishDepths;
    return records;
}

TEST(SonarFeatures, TheChartBoxesKeepFishIdentificationWithTheAutomaticFeatures)
{
    struct Case {
        const char* name;
        ChartBoxes start;
        int changed;
        ChartBoxes after;
        bool flagsStored;
        bool rangeStored;
        bool channelStored;
    };
    // The four box states that are consistent, and from which the cases start.
    constexpr ChartBoxes Manual{true, false, false, false};
    constexpr ChartBoxes Automatic{false, true, false, false};
    constexpr ChartBoxes Fish{false, true, true, true};
    constexpr ChartBoxes AllOff{false, false, false, false};
    // From the cases: manual mode excludes the other three boxes, fish symbols need the automatic
    // range, and fish depths need fish symbols. Ticking a box brings its conditions on and
    // unticking one takes its dependants off. The three booleans name the records a toggle
    // rewrites; only manual mode on rewrites the channel record.
    const Case cases[] = {
        {"manual mode on switches all three off", Fish, Features::SlotManualMode, Manual, true, true, true},
        {"manual mode off turns only the features on", Manual, Features::SlotManualMode, AllOff, true, false, false},
        {"auto range on clears manual mode", Manual, Features::SlotAutoDepthRange, Automatic, true, true, false},
        {"auto range off takes the fish boxes along", Fish, Features::SlotAutoDepthRange, AllOff, true, true, false},
        {"auto range off without fish stores the range only", Automatic, Features::SlotAutoDepthRange, AllOff, false,
         true, false},
        {"fish depths on from manual turns everything on", Manual, Features::SlotFishDepths, Fish, true, true, false},
        {"fish symbols on from manual", Manual, Features::SlotFishSymbols, {false, true, true, false}, true, true,
         false},
        {"fish symbols on with the range automatic", Automatic, Features::SlotFishSymbols, {false, true, true, false},
         true, false, false},
        {"fish symbols off takes fish depths along", Fish, Features::SlotFishSymbols, Automatic, true, false, false},
        {"fish depths off alone", Fish, Features::SlotFishDepths, {false, true, true, false}, true, false, false},
    };
    ASSERT_TRUE(RunScreenScript([&](ScreenHarness& harness) {
        for (const Case& c : cases) {
            SCOPED_TRACE(c.name);
            Store(RecordsShowing(c.start));
            FeaturesRef screen = Open(harness);
            ASSERT_EQ(Shown(*screen), c.start);
            // The marks are laid after opening because opening itself rewrites the feature flags;
            // laid before, every case would see that record rewritten.
            for (int key : {SonarFeatureFlagsKey, SonarRangeRecordKey, SonarChannelSettingsKey}) MarkRecord(key);
            harness.TakeCalls();

            Toggle(*screen, c.changed);
            EXPECT_EQ(Shown(*screen), c.after);
            EXPECT_EQ(Rewritten(SonarFeatureFlagsKey), c.flagsStored);
            EXPECT_EQ(Rewritten(SonarRangeRecordKey), c.rangeStored);
            EXPECT_EQ(Rewritten(SonarChannelSettingsKey), c.channelStored);
            EXPECT_EQ(StoredBoxes(), c.after);
            // A toggle sends exactly one reload, however many records it writes.
            EXPECT_EQ(Reloads(harness.TakeCalls()), 1);
        }
    }));
}

TEST(SonarFeatures, OpeningStoresTheFlagsOnceAndMendsFishDepthsWithoutTheirConditions)
{
    ASSERT_TRUE(RunScreenScript([](ScreenHarness& harness) {
        // Consistent records: opening writes the feature flags as they are, and nothing else.
        Store(RecordsShowing({false, true, true, true}));
        for (int key : {SonarFeatureFlagsKey, SonarRangeRecordKey, SonarChannelSettingsKey}) MarkRecord(key);
        harness.TakeCalls();
        FeaturesRef screen = Open(harness);
        EXPECT_TRUE(Rewritten(SonarFeatureFlagsKey));
        EXPECT_FALSE(Rewritten(SonarRangeRecordKey));
        EXPECT_FALSE(Rewritten(SonarChannelSettingsKey));
        EXPECT_EQ(StoredBoxes(), (ChartBoxes{false, true, true, true}));
        EXPECT_EQ(Reloads(harness.TakeCalls()), 1);
        // Drops this screen before the next one opens.
        screen.Release();

        // Fish depths stored on without fish symbols, the automatic range or the automatic
        // features: the page opens with all of them on and stored so.
        Store(RecordsShowing({true, false, false, true}));
        // Only the range record is marked, because the flags are always rewritten on opening; its
        // rewrite shows the mend stores the automatic range too.
        MarkRecord(SonarRangeRecordKey);
        screen = Open(harness);
        EXPECT_EQ(Shown(*screen), (ChartBoxes{false, true, true, true}));
        EXPECT_EQ(StoredBoxes(), (ChartBoxes{false, true, true, true}));
        EXPECT_TRUE(Rewritten(SonarRangeRecordKey));
    }));
}

TEST(SonarFeatures, ChartModesStoreTheirSchemes)
{
    struct Case {
        bool userPalette;
        bool regionsPalette;
        int items;
        int position;
        int32_t scheme;
        const char* item;
    };
    // The list holds four items, plus one for each user palette present; a lone user item sits at
    // position 4. Positions 0 to 3 store schemes 0, 1, 6 and 2; User Defined stores 5 and User
    // Defined Regions stores 7.
    const Case cases[] = {
        {false, false, 4, 0, 0, "Grayscale"},
        {false, false, 4, 1, 1, "Reverse Grayscale"},
        {false, false, 4, 2, 6, "Bottom Black"},
        {false, false, 4, 3, 2, "Shoalglow"},
        {true, true, 6, 4, 5, "User Defined"},
        {true, true, 6, 5, 7, "User Defined Regions"},
        {false, true, 5, 4, 7, "User Defined Regions"},
        {true, false, 5, 4, 5, "User Defined"},
    };
    ASSERT_TRUE(RunScreenScript([&](ScreenHarness& harness) {
        for (const Case& c : cases) {
            SCOPED_TRACE(c.item + std::string(" at ") + std::to_string(c.position));
            Records records;
            records.userPalette = c.userPalette;
            records.regionsPalette = c.regionsPalette;
            Store(records);
            FeaturesRef screen = Open(harness);
            DropDownList& list = List(*screen, Features::SlotChartMode);
            EXPECT_EQ(list.list.itemCount, c.items);
            harness.TakeCalls();

            // Scheme 0 opens the list at index 0. Reaching position 4 therefore takes four DOWN
            // presses, each applied, and closing adds one more reload: five in all.
            Choose(*screen, Features::SlotChartMode, c.position);
            ASSERT_EQ(list.GetIndex(), c.position);
            // The caption is checked as well as the index, so a list built in another order fails
            // here.
            EXPECT_TRUE(list.GetSelectedItem()->caption.Equals(TextString::FromCString(c.item)));
            int32_t stored = -1;
            SonarGetColourScheme(stored);
            EXPECT_EQ(stored, c.scheme);
            // One reload for every step of the browse and one for closing the list.
            EXPECT_EQ(Reloads(harness.TakeCalls()), c.position + 1);
        }
    }));
}

// A stored scheme selects the item that names it, a user scheme even when its palette is not in
// use, and an unknown one the first; opening and closing the list stores nothing, and moving away
// and back stores the scheme of the item chosen.
TEST(SonarFeatures, AStoredSchemeSelectsItsPositionAndOnlyAChoiceStoresOne)
{
    struct Case {
        bool userPalette;
        bool regionsPalette;
        int32_t scheme;
        int position;
    };
    // Schemes 3, 4, 8, 42 and -1 name no item and select position 0. A stored 5 or 7 adds its user
    // item even without its palette, in the usual order: {true, false, 7, 5} puts Regions after
    // User Defined.
    const Case cases[] = {
        {false, false, 0, 0}, {false, false, 1, 1}, {false, false, 6, 2}, {false, false, 2, 3},
        {false, false, 3, 0}, {false, false, 4, 0}, {true, true, 5, 4},   {true, true, 7, 5},
        {false, true, 7, 4},  {false, false, 42, 0}, {false, false, -1, 0}, {true, true, 8, 0},
        {false, false, 5, 4}, {false, false, 7, 4},  {true, false, 7, 5},   {false, true, 5, 4},
    };
    ASSERT_TRUE(RunScreenScript([&](ScreenHarness& harness) {
        for (const Case& c : cases) {
            SCOPED_TRACE("scheme " + std::to_string(c.scheme));
            Records records;
            records.scheme = c.scheme;
            records.userPalette = c.userPalette;
            records.regionsPalette = c.regionsPalette;
            Store(records);
            FeaturesRef screen = Open(harness);
            EXPECT_EQ(List(*screen, Features::SlotChartMode).GetIndex(), c.position);
            // Opening alone never changes the scheme, nor does opening and closing the list.
            int32_t stored = 0;
            // Opening does not store the scheme: an unknown one such as 42 is still stored as it
            // was, even though the list shows position 0.
            SonarGetColourScheme(stored);
            EXPECT_EQ(stored, c.scheme);
            Choose(*screen, Features::SlotChartMode, c.position);
            SonarGetColourScheme(stored);
            EXPECT_EQ(stored, c.scheme) << "the list opened and closed";

            Choose(*screen, Features::SlotChartMode, c.position == 0 ? 1 : 0);
            // Moving away and back stores the scheme of the chosen item. For a scheme shown at
            // position 0, such as 42, this stores 0, which is why the expected value is 0 there.
            Choose(*screen, Features::SlotChartMode, c.position);
            SonarGetColourScheme(stored);
            EXPECT_EQ(stored, c.position == 0 ? 0 : c.scheme) << "chosen again";
            harness.TakeCalls();
        }
    }));
}

struct Channel {
    int16_t shadeband;
    bool autoSensitivity;
    int32_t noiseRejection;
    int32_t surfaceClarity;

    bool operator==(const Channel&) const = default;
};

std::ostream& operator<<(std::ostream& out, const Channel& c)
{
    return out << "{" << c.shadeband << ", " << c.autoSensitivity << ", " << c.noiseRejection << ", "
               << c.surfaceClarity << "}";
}

// Fields outside Channel keep the record type's defaults.
SonarChannelSettings Settings(const Channel& c)
{
    SonarChannelSettings s;
    s.shadeband = c.shadeband;
    s.autoSensitivity = c.autoSensitivity;
    s.noiseRejection = c.noiseRejection;
    s.surfaceClarity = c.surfaceClarity;
    return s;
}

Channel StoredChannel(bool second)
{
    SonarChannelSettings s;
    if (second) {
        SonarGetChannel2Settings(s);
    } else {
        SonarGetChannelSettings(s);
    }
    return {s.shadeband, s.autoSensitivity, s.noiseRejection, s.surfaceClarity};
}

// The page shows the first frequency; with the selector set an edit changes only its own value
// in the second frequency's record and leaves the first frequency's alone.
TEST(SonarFeatures, ChannelEditsGoToTheSelectedFrequencyAndChangeOnlyTheirValue)
{
    // First and Second differ in every field, so an edit landing in the wrong record, or changing
    // another value, shows in the comparison.
    constexpr Channel First{20, true, 1, 0};
    constexpr Channel Second{35, true, 3, 2};
    enum class Edit { Clarity, Noise, AutoSensitivity };
    struct Case {
        const char* name;
        bool secondFrequency;
        Edit edit;
        int index;
        Channel first;
        Channel second;
    };
    // Each case gives the new index or toggle, then both records as expected afterwards. For
    // example, clarity index 3 on the first frequency turns {20, true, 1, 0} into {20, true, 1, 3}
    // and leaves Second whole.
    const Case cases[] = {
        {"clarity, first frequency", false, Edit::Clarity, 3, {20, true, 1, 3}, Second},
        {"noise, first frequency", false, Edit::Noise, 0, {20, true, 0, 0}, Second},
        {"sensitivity, first frequency", false, Edit::AutoSensitivity, 0, {20, false, 1, 0}, Second},
        {"clarity, second frequency", true, Edit::Clarity, 1, First, {35, true, 3, 1}},
        {"noise, second frequency", true, Edit::Noise, 2, First, {35, true, 2, 2}},
        {"sensitivity, second frequency", true, Edit::AutoSensitivity, 0, First, {35, false, 3, 2}},
    };
    ASSERT_TRUE(RunScreenScript([&](ScreenHarness& harness) {
        for (const Case& c : cases) {
            SCOPED_TRACE(c.name);
            Records records;
            records.secondFrequency = c.secondFrequency;
            records.first = Settings(First);
            records.second = Settings(Second);
            Store(records);
            FeaturesRef screen = Open(harness);
            // The page shows the first frequency's values even when the second-frequency selector
            // is set.
            EXPECT_EQ(List(*screen, Features::SlotSurfaceClarity).GetIndex(), First.surfaceClarity);
            EXPECT_EQ(List(*screen, Features::SlotNoiseRejection).GetIndex(), First.noiseRejection);
            EXPECT_EQ(Box(*screen, Features::SlotAutoSensitivity).ticked, 1);
            // A byte snapshot, so that with the selector set the first record must stay identical,
            // not merely equal in the four compared fields.
            const std::vector<uint8_t> firstBytes = StoredBytes(SonarChannelSettingsKey);
            harness.TakeCalls();

            switch (c.edit) {
            case Edit::Clarity:
                Choose(*screen, Features::SlotSurfaceClarity, c.index);
                break;
            case Edit::Noise:
                Choose(*screen, Features::SlotNoiseRejection, c.index);
                break;
            case Edit::AutoSensitivity:
                Toggle(*screen, Features::SlotAutoSensitivity);
                // Only the toggle's reload is counted here; the list edits send one reload per
                // step.
                EXPECT_EQ(Reloads(harness.TakeCalls()), 1);
                break;
            }
            EXPECT_EQ(StoredChannel(false), c.first);
            EXPECT_EQ(StoredChannel(true), c.second);
            if (c.secondFrequency) {
                EXPECT_EQ(StoredBytes(SonarChannelSettingsKey), firstBytes);
            }
        }
    }));
}

// A stored level the engine runs as off (outside 0..3) shows as "Off", and opening and closing
// its list leaves it off, in the record and in the engine.
TEST(SonarFeatures, ALevelTheEngineRunsAsOffShowsOffAndItsListKeepsItOff)
{
    ASSERT_TRUE(RunScreenScript([](ScreenHarness& harness) {
        Records records = RecordsShowing({false, true, true, false});
        // Both levels lie outside 0..3: noise rejection at -4 and surface clarity at 9.
        records.first = Settings({20, true, -4, 9});
        Store(records);
        FeaturesRef screen = Open(harness);
        for (int slot : {Features::SlotSurfaceClarity, Features::SlotNoiseRejection}) {
            SCOPED_TRACE(slot == Features::SlotSurfaceClarity ? "surface clarity" : "noise rejection");
            EXPECT_EQ(List(*screen, slot).GetIndex(), 0);
            FocusOn(*screen, slot);
            Press(*screen, ScreenEventEnterPress);
            // The first ENTER opens the list and the second closes it with the selection
            // unchanged.
            Press(*screen, ScreenEventEnterPress);
            EXPECT_EQ(screen->editMode, 0);
            // After each pass the record holds 0 for both levels in place of the stored -4 and 9.
            EXPECT_EQ(StoredChannel(false), (Channel{20, true, 0, 0}));
            const SonarEngineState& engine = SonarEngine::State();
            EXPECT_EQ(engine.channelSettings[0].surfaceClarity, 0);
            EXPECT_EQ(engine.channelSettings[0].noiseRejection, 0);
            // The engine's ping filter level follows the noise rejection value and is 0 as well.
            EXPECT_EQ(engine.pingFilter.Level(), 0);
        }
        harness.TakeCalls();
    }));
}

TEST(SonarFeatures, ManualModeStoresTheSecondFrequencyRecordAsItStands)
{
    ASSERT_TRUE(RunScreenScript([](ScreenHarness& harness) {
        Records records = RecordsShowing({false, true, true, true});
        records.secondFrequency = true;
        records.first = Settings({20, true, 1, 0});
        records.second = Settings({35, false, 3, 2});
        Store(records);
        FeaturesRef screen = Open(harness);
        // Manual mode on rewrites the channel record, yet with the selector set both frequencies
        // keep their values, including the second's autoSensitivity of false.
        Toggle(*screen, Features::SlotManualMode);
        EXPECT_EQ(StoredChannel(false), (Channel{20, true, 1, 0}));
        EXPECT_EQ(StoredChannel(true), (Channel{35, false, 3, 2}));
    }));
}

// The automatic range moves the stored start and end while the page is open; the page's store
// of the range record changes only the automatic flag.
TEST(SonarFeatures, StoringTheRangeKeepsWhatTheAutomaticRangeSetMeanwhile)
{
    ASSERT_TRUE(RunScreenScript([](ScreenHarness& harness) {
        Store(RecordsShowing({false, true, false, false}));
        FeaturesRef screen = Open(harness);
        // Stands in for the automatic range moving the stored start, end and chart speed after the
        // page opened.
        SonarRangeRecord moved = StoredRange();
        moved.rangeStart = 10.0f;
        moved.rangeEnd = 60.0f;
        moved.chartSpeed = 5;
        SonarSetRange(moved);

        // Switching the automatic range off must write only that flag over the record as it is
        // now. If the page wrote the copy it read on opening, 10, 60 and 5 would revert.
        Toggle(*screen, Features::SlotAutoDepthRange);
        const SonarRangeRecord stored = StoredRange();
        EXPECT_FALSE(stored.autoRange);
        EXPECT_EQ(stored.rangeStart, 10.0f);
        EXPECT_EQ(stored.rangeEnd, 60.0f);
        EXPECT_EQ(stored.chartSpeed, 5);
    }));
}

TEST(SonarFeatures, TheBarsAreTheActiveChartsOverlayFlags)
{
    ASSERT_TRUE(RunScreenScript([](ScreenHarness& harness) {
        Records records;
        records.chartSlot = 2;
        records.overlay.depthSize = 1;
        records.overlay.flags[ChartFlagZoomBar] = false;
        records.overlay.flags[ChartFlagZoneAlarmBar] = true;
        records.overlay.flags[ChartFlagWaterSpeed] = true;
        Store(records);
        const std::vector<uint8_t> slot0 = StoredBytes(ChartOverlayOptionsKey, 0);
        FeaturesRef screen = Open(harness);
        // The bar boxes show slot 2's flags, because that is the published chart.
        EXPECT_EQ(Box(*screen, Features::SlotZoomBar).ticked, 0);
        EXPECT_EQ(Box(*screen, Features::SlotZoneAlarmBar).ticked, 1);
        harness.TakeCalls();

        Toggle(*screen, Features::SlotZoomBar);
        Toggle(*screen, Features::SlotZoneAlarmBar);
        // Each bar toggle sends one reload of its own.
        EXPECT_EQ(Reloads(harness.TakeCalls()), 2);
        ChartOverlayOptions stored;
        LoadChartOverlayOptions(MailboxAddress(0, 0), 2, stored);
        ChartOverlayOptions expected = records.overlay;
        expected.flags[ChartFlagZoomBar] = true;
        expected.flags[ChartFlagZoneAlarmBar] = false;
        // The size and the flags not toggled, such as the water speed flag, must come back as they
        // were saved.
        EXPECT_EQ(stored.depthSize, expected.depthSize);
        for (int i = 0; i < ChartOverlayFlagCount; ++i) EXPECT_EQ(stored.flags[i], expected.flags[i]) << "flag " << i;
        EXPECT_EQ(StoredBytes(ChartOverlayOptionsKey, 0), slot0) << "another chart's options are left alone";
    }));
}

TEST(SonarFeatures, EveryTextFitsItsControlInEveryLanguage)
{
    ASSERT_TRUE(RunScreenScript([](ScreenHarness& harness) {
        Records records;
        // With both palettes present the chart mode list holds all six items, so every caption is
        // measured.
        records.userPalette = true;
        records.regionsPalette = true;
        Store(records);
        for (int language = 0; language < LanguageCount; ++language) {
            SCOPED_TRACE("language " + std::to_string(language));
            // The screen returned by Open is released at the end of this statement, so each
            // language's page closes before the next opens.
            ExpectTextsFit(*Open(harness, language));
        }
    }));
}

}  // namespace
