/*
 * Holds the alert sound tables, indexed by alert and alarm style, and turns a table into a
 * SoundSequence by walking its rows to End. The audio entries run on the caller's task. Play and
 * Stop forward to the ToneGenerator singleton, and the settings go to and from record 3 through
 * the stream pair below. AudioSetSettings stores the record and then pushes the settings to the
 * GroupManager link, the EventGenerator's copy and the tone generator's volume, in that order.
 * AudioServerStart starts the audio thread and registers the server with an empty mailbox address.
 */
#include "services/AudioServer.h"

#include "kernel/ComponentRegistry.h"
#include "kernel/ServerId.h"
#include "services/EventGeneratorServer.h"
#include "services/StoredRecord.h"
#include "services/ToneGenerator.h"

namespace {

// Replaced whole by SetAudioServerLinks. An empty sendGroupManagerSettings is skipped by
// AudioSetSettings.
AudioServerLinks links;

// A row keeps four values: from-frequency, to-frequency, length in milliseconds and repeat count.
// BuildSoundFromTable reads only the positions its row type needs. A tone leaves the to-frequency
// at 0, and a frequency of 0 is a rest, as in the songs.
constexpr SoundTableRow Tone(int16_t hz, int16_t ms) { return {SoundTone, {hz, 0, ms, 0}}; }
constexpr SoundTableRow Glide(int16_t fromHz, int16_t toHz, int16_t ms) { return {SoundGlide, {fromHz, toHz, ms, 0}}; }
constexpr SoundTableRow LoopStart() { return {SoundLoopStart, {0, 0, 0, 0}}; }
// The repeat count sits in the fourth value, the only one LoopEndElement receives.
constexpr SoundTableRow LoopEnd(int16_t repeat) { return {SoundLoopEnd, {0, 0, 0, repeat}}; }
// The table walk stops only at this row, so every table must end with End().
constexpr SoundTableRow End() { return {SoundEnd, {0, 0, 0, 0}}; }

// Alert 0, the deep alarm.
const SoundTableRow DeepAlarmBeeps[] = {LoopStart(), Tone(683, 256), Tone(256, 256), LoopEnd(RepeatForEver), End()};
// One glide per pass, over the same two frequencies and the same 512 ms total as the beeps,
// falling for 1024 ms.
const SoundTableRow DeepAlarmEffect[] = {LoopStart(), Glide(683, 256, 1024), LoopEnd(RepeatForEver), End()};

// Alert 1, the shallow alarm.
const SoundTableRow ShallowAlarmBeeps[] = {
    LoopStart(),
    Tone(256, 128), Tone(323, 128), Tone(384, 128), Tone(512, 128), Tone(645, 128),
    Tone(767, 128), Tone(1024, 128), Tone(1290, 128), Tone(1534, 128),
    LoopEnd(RepeatForEver),
    End(),
};
// A single rising glide covering the span of the nine beep frequencies.
const SoundTableRow ShallowAlarmEffect[] = {LoopStart(), Glide(256, 1534, 512), LoopEnd(RepeatForEver), End()};

// Alert 2, the zone alarm.
const SoundTableRow ZoneAlarmBeeps[] = {
    LoopStart(),
    Tone(256, 64), Tone(192, 64), Tone(323, 64), Tone(256, 64), Tone(384, 64), Tone(323, 64),
    Tone(256, 64), Tone(323, 64), Tone(645, 64), Tone(767, 64), Tone(645, 64), Tone(574, 64),
    Tone(512, 64), Tone(384, 64), Tone(323, 64), Tone(287, 64),
    LoopEnd(RepeatForEver),
    End(),
};
// Two 256 ms glides per pass, both starting at 512 Hz.
const SoundTableRow ZoneAlarmEffect[] = {
    LoopStart(), Glide(512, 645, 256), Glide(512, 767, 256), LoopEnd(RepeatForEver), End(),
};

// Alerts 3 to 6, the fish alarms by size class: seven tones of 100 ms, or six glides of 100 ms over
// consecutive pairs of the same frequencies.
const SoundTableRow FishFirstClassBeeps[] = {
    Tone(2048, 100), Tone(1933, 100), Tone(2048, 100), Tone(1825, 100),
    Tone(2048, 100), Tone(1722, 100), Tone(1534, 100), End(),
};
// Each glide runs from one beep's frequency to the next, so the seven tones become six glides and
// the total time drops from 700 to 600 ms.
const SoundTableRow FishFirstClassEffect[] = {
    Glide(2048, 1933, 100), Glide(1933, 2048, 100), Glide(2048, 1825, 100),
    Glide(1825, 2048, 100), Glide(2048, 1722, 100), Glide(1722, 1534, 100), End(),
};
// Each fish class is the class before it at half the frequencies, rounded: 2048 to 1024 to 512 to
// 256 and 1933 to 967 to 483 to 242.
const SoundTableRow FishSecondClassBeeps[] = {
    Tone(1024, 100), Tone(967, 100), Tone(1024, 100), Tone(912, 100),
    Tone(1024, 100), Tone(861, 100), Tone(767, 100), End(),
};
const SoundTableRow FishSecondClassEffect[] = {
    Glide(1024, 967, 100), Glide(967, 1024, 100), Glide(1024, 912, 100),
    Glide(912, 1024, 100), Glide(1024, 861, 100), Glide(861, 767, 100), End(),
};
const SoundTableRow FishThirdClassBeeps[] = {
    Tone(512, 100), Tone(483, 100), Tone(512, 100), Tone(456, 100),
    Tone(512, 100), Tone(431, 100), Tone(384, 100), End(),
};
const SoundTableRow FishThirdClassEffect[] = {
    Glide(512, 483, 100), Glide(483, 512, 100), Glide(512, 456, 100),
    Glide(456, 512, 100), Glide(512, 431, 100), Glide(431, 384, 100), End(),
};
const SoundTableRow FishFourthClassBeeps[] = {
    Tone(256, 100), Tone(242, 100), Tone(256, 100), Tone(228, 100),
    Tone(256, 100), Tone(215, 100), Tone(192, 100), End(),
};
const SoundTableRow FishFourthClassEffect[] = {
    Glide(256, 242, 100), Glide(242, 256, 100), Glide(256, 228, 100),
    Glide(228, 256, 100), Glide(256, 215, 100), Glide(215, 192, 100), End(),
};

// Alerts 7 and 8, the card warnings.
const SoundTableRow CardWarningBeeps[] = {LoopStart(), Tone(1024, 150), Tone(967, 150), LoopEnd(RepeatForEver), End()};
// One 300 ms glide covers the same time as the two 150 ms beeps.
const SoundTableRow CardWarningEffect[] = {LoopStart(), Glide(1024, 967, 300), LoopEnd(RepeatForEver), End()};

// Alert 9, demo mode: one silent tone of no length.
const SoundTableRow DemoModeSound[] = {Tone(0, 0), End()};

// The songs, each one loop that repeats for ever.
const SoundTableRow DeepAlarmSong[] = {
    LoopStart(),
    Tone(384, 256), Tone(384, 256), Tone(384, 128), Tone(323, 3456), Tone(0, 128), Tone(342, 384), Tone(342, 128),
    Tone(342, 256), Tone(287, 4224), Tone(0, 384), Tone(384, 256), Tone(384, 128), Tone(384, 256), Tone(323, 128),
    Tone(406, 128), Tone(406, 256), Tone(406, 170), Tone(384, 170), Tone(609, 170), Tone(609, 256), Tone(609, 128),
    Tone(512, 512), Tone(384, 256), Tone(384, 128), Tone(384, 128), Tone(287, 256), Tone(406, 170), Tone(406, 170),
    Tone(406, 170), Tone(384, 170), Tone(683, 170), Tone(683, 170), Tone(683, 256), Tone(574, 896), Tone(767, 256),
    Tone(767, 256), Tone(683, 128), Tone(609, 128), Tone(304, 256), Tone(304, 170), Tone(342, 170), Tone(574, 170),
    Tone(767, 170), Tone(767, 170), Tone(683, 170), Tone(609, 256), Tone(304, 128), Tone(304, 256), Tone(342, 128),
    Tone(574, 256), Tone(767, 128), Tone(767, 128), Tone(683, 256), Tone(609, 512), Tone(0, 384), Tone(512, 640),
    Tone(0, 256), Tone(767, 4352), Tone(0, 1536),
    LoopEnd(RepeatForEver),
    End(),
};

// Every note is 128 ms except the closing 2048 ms tone and the 2048 ms rest before the loop
// repeats.
const SoundTableRow ShallowAlarmSong[] = {
    LoopStart(),
    Tone(431, 128), Tone(645, 128), Tone(574, 128), Tone(645, 128), Tone(512, 128), Tone(645, 128), Tone(483, 128),
    Tone(645, 128), Tone(431, 128), Tone(645, 128), Tone(574, 128), Tone(645, 128), Tone(512, 128), Tone(645, 128),
    Tone(483, 128), Tone(645, 128), Tone(574, 128), Tone(861, 128), Tone(767, 128), Tone(861, 128), Tone(683, 128),
    Tone(861, 128), Tone(645, 128), Tone(861, 128), Tone(574, 128), Tone(861, 128), Tone(767, 128), Tone(861, 128),
    Tone(683, 128), Tone(861, 128), Tone(645, 128), Tone(861, 128), Tone(431, 128), Tone(512, 128), Tone(645, 128),
    Tone(431, 128), Tone(512, 128), Tone(645, 128), Tone(431, 128), Tone(512, 128), Tone(645, 128), Tone(431, 128),
    Tone(512, 128), Tone(645, 128), Tone(342, 128), Tone(431, 128), Tone(574, 128), Tone(342, 128), Tone(431, 128),
    Tone(574, 128), Tone(342, 128), Tone(431, 128), Tone(574, 128), Tone(342, 128), Tone(431, 128), Tone(574, 128),
    Tone(384, 128), Tone(483, 128), Tone(645, 128), Tone(384, 128), Tone(483, 128), Tone(645, 128), Tone(384, 128),
    Tone(483, 128), Tone(645, 128), Tone(384, 128), Tone(483, 128), Tone(645, 128), Tone(431, 128), Tone(512, 128),
    Tone(645, 128), Tone(431, 128), Tone(512, 128), Tone(645, 128), Tone(431, 128), Tone(512, 128), Tone(645, 128),
    Tone(431, 128), Tone(512, 128), Tone(645, 128), Tone(645, 128), Tone(574, 128), Tone(645, 128), Tone(431, 128),
    Tone(645, 128), Tone(574, 128), Tone(645, 128), Tone(431, 128), Tone(861, 128), Tone(767, 128), Tone(861, 128),
    Tone(574, 128), Tone(861, 128), Tone(767, 128), Tone(861, 128), Tone(574, 128), Tone(512, 128), Tone(483, 128),
    Tone(512, 128), Tone(323, 128), Tone(512, 128), Tone(287, 128), Tone(512, 128), Tone(323, 128), Tone(342, 128),
    Tone(323, 128), Tone(342, 128), Tone(215, 128), Tone(342, 128), Tone(323, 128), Tone(342, 128), Tone(215, 128),
    Tone(683, 128), Tone(645, 128), Tone(683, 128), Tone(483, 128), Tone(645, 128), Tone(512, 128), Tone(574, 128),
    Tone(483, 128), Tone(512, 128), Tone(483, 128), Tone(512, 128), Tone(323, 128), Tone(431, 128), Tone(256, 128),
    Tone(323, 128), Tone(215, 128), Tone(861, 128), Tone(767, 128), Tone(861, 128), Tone(574, 128), Tone(767, 128),
    Tone(645, 128), Tone(683, 128), Tone(574, 128), Tone(645, 128), Tone(574, 128), Tone(645, 128), Tone(431, 128),
    Tone(512, 128), Tone(323, 128), Tone(431, 128), Tone(215, 128), Tone(683, 128), Tone(645, 128), Tone(683, 128),
    Tone(483, 128), Tone(645, 128), Tone(512, 128), Tone(574, 128), Tone(483, 128), Tone(512, 128), Tone(483, 128),
    Tone(512, 128), Tone(323, 128), Tone(431, 128), Tone(323, 128), Tone(323, 128), Tone(215, 128), Tone(861, 128),
    Tone(767, 128), Tone(861, 128), Tone(574, 128), Tone(767, 128), Tone(645, 128), Tone(683, 128), Tone(574, 128),
    Tone(645, 128), Tone(574, 128), Tone(645, 128), Tone(431, 128), Tone(512, 128), Tone(323, 128), Tone(431, 128),
    Tone(215, 128), Tone(215, 2048), Tone(0, 2048),
    LoopEnd(RepeatForEver),
    End(),
};

// Rests of 0 Hz separate the phrases. The loop ends on a 256 ms rest, so the repeats do not run
// together.
const SoundTableRow ZoneAlarmSong[] = {
    LoopStart(),
    Tone(323, 256), Tone(323, 256), Tone(342, 256), Tone(384, 256), Tone(384, 256), Tone(342, 256), Tone(323, 256),
    Tone(287, 256), Tone(256, 256), Tone(256, 256), Tone(287, 256), Tone(323, 256), Tone(323, 384), Tone(287, 128),
    Tone(287, 384), Tone(0, 128), Tone(323, 256), Tone(323, 256), Tone(342, 256), Tone(384, 256), Tone(384, 256),
    Tone(342, 256), Tone(323, 256), Tone(287, 256), Tone(256, 256), Tone(256, 256), Tone(287, 256), Tone(323, 256),
    Tone(287, 384), Tone(256, 128), Tone(256, 384), Tone(0, 128), Tone(287, 256), Tone(287, 256), Tone(323, 256),
    Tone(256, 256), Tone(287, 256), Tone(323, 128), Tone(342, 128), Tone(323, 256), Tone(256, 256), Tone(287, 256),
    Tone(323, 128), Tone(342, 128), Tone(323, 256), Tone(287, 256), Tone(256, 256), Tone(287, 256), Tone(192, 512),
    Tone(323, 256), Tone(323, 256), Tone(342, 256), Tone(384, 256), Tone(384, 256), Tone(342, 256), Tone(323, 256),
    Tone(287, 256), Tone(256, 256), Tone(256, 256), Tone(287, 256), Tone(323, 256), Tone(287, 384), Tone(256, 128),
    Tone(256, 384), Tone(0, 256),
    LoopEnd(RepeatForEver),
    End(),
};

// By alert, then alarm style.
const SoundTableRow* const AlertSounds[AlertSoundCount][AlarmStyleCount] = {
    {DeepAlarmBeeps, DeepAlarmEffect, DeepAlarmSong},
    {ShallowAlarmBeeps, ShallowAlarmEffect, ShallowAlarmSong},
    {ZoneAlarmBeeps, ZoneAlarmEffect, ZoneAlarmSong},
    {FishFirstClassBeeps, FishFirstClassEffect, FishFirstClassBeeps},
    {FishSecondClassBeeps, FishSecondClassEffect, FishSecondClassBeeps},
    {FishThirdClassBeeps, FishThirdClassEffect, FishThirdClassBeeps},
    {FishFourthClassBeeps, FishFourthClassEffect, FishFourthClassBeeps},
    {CardWarningBeeps, CardWarningEffect, CardWarningBeeps},
    {CardWarningBeeps, CardWarningEffect, CardWarningBeeps},
    {DemoModeSound, DemoModeSound, DemoModeSound},
};

// Record 3's stream form; a read that runs out leaves the values it did not reach as they were.
Stream& WriteAudioSettings(Stream& stream, const AudioSettings& settings)
{
    // The field order and widths must match ReadAudioSettings: byte, byte, unsigned short, then
    // alarmStyle narrowed to a short.
    return stream.WriteByte(settings.keySounds)
        .WriteByte(settings.alarmSounds)
        .WriteUShort(settings.volume)
        .WriteIntAsShort(settings.alarmStyle);
}

// A stream that runs out stops the chain, and the fields it did not reach keep the values the
// caller set.
Stream& ReadAudioSettings(Stream& stream, AudioSettings& settings)
{
    return stream.ReadByte(settings.keySounds)
        .ReadByte(settings.alarmSounds)
        .ReadUShort(settings.volume)
        .ReadShortAsInt(settings.alarmStyle);
}

}  // namespace

