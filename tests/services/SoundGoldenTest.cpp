// What the sounds sound like. Every golden sound against its golden WAV, byte for byte; on a
// difference the rendered sound is written beside the test program. Replace a golden only on
// purpose, with SoundTool --write-golden. The three songs, about 26 s a round, are checked note
// by note instead: each note one buffer of ceil(ms / 20) blocks, a tone's frequency by its zero
// crossings, a rest silent once the note before it has released.
#include <cmath>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "services/AudioServer.h"
#include "tests/services/AudioRender.h"

namespace {

class GoldenWav : public testing::TestWithParam<GoldenSound> {};

TEST_P(GoldenWav, MatchesItsGoldenWav)
{
    const GoldenSound& sound = GetParam();
    const std::string goldenPath = std::string(T7_GOLDEN_DIR) + "/" + sound.name + ".wav";
    Samples golden;
    ASSERT_TRUE(ReadWav(goldenPath, golden)) << "cannot read " << goldenPath;
    const Samples samples = sound.render();
    if (samples == golden) return;
    std::size_t first = 0;
    while (first < samples.size() && first < golden.size() && samples[first] == golden[first]) ++first;
    const std::string actualPath = std::string(T7_SOUND_OUTPUT_DIR) + "/" + sound.name + "-actual.wav";
    WriteWav(actualPath, samples);
    ADD_FAILURE() << samples.size() << " samples against " << golden.size() << " in " << goldenPath
                  << ", first difference at " << first << "; see " << actualPath;
}

INSTANTIATE_TEST_SUITE_P(Sounds, GoldenWav, testing::ValuesIn(GoldenSounds),
                         [](const testing::TestParamInfo<GoldenSound>& info) {
                             std::string name = info.param.name;
                             for (char& c : name) c = c == '-' ? '_' : c;
                             return name;
                         });

// The key click as the emulator plays it on a tap of a key.
TEST(GoldenSounds, TheKeyClickIs1440Bytes)
{
    EXPECT_EQ(GoldenSounds.front().render().size(), 1440u);
}

int Crossings(const Samples& samples)
{
    int crossings = 0;
    for (std::size_t i = 1; i < samples.size(); ++i) crossings += (samples[i] >= 128) != (samples[i - 1] >= 128);
    return crossings;
}

TEST(Songs, EachNoteInItsTimeAtItsPitch)
{
    constexpr int ReleaseBlocks = 5;  // the start-up envelope's 100 ms
    for (int32_t alert : {0, 1, 2}) {
        std::vector<const ToneElement*> notes;
        SoundSequenceRef song;
        BuildAlertSound(alert, 2, song);
        for (const SoundElement* e = song->Next(nullptr); e != nullptr; e = song->Next(e)) {
            if (e->type == SoundTone) notes.push_back(static_cast<const ToneElement*>(e));
        }

        ToneGenerator generator;
        RecordingOutput::Install(generator);
        PlayToEnd(generator, *StartUpEnvelope());
        const std::vector<Samples> buffers = PlayToEnd(generator, *song, static_cast<int>(notes.size()));
        ASSERT_EQ(buffers.size(), notes.size()) << alert;

        for (std::size_t i = 0; i < notes.size(); ++i) {
            const ToneElement& note = *notes[i];
            const std::string where = "alert " + std::to_string(alert) + " note " + std::to_string(i);
            const int blocks = (note.durationMs + ToneBlockMs - 1) / ToneBlockMs;
            ASSERT_EQ(buffers[i].size(), static_cast<std::size_t>(blocks * ToneBlockSamples)) << where;
            if (note.frequencyHz == 0) {
                for (std::size_t s = ReleaseBlocks * ToneBlockSamples; s < buffers[i].size(); ++s)
                    ASSERT_EQ(buffers[i][s], 128) << where << " sample " << s;
                continue;
            }
            const double seconds = static_cast<double>(buffers[i].size()) / WaveSampleRate;
            const double expected = 2.0 * note.frequencyHz * seconds;
            const int crossings = Crossings(buffers[i]);
            const double hz = crossings / 2.0 / seconds;
            EXPECT_TRUE(std::abs(hz - note.frequencyHz) <= note.frequencyHz * 0.02 || std::abs(crossings - expected) <= 1)
                << where << ": " << hz << " Hz for " << note.frequencyHz;
        }
    }
}

}  // namespace
