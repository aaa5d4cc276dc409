// How the tone generator hands rendered samples over: every element renders with the kernel lock
// left and is queued under it; a Play, Stop or volume change that comes while the audio thread
// renders wins over that render; a wake of the audio thread while a task renders leaves the
// output alone and is given again when the task is done; the wake stays set until the refill is
// queued.
//
// The test thread plays every part, as in the other generator tests; the generator's render hook
// puts the other side's call at the one point where it could go wrong, so every run is the same.
#include "services/ToneGenerator.h"

#include <memory>
#include <vector>

#include <gtest/gtest.h>

#include "kernel/KernelLock.h"
#include "tests/services/AudioRender.h"

namespace {

std::unique_ptr<ToneGenerator> StartedGenerator()
{
    auto generator = std::make_unique<ToneGenerator>();
    RecordingOutput::Install(*generator);
    PlayToEnd(*generator, *StartUpEnvelope());
    return generator;
}

// Finishes the oldest buffer and lets the generator go on, as the writer and the audio thread
// would, until the sound has ended.
void DrainToEnd(ToneGenerator& generator)
{
    for (int i = 0; i < 100 && generator.playing && RecordingOutput::FinishOldest(); ++i) generator.OnCompletion();
}

// The kernel lock taken for real, by the test thread alone; no task runs, so the mutex lets
// every call through.
class RealKernelLock {
public:
    RealKernelLock() { KernelRunning = 1; }
    ~RealKernelLock() { KernelRunning = 0; }
    RealKernelLock(const RealKernelLock&) = delete;
    RealKernelLock& operator=(const RealKernelLock&) = delete;
};

std::vector<int> renderDepths;
std::vector<int> writeDepths;
bool (*recordingWrite)(WaveBuffer&) = nullptr;

TEST(ToneGeneratorHandOver, RendersWithTheLockLeftAndQueuesUnderItTheSameBytes)
{
    const SoundSequenceRef sound = SequenceOf({new ToneElement(440, 100), new ToneElement(0, 40),
                                               new GlideElement(500, 900, 120), new ToneElement(660, 80)});
    const std::vector<Samples> expected = PlayToEnd(*StartedGenerator(), *sound);
    ASSERT_EQ(expected.size(), 5u);

    auto generator = StartedGenerator();
    ToneOutput output = generator->output;
    recordingWrite = output.write;
    output.write = [](WaveBuffer& buffer) {
        writeDepths.push_back(KernelLockDepth());
        return recordingWrite(buffer);
    };
    generator->SetOutput(output);
    generator->rendered = [](ToneGenerator&) { renderDepths.push_back(KernelLockDepth()); };
    std::vector<Samples> played;
    {
        RealKernelLock running;
        played = PlayToEnd(*generator, *sound);
        EXPECT_EQ(KernelLockDepth(), 0);
    }

    EXPECT_EQ(played, expected);
    EXPECT_EQ(writeDepths, std::vector<int>(expected.size(), 1));
    // Every element and the release tail: each was rendered with the lock left.
    ASSERT_GE(renderDepths.size(), expected.size());
    EXPECT_EQ(renderDepths, std::vector<int>(renderDepths.size(), 0));
    EXPECT_EQ(generator->playing, 0);
}

// What a task does to the generator while the audio thread may be rendering.
struct Change {
    const char* name;
    void (*apply)(ToneGenerator& generator, int32_t handle);
};

SoundSequenceRef OtherSound()
{
    static const SoundSequenceRef other = SequenceOf({new ToneElement(1200, 60), new ToneElement(300, 60)});
    return other;
}

const Change Changes[] = {
    {"stop", [](ToneGenerator& g, int32_t handle) { g.Stop(handle); }},
    {"volume", [](ToneGenerator& g, int32_t) { g.SetVolume(300); }},
    {"another play", [](ToneGenerator& g, int32_t) {
         int32_t other = -1;
         g.Play(*OtherSound(), 0, other);
     }},
};

const Change* pendingChange = nullptr;
int32_t pendingHandle = -1;

struct Outcome {
    std::vector<Samples> written;
    uint8_t playing;
    int32_t currentHandle;
};

// Plays three tones (two buffers out), finishes the first and lets the audio thread render the
// third: with during false the change comes before that, else while the third renders.
Outcome PlayWithChange(const Change& change, bool during)
{
    auto generator = StartedGenerator();
    const std::size_t before = RecordingOutput::written.size();
    const SoundSequenceRef sound =
        SequenceOf({new ToneElement(440, 60), new ToneElement(550, 60), new ToneElement(880, 60)});
    int32_t handle = -1;
    generator->Play(*sound, 0, handle);
    RecordingOutput::FinishOldest();
    if (during) {
        pendingChange = &change;
        pendingHandle = handle;
        generator->rendered = [](ToneGenerator& g) {
            if (const Change* c = pendingChange) {
                pendingChange = nullptr;
                c->apply(g, pendingHandle);
            }
        };
    } else {
        change.apply(*generator, handle);
    }
    generator->OnCompletion();
    EXPECT_EQ(pendingChange, nullptr) << change.name << ": the audio thread rendered nothing";
    DrainToEnd(*generator);
    return {std::vector<Samples>(RecordingOutput::written.begin() + static_cast<long>(before), RecordingOutput::written.end()),
            generator->playing, generator->currentHandle};
}

TEST(ToneGeneratorHandOver, AChangeWhileTheAudioThreadRendersWinsOverItsRender)
{
    for (const Change& change : Changes) {
        const Outcome first = PlayWithChange(change, false);
        const Outcome during = PlayWithChange(change, true);
        // The render the change overtook is never queued, and what follows is what the change
        // would have made had it come first.
        EXPECT_EQ(during.written, first.written) << change.name;
        EXPECT_EQ(during.playing, first.playing) << change.name;
        EXPECT_EQ(during.currentHandle, first.currentHandle) << change.name;
        EXPECT_EQ(first.playing, 0) << change.name;
    }
}

struct WakeSeen {
    int closes = -1;
    uint8_t playing = 0;
    std::size_t written = 0;
};
WakeSeen wakeSeen;

// A sound of three tones with its first buffer played, so the audio thread has one to refill.
std::unique_ptr<ToneGenerator> GeneratorWithARefillDue()
{
    auto generator = StartedGenerator();
    int32_t handle = -1;
    generator->Play(*SequenceOf({new ToneElement(440, 60), new ToneElement(550, 60), new ToneElement(880, 60)}), 0,
                    handle);
    RecordingOutput::FinishOldest();
    return generator;
}

std::vector<Samples> WrittenSince(std::size_t before)
{
    return std::vector<Samples>(RecordingOutput::written.begin() + static_cast<long>(before), RecordingOutput::written.end());
}

TEST(ToneGeneratorHandOver, AWakeWhileATaskRendersLeavesTheOutputAloneAndComesAgain)
{
    const SoundSequenceRef tone = SequenceOf({new ToneElement(384, 200)});
    std::vector<Samples> expected;
    {
        auto generator = GeneratorWithARefillDue();
        const std::size_t before = RecordingOutput::written.size();
        int32_t handle = -1;
        generator->Play(*tone, 0, handle);
        DrainToEnd(*generator);
        expected = WrittenSince(before);
        ASSERT_EQ(expected.size(), 2u);
    }

    auto generator = GeneratorWithARefillDue();
    const std::size_t before = RecordingOutput::written.size();
    const int closes = RecordingOutput::closes;
    // Play has reset the output, so nothing is out while it renders, and the voice is still the
    // old sound's: a wake then must neither take the sound for ended nor go on with the old one.
    generator->rendered = [](ToneGenerator& g) {
        g.rendered = nullptr;
        g.OnCompletion();
        wakeSeen = {RecordingOutput::closes, g.playing, RecordingOutput::written.size()};
    };
    int32_t handle = -1;
    generator->Play(*tone, 0, handle);

    EXPECT_EQ(wakeSeen.closes, closes);
    EXPECT_EQ(wakeSeen.playing, 1);
    EXPECT_EQ(wakeSeen.written, before);
    EXPECT_NE(handle, -1);
    // The one buffer is out; the wake is given again, so the tail goes into the other at once.
    ASSERT_TRUE(generator->completion.IsSet());
    generator->OnCompletion();
    EXPECT_FALSE(generator->completion.IsSet());
    EXPECT_EQ(RecordingOutput::written.size(), before + 2);
    DrainToEnd(*generator);
    EXPECT_EQ(WrittenSince(before), expected);
    EXPECT_EQ(generator->playing, 0);
    EXPECT_EQ(RecordingOutput::closes, closes + 1);
}

bool setWhileRendering = false;

TEST(ToneGeneratorHandOver, TheWakeStaysSetUntilTheRefillIsQueued)
{
    // Whoever takes the kernel lock while the audio thread renders must see a refill to come.
    auto generator = GeneratorWithARefillDue();
    const std::size_t before = RecordingOutput::written.size();
    generator->completion.Set();
    generator->rendered = [](ToneGenerator& g) { setWhileRendering = g.completion.IsSet(); };
    generator->OnCompletion();
    EXPECT_TRUE(setWhileRendering);
    EXPECT_EQ(RecordingOutput::written.size(), before + 1);
    EXPECT_FALSE(generator->completion.IsSet());
}

}  // namespace