// An alert or style out of range falls back to 0, so alert 12 with style 1 returns
// DeepAlarmEffect. Alerts 3 to 9 have no song of their own, and their song column repeats their
// beeps; alerts 7 and 8 share the same three tables.
const SoundTableRow* AlertSoundTable(int32_t alertId, int32_t style)
{
    if (alertId < 0 || alertId >= AlertSoundCount) alertId = 0;
    if (style < 0 || style >= AlarmStyleCount) style = 0;
    return AlertSounds[alertId][style];
}

// Returns the alert's row of AlarmStyleCount tables, with row 0 for an alert out of range.
const SoundTableRow* const* AlertSoundTables(int32_t alertId)
{
    if (alertId < 0 || alertId >= AlertSoundCount) alertId = 0;
    return AlertSounds[alertId];
}

// Allocates a new sequence into out and returns with out null if the allocation yields none. The
// rows must be non-null and end with End(). Rows are appended in table order, frequencies are
// reinterpreted as unsigned 16-bit values, and unknown row types are skipped.
void BuildSoundFromTable(const SoundTableRow* rows, SoundSequenceRef& out)
{
    out = new SoundSequence;
    if (!out) return;
    for (const SoundTableRow* row = rows; row->type != SoundEnd; ++row) {
        const int16_t* v = row->values;
        switch (row->type) {
        // A tone uses only the first value (frequency) and the third (length).
        case SoundTone: out->Append(new ToneElement(static_cast<uint16_t>(v[0]), v[2])); break;
        case SoundLoopStart: out->Append(new LoopStartElement); break;
        case SoundLoopEnd: out->Append(new LoopEndElement(v[3])); break;
        case SoundGlide:
            out->Append(new GlideElement(static_cast<uint16_t>(v[0]), static_cast<uint16_t>(v[1]), v[2]));
            break;
        default: break;
        }
    }
}

