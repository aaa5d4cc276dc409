// The Audio server's built-in sounds and settings on the test thread before the kernel runs (the
// mutexes let it through), over the real record store: what BuildAlertSound builds for every
// alert and style and for ids and styles out of range, the shape of the three songs, the element
// lengths the buffers must hold, and record 3 as AudioGetSettings reads and repairs it and as
// AudioSetSettings spreads it.
#include "services/AudioServer.h"

#include <algorithm>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "services/EventGeneratorServer.h"
#include "services/ToneGenerator.h"
#include "tests/services/SoundDescription.h"
#include "tests/services/StoredRecords.h"

namespace {

// A null sequence shows as "no room", which no description can equal. In the expected strings,
// each T gives a frequency and a duration in ms, as SongNotes reads them.
std::string Built(int32_t alert, int32_t style)
{
    SoundSequenceRef sequence;
    BuildAlertSound(alert, style, sequence);
    return sequence ? DescribeSound(*sequence) : "no room";
}

// The tones of a song: frequency and duration.
struct Note {
    int hz;
    int ms;
};

// Builds style 2 and walks Next from nullptr until it returns null, keeping only tone elements;
// glides and loop marks are skipped.
std::vector<Note> SongNotes(int32_t alert)
{
    SoundSequenceRef sequence;
    BuildAlertSound(alert, 2, sequence);
    std::vector<Note> notes;
    for (const SoundElement* e = sequence->Next(nullptr); e != nullptr; e = sequence->Next(e)) {
        if (e->type != SoundTone) continue;
        // The type was checked on the line before, so the downcast matches the element.
        const auto& t = static_cast<const ToneElement&>(*e);
        notes.push_back({t.frequencyHz, t.durationMs});
    }
    return notes;
}

// The table covers styles 0 and 1 of alerts 0 to 7 and all three styles of alert 9. The loops
// after it cover style 2 of alerts 3 to 8, which must equal style 0, and alert 8, which must equal
// alert 7 in every style.
TEST(AlertSounds, EachAlertInEachStyle)
{
    struct Case {
        int32_t alert;
        int32_t style;
        std::string sound;
    } cases[] = {
        {0, 0, "[ T683/256 T256/256 ]-1"},
        {0, 1, "[ G683-256/1024 ]-1"},
        {1, 0, "[ T256/128 T323/128 T384/128 T512/128 T645/128 T767/128 T1024/128 T1290/128 T1534/128 ]-1"},
        {1, 1, "[ G256-1534/512 ]-1"},
        {2, 0,
         "[ T256/64 T192/64 T323/64 T256/64 T384/64 T323/64 T256/64 T323/64 T645/64 T767/64 T645/64 T574/64 "
         "T512/64 T384/64 T323/64 T287/64 ]-1"},
        {2, 1, "[ G512-645/256 G512-767/256 ]-1"},
        {3, 0, "T2048/100 T1933/100 T2048/100 T1825/100 T2048/100 T1722/100 T1534/100"},
        {3, 1, "G2048-1933/100 G1933-2048/100 G2048-1825/100 G1825-2048/100 G2048-1722/100 G1722-1534/100"},
        {4, 0, "T1024/100 T967/100 T1024/100 T912/100 T1024/100 T861/100 T767/100"},
        {4, 1, "G1024-967/100 G967-1024/100 G1024-912/100 G912-1024/100 G1024-861/100 G861-767/100"},
        {5, 0, "T512/100 T483/100 T512/100 T456/100 T512/100 T431/100 T384/100"},
        {5, 1, "G512-483/100 G483-512/100 G512-456/100 G456-512/100 G512-431/100 G431-384/100"},
        {6, 0, "T256/100 T242/100 T256/100 T228/100 T256/100 T215/100 T192/100"},
        {6, 1, "G256-242/100 G242-256/100 G256-228/100 G228-256/100 G256-215/100 G215-192/100"},
        {7, 0, "[ T1024/150 T967/150 ]-1"},
        {7, 1, "[ G1024-967/300 ]-1"},
        {9, 0, "T0/0"},
        {9, 1, "T0/0"},
        {9, 2, "T0/0"},
    };
    for (const Case& c : cases) EXPECT_EQ(Built(c.alert, c.style), c.sound) << c.alert << "/" << c.style;
    // The fish alarms and card warnings sing their beeps; the two card warnings sound alike.
    for (int32_t alert = 3; alert <= 8; ++alert) EXPECT_EQ(Built(alert, 2), Built(alert, 0)) << alert;
    for (int32_t style = 0; style < AlarmStyleCount; ++style) EXPECT_EQ(Built(8, style), Built(7, style)) << style;
}

// An alert out of range falls back to 0 with its style kept; a style out of range falls back to 0
// with the alert kept. For example, {3, 5} builds as {3, 0}, and {2, 3} shows that 3 is already
// past the last style.
TEST(AlertSounds, AlertsAndStylesOutOfRangeCountAsZero)
{
    struct Case {
        int32_t alert;
        int32_t style;
        int32_t counted;
        int32_t countedStyle;
    } cases[] = {{12, 0, 0, 0}, {12, 2, 0, 2}, {-1, 1, 0, 1}, {10, 1, 0, 1}, {3, 5, 3, 0}, {3, -1, 3, 0}, {2, 3, 2, 0}};
    for (const Case& c : cases) {
        EXPECT_EQ(Built(c.alert, c.style), Built(c.counted, c.countedStyle)) << c.alert << "/" << c.style;
        // Comparing table pointers shows that the fallback picks the very same table, not just an
        // equal sound.
        EXPECT_EQ(AlertSoundTable(c.alert, c.style), AlertSoundTable(c.counted, c.countedStyle));
    }
}

TEST(AlertSounds, TheSongsAreOneEndlessLoopOfTheirNotes)
{
    struct Case {
        int32_t alert;
        int notes;
        int roundMs;
        Note first;
        Note last;
    } cases[] = {
        {0, 59, 26358, {384, 256}, {0, 1536}},
        {1, 178, 26624, {431, 128}, {0, 2048}},
        {2, 65, 16512, {323, 256}, {0, 256}},
    };
    for (const Case& c : cases) {
        const std::string sound = Built(c.alert, 2);
        // Checking both ends of the description shows the whole song sits inside one loop.
        EXPECT_EQ(sound.substr(0, 2), "[ ") << c.alert;
        EXPECT_EQ(sound.substr(sound.size() - 4), " ]-1") << c.alert;
        const std::vector<Note> notes = SongNotes(c.alert);
        // ASSERT stops the case on a wrong count before front() and back() are taken. Each song's
        // last note is at 0 Hz, for example 1536 ms for alert 0.
        ASSERT_EQ(static_cast<int>(notes.size()), c.notes) << c.alert;
        int total = 0;
        for (const Note& note : notes) total += note.ms;
        EXPECT_EQ(total, c.roundMs) << c.alert;
        EXPECT_EQ(notes.front().hz, c.first.hz);
        EXPECT_EQ(notes.front().ms, c.first.ms);
        EXPECT_EQ(notes.back().hz, c.last.hz);
        EXPECT_EQ(notes.back().ms, c.last.ms);
    }
}

// The longest element of all is the deep alarm song's 4,352 ms note: it fits a buffer.
TEST(AlertSounds, EveryBuiltInElementFitsOneBuffer)
{
    int longest = 0;
    for (int32_t alert = 0; alert < AlertSoundCount; ++alert) {
        for (int32_t style = 0; style < AlarmStyleCount; ++style) {
            for (const SoundTableRow* row = AlertSoundTable(alert, style); row->type != SoundEnd; ++row) {
                // values[2] is taken as the duration in ms, since only tone and glide rows are
                // counted.
                if (row->type == SoundTone || row->type == SoundGlide) longest = std::max<int>(longest, row->values[2]);
            }
        }
    }
    EXPECT_EQ(longest, 4352);
    // Rounding up counts a partial block as a whole one, so the check is whether 4352 ms, in whole
    // blocks of ToneBlockMs, stays within ToneElementBlockLimit.
    EXPECT_LE((longest + ToneBlockMs - 1) / ToneBlockMs, ToneElementBlockLimit);
}

// --- Record 3 -----------------------------------------------------------------------------------

std::string Text(const AudioSettings& s)
{
    // Gives key sounds, alarm sounds, volume and style, separated by spaces, as the expected
    // strings are written.
    return std::to_string(s.keySounds) + " " + std::to_string(s.alarmSounds) + " " + std::to_string(s.volume) + " " +
           std::to_string(s.alarmStyle);
}

// The record is key sounds, alarm sounds, a two-byte little-endian volume (0x00, 0x04 is 1024) and
// a two-byte style. It is read as far as its bytes go, with the defaults 1 1 1024 0 for the rest;
// a short record is rewritten whole. For example, {0, 1} reads as 0 1 1024 0 and is stored back as
// six bytes. A single style byte counts as missing, and a longer record is kept as it is.
TEST(AudioSettingsRecord, ReadAsFarAsItGoesAndRepaired)
{
    struct Case {
        const char* name;
        bool present;
        RecordBytes stored;
        std::string read;
        RecordBytes after;
    } cases[] = {
        {"missing", false, {}, "1 1 1024 0", {1, 1, 0x00, 0x04, 0, 0}},
        {"empty", true, {}, "1 1 1024 0", {1, 1, 0x00, 0x04, 0, 0}},
        {"two bytes", true, {0, 1}, "0 1 1024 0", {0, 1, 0x00, 0x04, 0, 0}},
        {"cut in the style", true, {0, 0, 0x00, 0x02, 2}, "0 0 512 0", {0, 0, 0x00, 0x02, 0, 0}},
        {"whole", true, {0, 1, 0x00, 0x02, 2, 0}, "0 1 512 2", {0, 1, 0x00, 0x02, 2, 0}},
        {"longer than the record", true, {1, 0, 0x00, 0x01, 1, 0, 9, 9}, "1 0 256 1", {1, 0, 0x00, 0x01, 1, 0, 9, 9}},
    };
    for (const Case& c : cases) {
        // Each case starts from no record 3, so a case only sees the bytes it stores.
        DataStorageDeleteRecord(AudioSettingsKey);
        if (c.present) Store(AudioSettingsKey, c.stored);
        AudioSettings settings;
        // A volume of 7 shows up in the result if the read left the field unset.
        settings.volume = 7;
        AudioGetSettings(settings);
        EXPECT_EQ(Text(settings), c.read) << c.name;
        EXPECT_EQ(Stored(AudioSettingsKey), c.after) << c.name;
    }
}

TEST(AudioSettingsRecord, SettingStoresAndSpreadsThem)
{
    // Static, so the captureless lambda can reach it.
    static std::vector<std::string> sent;
    AudioServerLinks links;
    links.sendGroupManagerSettings = [](const AudioSettings& s) { sent.push_back(Text(s)); };
    SetAudioServerLinks(links);
    ToneGenerator& generator = ToneGenerator::Instance();
    const AudioSettings settings{0, 1, 512, 2};
    // One set stores the six bytes, sends the settings once through the group manager link, copies
    // them to the event generator server, and sets the generator's volume and peak both to 512.
    AudioSetSettings(settings);
    EXPECT_EQ(Stored(AudioSettingsKey), (RecordBytes{0, 1, 0x00, 0x02, 2, 0}));
    EXPECT_EQ(sent, std::vector<std::string>{"0 1 512 2"});
    EXPECT_EQ(Text(EventGeneratorServer::Instance().audioSettings), "0 1 512 2");
    EXPECT_EQ(generator.volume, 512);
    EXPECT_EQ(generator.peak, 512);
    AudioSettings read;
    // Reading back gives exactly what was set, because the stored record is whole.
    AudioGetSettings(read);
    EXPECT_EQ(Text(read), "0 1 512 2");
}

}  // namespace
