// The tone generator on the test thread, with a recording output in place of the wave output and
// the test in place of the writer and the audio thread: the envelope block by block, the bytes
// of each element, how many buffers each kind of sequence queues, the loops, the yield, Stop and
// the handles, the volume, and the sound forms of what stored sequences could make spin or wrap.
#include "services/ToneGenerator.h"

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/services/AudioRender.h"

namespace {

using Amplitudes = std::vector<int>;
using Lengths = std::vector<int>;

std::unique_ptr<ToneGenerator> FreshGenerator()
{
    auto generator = std::make_unique<ToneGenerator>();
    RecordingOutput::Install(*generator);
    return generator;
}

// A fresh generator after the start-up sound (its envelope only).
std::unique_ptr<ToneGenerator> StartedGenerator()
{
    auto generator = FreshGenerator();
    PlayToEnd(*generator, *StartUpEnvelope());
    return generator;
}

// The amplitude of every block of the element just started.
Amplitudes RenderBlocks(ToneGenerator& generator, Samples* samples = nullptr)
{
    // NextBlock returns false once the element is done, and the ToneElementBlockLimit cap keeps an
    // element that never ends from spinning here; the amplitude is read after each block, so entry
    // k is the level block k was rendered at.
    Amplitudes amplitudes;
    uint8_t block[ToneBlockSamples];
    while (static_cast<int>(amplitudes.size()) < ToneElementBlockLimit && generator.NextBlock(block)) {
        amplitudes.push_back(generator.amplitude);
        if (samples != nullptr) samples->insert(samples->end(), block, block + ToneBlockSamples);
    }
    return amplitudes;
}

Lengths LengthsOf(const std::vector<Samples>& buffers)
{
    Lengths lengths;
    for (const Samples& buffer : buffers) lengths.push_back(static_cast<int>(buffer.size()));
    return lengths;
}

// The frequency that the sign changes around 128 give.
double CrossingHz(const Samples& samples)
{
    // Each cycle crosses 128 twice, so crossings/2 cycles over size/WaveSampleRate seconds gives
    // Hz; for the 1600 samples of the 200 ms error tone (8000 a second, as the buffer lengths
    // imply), about 154 crossings give 154 / 2 * 8000 / 1600 = 385.
    int crossings = 0;
    for (std::size_t i = 1; i < samples.size(); ++i) crossings += (samples[i] >= 128) != (samples[i - 1] >= 128);
    return crossings / 2.0 * WaveSampleRate / static_cast<double>(samples.size());
}

bool Silent(const Samples& samples)
{
    // 128 is the midpoint of the unsigned 8-bit samples, so a buffer is silent only when every
    // sample sits on it.
    return std::all_of(samples.begin(), samples.end(), [](uint8_t s) { return s == 128; });
}

Amplitudes Repeated(int value, int count) { return Amplitudes(static_cast<std::size_t>(count), value); }

Amplitudes Joined(Amplitudes a, const Amplitudes& b)
{
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// --- Rendering ----------------------------------------------------------------------------------

TEST(ToneGeneratorRender, EnvelopeAmplitudesBlockByBlock)
{
    // Blocks are 160 samples, so 20 ms at 8000 a second: the 200 ms error tone fills 10 blocks (2
    // + 8 or 3 + 7) and the 50 ms key click rounds up to 3. The start-up envelope reaches 1024 in
    // the first block and decays to 512, then releases in five steps of about 102. The envelope a
    // fresh generator starts with climbs 409 a block and overshoots to 1227.
    struct Case {
        const char* name;
        bool startUpEnvelope;
        uint16_t hz;
        int16_t ms;
        Amplitudes tone;
        Amplitudes tail;
    } cases[] = {
        {"error tone, start-up envelope", true, 384, 200, Joined({1024, 1024}, Repeated(512, 8)),
         {512, 410, 308, 206, 104}},
        {"error tone, envelope before any", false, 384, 200, Joined({409, 818, 1227}, Repeated(1024, 7)),
         {1024, 615, 206}},
        {"key click tone", true, 2048, 50, {1024, 1024, 512}, {512, 410, 308, 206, 104}},
    };
    for (const Case& c : cases) {
        auto generator = c.startUpEnvelope ? StartedGenerator() : FreshGenerator();
        // The tone's blocks and the release tail are rendered separately, so the test can tell
        // which amplitudes belong to which.
        generator->StartTone(c.hz, c.ms);
        EXPECT_EQ(RenderBlocks(*generator), c.tone) << c.name;
        generator->StartReleaseTail();
        EXPECT_EQ(RenderBlocks(*generator), c.tail) << c.name;
        // Once the tail runs out, the generator is idle at amplitude 0, whatever the last block's
        // level was.
        EXPECT_EQ(generator->state, ToneIdle) << c.name;
        EXPECT_EQ(generator->amplitude, 0) << c.name;
    }
}

TEST(ToneGeneratorRender, TheErrorToneAndTheKeyClickQueueTheirBytes)
{
    // Lengths follow from the 20 ms blocks. The 200 ms tone is 1600 samples and its release tail
    // 800. The key click's 10 ms rest still takes a whole 160-sample block, its 50 ms tone three
    // blocks (480), then the 800-sample tail.
    struct Case {
        const char* name;
        SoundSequenceRef sequence;
        Lengths lengths;
        std::vector<double> hz;  // 0: silent
    } cases[] = {
        {"error tone", SequenceOf({new ToneElement(384, 200)}), {1600, 800}, {384, 384}},
        {"key click", SequenceOf({new ToneElement(0, 10), new ToneElement(2048, 50)}), {160, 480, 800}, {0, 2048, 2048}},
    };
    for (const Case& c : cases) {
        auto generator = StartedGenerator();
        const std::vector<Samples> buffers = PlayToEnd(*generator, *c.sequence);
        ASSERT_EQ(LengthsOf(buffers), c.lengths) << c.name;
        for (std::size_t i = 0; i < buffers.size(); ++i) {
            if (c.hz[i] == 0) {
                EXPECT_TRUE(Silent(buffers[i])) << c.name << " buffer " << i;
            } else {
                // A 2% margin covers the crossings cut off at the buffer's edges and the ramping
                // envelope.
                EXPECT_NEAR(CrossingHz(buffers[i]), c.hz[i], c.hz[i] * 0.02) << c.name << " buffer " << i;
            }
        }
        // Each case expects one close, so the output is closed exactly once per sound, after the
        // tail.
        EXPECT_EQ(generator->playing, 0) << c.name;
        EXPECT_EQ(RecordingOutput::closes, 1) << c.name;
    }
}

TEST(ToneGeneratorRender, AnAttackAboveFullLevelClipsInsteadOfWrapping)
{
    auto generator = FreshGenerator();
    generator->StartTone(384, 200);
    Samples samples;
    const Amplitudes amplitudes = RenderBlocks(*generator, &samples);
    // 1227 is above the full level of 1024, so this is the block whose samples would leave the
    // 0..255 range unless clipped.
    ASSERT_EQ(amplitudes[2], 1227);
    const Samples block(samples.begin() + 2 * ToneBlockSamples, samples.begin() + 3 * ToneBlockSamples);
    EXPECT_EQ(*std::max_element(block.begin(), block.end()), 255);
    EXPECT_EQ(*std::min_element(block.begin(), block.end()), 0);
    // A 384 Hz sine of amplitude 153 moves at most 47 a sample (a little more where the amplitude
    // steps between blocks); a wrapped sample would jump by about 230.
    for (std::size_t i = 1; i < samples.size(); ++i) ASSERT_LE(std::abs(samples[i] - samples[i - 1]), 100) << i;
}

TEST(ToneGeneratorRender, ARestAfterAToneContinuesItsReleaseAtItsPitch)
{
    auto generator = StartedGenerator();
    generator->StartTone(384, 200);
    RenderBlocks(*generator);
    // The rest must keep the phase, so the release tail joins the tone without a jump.
    const double phase = generator->phase;
    generator->StartTone(0, 300);
    EXPECT_EQ(generator->phase, phase);
    Samples samples;
    const Amplitudes amplitudes = RenderBlocks(*generator, &samples);
    // From the sustain of 512 the release goes on in steps of 102 to 2. Then the rest is silent
    // for the remaining 10 of its 15 blocks (300 ms).
    EXPECT_EQ(amplitudes, Joined({410, 308, 206, 104, 2}, Repeated(0, 10)));
    // Only the first four blocks are measured; the fifth, at amplitude 2, is too quiet to cross
    // 128 reliably.
    EXPECT_NEAR(CrossingHz(Samples(samples.begin(), samples.begin() + 4 * ToneBlockSamples)), 384, 384 * 0.02);
    EXPECT_TRUE(Silent(Samples(samples.begin() + 4 * ToneBlockSamples, samples.end())));
}

TEST(ToneGeneratorRender, AGlideSweepsLinearlyFromItsStartToItsEnd)
{
    auto generator = FreshGenerator();
    generator->StartGlide(500, 1500, 1000);
    Samples samples;
    RenderBlocks(*generator, &samples);
    // 1000 ms is 50 blocks of 20 ms.
    ASSERT_EQ(samples.size(), 50u * ToneBlockSamples);
    // Each fifth of the sweep by its zero crossings, against the frequency at its middle.
    for (int part = 0; part < 5; ++part) {
        const auto first = samples.begin() + part * 10 * ToneBlockSamples;
        // For part 0 the middle of the first fifth is 500 + 1000 * 0.5 / 5 = 600 Hz; for part 4 it
        // is 1400 Hz.
        const double expected = 500 + 1000 * (part + 0.5) / 5;
        EXPECT_NEAR(CrossingHz(Samples(first, first + 10 * ToneBlockSamples)), expected, expected * 0.02) << part;
    }
}

TEST(ToneGeneratorRender, WhatSoundsAfterAGlideGoesOnAtThePitchItEndedOn)
{
    struct Case {
        const char* name;
        SoundSequenceRef sequence;
        int endHz;
    } cases[] = {
        {"release tail after a rising glide", SequenceOf({new GlideElement(500, 1500, 100)}), 1500},
        {"release tail after a falling glide", SequenceOf({new GlideElement(1500, 500, 100)}), 500},
        {"release tail after the last of two glides",
         SequenceOf({new GlideElement(2048, 1722, 100), new GlideElement(1722, 1534, 100)}), 1534},
        {"a rest after a glide", SequenceOf({new GlideElement(500, 1500, 100), new ToneElement(0, 100)}), 1500},
    };
    for (const Case& c : cases) {
        auto generator = StartedGenerator();
        const std::vector<Samples> buffers = PlayToEnd(*generator, *c.sequence);
        ASSERT_FALSE(buffers.empty()) << c.name;
        // The last buffer is the 100 ms of release; its last block is nearly silent.
        const Samples& release = buffers.back();
        ASSERT_EQ(release.size(), 5u * ToneBlockSamples) << c.name;
        // The end pitch is the glide's target, never its start, even across two glides or a rest.
        EXPECT_NEAR(CrossingHz(Samples(release.begin(), release.begin() + 4 * ToneBlockSamples)), c.endHz,
                    c.endHz * 0.02)
            << c.name;
    }
}

// --- Sequencing ---------------------------------------------------------------------------------

TEST(ToneGeneratorSequencing, BuffersQueuedByPlayAndPlayedToTheEnd)
{
    // Play itself queues at most two buffers; the rest come from completions. Lengths run 800
    // samples per 100 ms, plus an 800-sample release tail at the end. A loop count of 0 or 1 plays
    // once. Endless loops over elements that render nothing (an envelope, a 0 ms rest) must end
    // with nothing queued rather than spin. The 10000 ms tone yields 40000 samples, half of what
    // its length would fill, because an element's blocks are capped.
    struct Case {
        const char* name;
        SoundSequenceRef sequence;
        int queuedByPlay;
        Lengths played;
    } cases[] = {
        {"one tone", SequenceOf({new ToneElement(500, 100)}), 1, {800, 800}},
        {"two tones", SequenceOf({new ToneElement(500, 100), new ToneElement(600, 60)}), 2, {800, 480, 800}},
        {"three tones",
         SequenceOf({new ToneElement(500, 100), new ToneElement(600, 60), new ToneElement(700, 80)}), 2,
         {800, 480, 640, 800}},
        {"envelope alone", StartUpEnvelope(), 0, {}},
        {"loop of 2", SequenceOf({new LoopStartElement, new ToneElement(500, 100), new LoopEndElement(2)}), 2,
         {800, 800, 800}},
        {"loop of 3", SequenceOf({new LoopStartElement, new ToneElement(500, 100), new LoopEndElement(3)}), 2,
         {800, 800, 800, 800}},
        {"loop count 1 plays once",
         SequenceOf({new LoopStartElement, new ToneElement(500, 100), new LoopEndElement(1)}), 1, {800, 800}},
        {"loop count 0 plays once",
         SequenceOf({new LoopStartElement, new ToneElement(500, 100), new LoopEndElement(0)}), 1, {800, 800}},
        {"loop end without loop start", SequenceOf({new ToneElement(500, 100), new LoopEndElement(-1)}), 1,
         {800, 800}},
        {"endless loop of an envelope", SequenceOf({new LoopStartElement, new EnvelopeElement(20, 1024, 20, 512, 100),
                                                    new LoopEndElement(-1)}),
         0, {}},
        {"endless loop of a 0 ms rest",
         SequenceOf({new LoopStartElement, new ToneElement(0, 0), new LoopEndElement(-1)}), 0, {}},
        {"0 ms glide", SequenceOf({new GlideElement(500, 1000, 0)}), 0, {}},
        {"0 ms glide, then a tone", SequenceOf({new GlideElement(500, 1000, 0), new ToneElement(500, 100)}), 2,
         {800, 800}},
        {"tone longer than a buffer", SequenceOf({new ToneElement(500, 10000)}), 1, {40000, 800}},
    };
    for (const Case& c : cases) {
        auto generator = StartedGenerator();
        int32_t handle = -1;
        // This first generator checks only what Play queues before any completion; Stop clears it
        // before the second generator plays the same sequence to its end.
        generator->Play(*c.sequence, 0, handle);
        EXPECT_EQ(static_cast<int>(RecordingOutput::written.size()), c.queuedByPlay) << c.name;
        EXPECT_EQ(RecordingOutput::Outstanding(), c.queuedByPlay) << c.name;
        EXPECT_EQ(generator->playing, c.queuedByPlay > 0 ? 1 : 0) << c.name;
        generator->Stop(handle);

        auto again = StartedGenerator();
        EXPECT_EQ(LengthsOf(PlayToEnd(*again, *c.sequence)), c.played) << c.name;
        EXPECT_EQ(again->playing, 0) << c.name;
        EXPECT_EQ(again->state, ToneIdle) << c.name;
        // No buffer may still be out once the sound has ended.
        EXPECT_EQ(RecordingOutput::Outstanding(), 0) << c.name;
    }
}

TEST(ToneGeneratorSequencing, AnEnvelopeAloneSetsTheEnvelopeAndLeavesTheGeneratorIdle)
{
    auto generator = FreshGenerator();
    int32_t handle = -1;
    generator->Play(*SequenceOf({new EnvelopeElement(30, 800, 40, 400, 60)}), 0, handle);
    EXPECT_NE(handle, -1);
    EXPECT_EQ(generator->playing, 0);
    EXPECT_EQ(generator->state, ToneIdle);
    EXPECT_EQ(generator->attackMs, 30);
    EXPECT_EQ(generator->peak, 800);
    // decayEndMs is attack plus decay: 30 + 40 = 70.
    EXPECT_EQ(generator->decayEndMs, 70);
    EXPECT_EQ(generator->sustain, 400);
    EXPECT_EQ(generator->releaseMs, 60);
    // So a sound that yields, as the zone alarm does, plays at once.
    generator->Play(*SequenceOf({new ToneElement(500, 100)}), 1, handle);
    EXPECT_NE(handle, -1);
    EXPECT_EQ(RecordingOutput::written.size(), 1u);
}

TEST(ToneGeneratorSequencing, AYieldingPlayIsRefusedWhilePlayingAndPlaysAfterTheClose)
{
    auto generator = StartedGenerator();
    const SoundSequenceRef tone = SequenceOf({new ToneElement(500, 100)});
    int32_t first = -1;
    generator->Play(*tone, 0, first);
    int32_t refused = 0;
    // A yielding Play refused while another sound plays reports -1 and leaves the current handle
    // in place.
    generator->Play(*tone, 1, refused);
    EXPECT_EQ(refused, -1);
    EXPECT_EQ(RecordingOutput::written.size(), 1u);
    EXPECT_EQ(generator->currentHandle, first);

    // The tone has played: the tail is queued, and the generator still counts as playing.
    ASSERT_TRUE(RecordingOutput::FinishOldest());
    generator->OnCompletion();
    EXPECT_EQ(RecordingOutput::written.size(), 2u);
    // Still refused: playing stays 1 until the tail has finished and the output closed.
    generator->Play(*tone, 1, refused);
    EXPECT_EQ(refused, -1);

    // The tail has played: the output closes and the next yielding play goes ahead.
    ASSERT_TRUE(RecordingOutput::FinishOldest());
    generator->OnCompletion();
    EXPECT_EQ(generator->playing, 0);
    EXPECT_EQ(RecordingOutput::closes, 1);
    int32_t played = -1;
    generator->Play(*tone, 1, played);
    EXPECT_NE(played, -1);
    EXPECT_EQ(RecordingOutput::written.size(), 3u);
}

TEST(ToneGeneratorSequencing, APlayCutsTheSoundBeforeItShort)
{
    auto generator = StartedGenerator();
    int32_t handle = -1;
    generator->Play(*SequenceOf({new ToneElement(500, 100), new ToneElement(600, 100)}), 0, handle);
    const int resets = RecordingOutput::resets;
    // A non-yielding Play resets the output once, dropping both queued buffers of the earlier
    // sound before queuing its own one.
    generator->Play(*SequenceOf({new ToneElement(700, 40)}), 0, handle);
    EXPECT_EQ(RecordingOutput::resets, resets + 1);
    EXPECT_EQ(RecordingOutput::Outstanding(), 1);
    EXPECT_EQ(generator->frequencyHz, 700);
}

TEST(ToneGeneratorSequencing, OnlyTheCurrentHandleStops)
{
    auto generator = StartedGenerator();
    const SoundSequenceRef tones = SequenceOf({new ToneElement(500, 100), new ToneElement(600, 100)});
    int32_t old = -1;
    int32_t current = -1;
    generator->Play(*tones, 0, old);
    generator->Play(*tones, 0, current);
    ASSERT_NE(old, current);
    const int resets = RecordingOutput::resets;
    // A handle other than the current one is ignored: no reset, and both buffers stay queued.
    generator->Stop(old);
    EXPECT_EQ(generator->playing, 1);
    EXPECT_EQ(RecordingOutput::Outstanding(), 2);
    EXPECT_EQ(RecordingOutput::resets, resets);

    // Stopping the current sound clears the cursor, the sequence and the handle, and closes the
    // output once.
    generator->Stop(current);
    EXPECT_EQ(generator->playing, 0);
    EXPECT_EQ(generator->state, ToneIdle);
    EXPECT_EQ(generator->currentHandle, -1);
    EXPECT_FALSE(generator->cursor);
    EXPECT_FALSE(generator->sequence);
    EXPECT_EQ(RecordingOutput::Outstanding(), 0);
    EXPECT_EQ(RecordingOutput::closes, 1);
}

TEST(ToneGeneratorSequencing, HandlesCountUpAndWrapFromMinusTwoToZero)
{
    auto generator = StartedGenerator();
    const SoundSequenceRef tone = SequenceOf({new ToneElement(500, 20)});
    std::vector<int32_t> handles;
    // Starting from 0x7fffffff, the next handle is the lowest int32. From -2 the next is 0, so -1,
    // the value that marks a refused play, is never handed out.
    for (int32_t start : {0, 0x7fffffff, -2}) {
        generator->nextHandle = start;
        for (int i = 0; i < 2; ++i) {
            int32_t handle = 0;
            generator->Play(*tone, 0, handle);
            handles.push_back(handle);
        }
    }
    EXPECT_EQ(handles, (std::vector<int32_t>{0, 1, 0x7fffffff, int32_t(0x80000000), -2, 0}));
}

TEST(ToneGeneratorSequencing, AnOutputThatCannotOpenLeavesTheGeneratorIdle)
{
    auto generator = StartedGenerator();
    // When the output refuses to open, Play queues nothing and the generator stays idle. That is
    // why the yielding Play below is not refused.
    RecordingOutput::refuseOpen = true;
    int32_t handle = -1;
    generator->Play(*SequenceOf({new ToneElement(500, 100)}), 0, handle);
    EXPECT_TRUE(RecordingOutput::written.empty());
    EXPECT_EQ(generator->playing, 0);
    RecordingOutput::refuseOpen = false;
    generator->Play(*SequenceOf({new ToneElement(500, 100)}), 1, handle);
    EXPECT_NE(handle, -1);
    EXPECT_EQ(RecordingOutput::written.size(), 1u);
}

// A sink that takes blocks at once can finish both buffers before Play returns: the sound is still
// under way, and its release tail comes when the audio thread is woken.
TEST(ToneGeneratorSequencing, BuffersThatPlayedBeforePlayReturnedStillGetTheirTail)
{
    auto generator = StartedGenerator();
    RecordingOutput::playsAtOnce = true;
    int32_t handle = -1;
    // With playsAtOnce, both buffers may be done before Play returns. The generator must still
    // count as playing so that OnCompletion queues the tail.
    generator->Play(*SequenceOf({new ToneElement(0, 10), new ToneElement(2048, 50)}), 0, handle);
    EXPECT_NE(handle, -1);
    EXPECT_EQ(generator->playing, 1);
    ASSERT_EQ(RecordingOutput::written.size(), 2u);
    generator->OnCompletion();
    ASSERT_EQ(RecordingOutput::written.size(), 3u);
    EXPECT_EQ(RecordingOutput::written[2].size(), 800u) << "the release tail";
    EXPECT_EQ(generator->playing, 0);
}

TEST(ToneGeneratorSequencing, ASequenceOutsideTheArenaIsNotPlayed)
{
    auto generator = StartedGenerator();
    SoundSequence onTheStack;
    int32_t handle = 0;
    // A sequence that is not in the arena heap is refused with handle -1 and is not kept.
    generator->Play(onTheStack, 0, handle);
    EXPECT_EQ(handle, -1);
    EXPECT_FALSE(generator->sequence);
}

// --- Levels -------------------------------------------------------------------------------------

TEST(ToneGeneratorLevels, VolumeAndEnvelopeLevelsAboveFullCountAsFull)
{
    // Peak and sustain are clamped to 1024 and scaled by the volume, itself clamped at 1024. With
    // half volume, 1024/512 become 512/256.
    struct Case {
        const char* name;
        uint16_t volume;
        uint16_t peak;
        uint16_t sustain;
        int peakAfter;
        int sustainAfter;
    } cases[] = {
        {"unity", 1024, 1024, 512, 1024, 512},
        {"half volume", 512, 1024, 512, 512, 256},
        {"volume above unity", 4000, 1024, 512, 1024, 512},
        {"levels above full", 1024, 65535, 3000, 1024, 1024},
        {"both", 65535, 65535, 65535, 1024, 1024},
    };
    for (const Case& c : cases) {
        auto generator = FreshGenerator();
        generator->SetVolume(c.volume);
        PlayToEnd(*generator, *SequenceOf({new EnvelopeElement(1, c.peak, 0, c.sustain, 20)}));
        EXPECT_EQ(generator->peak, c.peakAfter) << c.name;
        EXPECT_EQ(generator->sustain, c.sustainAfter) << c.name;
        // The steepest attack, one block from 0 to 20 times the peak, stays within 16 bits.
        generator->StartTone(500, 40);
        const Amplitudes amplitudes = RenderBlocks(*generator);
        EXPECT_EQ(amplitudes.front(), c.peakAfter * 20) << c.name;
    }
    // The volume scales the envelope in force.
    auto generator = StartedGenerator();
    // SetVolume rescales the envelope already set: the start-up 1024/512 at volume 256 become
    // 256/128.
    generator->SetVolume(256);
    EXPECT_EQ(generator->peak, 256);
    EXPECT_EQ(generator->sustain, 128);
}

}  // namespace