// Applies the same range fallbacks as AlertSoundTable before building.
void BuildAlertSound(int32_t alertId, int32_t style, SoundSequenceRef& out)
{
    BuildSoundFromTable(AlertSoundTable(alertId, style), out);
}

// Copied whole; later calls replace earlier links.
void SetAudioServerLinks(const AudioServerLinks& newLinks) { links = newLinks; }

void AudioServerStart(StacklessServerStart&)
{
    // The audio thread is started before the server is registered.
    ToneGenerator::Instance().StartAudioThread();
    // The default MailboxAddress fits a server that has no mailbox of its own.
    ComponentRegistry::Register(ServerAudio, AudioServerPriority, MailboxAddress(), {AudioServerInfo, 0});
}

void AudioClient::Play(const SoundSequence& sequence, uint8_t yield, int32_t& handle)
{
    // Forwarded unchanged; the yield rule and the handle come from ToneGenerator::Play.
    ToneGenerator::Instance().Play(sequence, yield, handle);
}

void AudioClient::Play(const SoundSequence& sequence, int yield)
{
    // The handle is discarded, so a sound played this way cannot be stopped by handle.
    int32_t handle = 0;
    // The yield is narrowed to 8 bits, so a yield of 256 arrives as 0.
    Play(sequence, static_cast<uint8_t>(yield), handle);
}

void AudioStop(int32_t handle) { ToneGenerator::Instance().Stop(handle); }

void AudioGetSettings(AudioSettings& out)
{
    // Starts from the struct defaults, so fields the stored record does not reach keep those
    // defaults.
    AudioSettings settings;
    LoadRecordOrDefault(AudioSettingsKey, 0, settings, ReadAudioSettings, WriteAudioSettings);
    // out is assigned once, after the load, so it never holds a partial read.
    out = settings;
}

void AudioSetSettings(const AudioSettings& settings)
{
    // Stored first; the GroupManager, the EventGenerator and the tone generator are updated from
    // the same settings afterward.
    StoreRecord(AudioSettingsKey, 0, settings, WriteAudioSettings);
    if (links.sendGroupManagerSettings) links.sendGroupManagerSettings(settings);
    EventGeneratorServer& generator = EventGeneratorServer::Instance();
    {
        // The guard's scope closes before SetVolume, so the EventGenerator's mutex is not held
        // during the call into the tone generator.
        MutexGuard guard(generator.mutex);
        generator.audioSettings = settings;
    }
    ToneGenerator::Instance().SetVolume(settings.volume);
}
