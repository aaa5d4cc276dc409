// The tone generator: turns a SoundSequence into 8-bit samples at 8000 Hz and plays them through
// the host's wave output, one sound at a time.
//
// Each tone or glide element is rendered whole into one of two 40,000-byte buffers (a sine shaped
// by an attack-decay-sustain-release envelope, stepped once per 20 ms block of 160 samples) and
// queued; Play renders the first element, and the second too when there is one, so both buffers
// are out. "AudioThread", a plain host thread, wakes on the output's completion event and renders
// the next element into the buffer that has finished, until the sequence and its release tail
// are done; then it closes the output. Envelope elements set the envelope for every later sound.
//
// Locks: Play, Stop and the volume take the generator's mutex, then the kernel lock; the audio
// thread takes only the kernel lock. Rendering runs under the kernel lock, so it holds off the
// tick and every task meanwhile: an element stops at 250 blocks (5 s, the buffer's size). The
// output's calls never wait, so they are made under the kernel lock too.
//
// Sequences may come from stored records, so nothing here may spin under the lock: an element
// that renders nothing is not queued and the walk goes on; a loop end without a loop start is
// skipped; a loop pass that rendered nothing ends the loop; repeat counts other than -1 and 2 or
// more play the body once; a glide of 0 ms or less renders nothing. Samples are clamped to 0..255
// (the attack may pass the peak); a volume or envelope level above 1024 counts as 1024. A Play that
// leaves no buffer out (an envelope alone, or an output that cannot open) leaves the generator
// idle, so that a yielding play is not refused for ever.
#pragma once

#include <cstdint>

#include "kernel/Mutex.h"
#include "platform/PlatformEvent.h"
#include "platform/WaveOutput.h"
#include "services/SoundSequence.h"

struct PlatformThread;

constexpr int ToneBufferBytes = WaveBufferLimit;
constexpr int ToneBlockMs = WaveBlockMs;
constexpr int ToneBlockSamples = WaveBlockBytes;
constexpr int ToneElementBlockLimit = ToneBufferBytes / ToneBlockSamples;
constexpr uint16_t ToneFullLevel = 1024;

inline bool WaveBufferDone(const WaveBuffer& buffer) { return buffer.IsDone(); }

// The output the generator plays through; the wave output's own unless a test installs another.
// Every call is made under the kernel lock and must not wait. As the wave output's, a buffer is
// done until it is written, again once it has played, at once when its write fails, and at a
// reset or close.
struct ToneOutput {
    bool (*open)(PlatformEvent* completion) = WaveOutput::Open;
    bool (*isOpen)() = WaveOutput::IsOpen;
    bool (*write)(WaveBuffer& buffer) = WaveOutput::Write;
    bool (*isDone)(const WaveBuffer& buffer) = WaveBufferDone;
    void (*reset)() = WaveOutput::Reset;
    void (*close)() = WaveOutput::Close;
};

enum ToneEnvelopeState : int32_t {
    ToneIdle = 0,
    ToneStart = 1,
    ToneAttack = 2,
    ToneDecay = 3,
    ToneSustain = 4,
    ToneRelease = 5,
    ToneSequenceEnd = 6,
};

class ToneGenerator {
public:
    // The one generator of the system.
    static ToneGenerator& Instance();
    // Tests make generators of their own.
    ToneGenerator();
    ToneGenerator(const ToneGenerator&) = delete;
    ToneGenerator& operator=(const ToneGenerator&) = delete;

    // Plays sequence from its head; with yield 1 while a sound is playing, nothing happens and
    // handle is -1. Otherwise handle names the sound (never -1). The generator holds a reference to
    // the sequence while it plays, so it must live in the arena; one outside it is not played
    // (handle -1). Takes the mutex (may switch tasks while it waits), then the kernel lock; task
    // only.
    void Play(const SoundSequence& sequence, uint8_t yield, int32_t& handle);
    // Stops the sound when handle is the one playing, else nothing. Mutex, then kernel lock; task
    // only.
    void Stop(int32_t handle);
    // The volume (1024 = unity) and the envelope's levels scaled by it. Mutex, then kernel lock;
    // task only.
    void SetVolume(uint16_t volume);
    // Starts "AudioThread" (both buffers are done until the first Play); false when the host
    // refuses the thread. Takes the kernel lock; any thread; once.
    bool StartAudioThread();
    // What the audio thread does each time the completion event wakes it: under the kernel lock
    // resets the event and renders into every finished buffer while there is more to play, and
    // closes the output once nothing is left and nothing is out. Takes the kernel lock; never
    // waits; tests call it in place of the thread.
    void OnCompletion();

    // Tests: the output the generator plays through. Before the first Play.
    void SetOutput(const ToneOutput& newOutput) { output = newOutput; }

    // The steps of rendering, public for the render tests. Each needs the kernel lock held (or no
    // other thread touching the generator) and never waits.
    //
    // Renders from the cursor until one element has been rendered and queued or the sequence has
    // ended; with no cursor, renders the release tail when one is pending. 1 when a buffer was
    // queued, 0 when nothing was rendered, -1 when a rendered buffer could not be queued.
    int Sequence();
    // The start of a tone of frequencyHz (0: a rest, which continues the release of the tone
    // before at its pitch, or of the glide before at the pitch it ended on) for durationMs, of a
    // glide, and of the release tail at the end of a sequence (from the sustain level over the
    // release time, at the same pitch as a rest).
    void StartTone(uint16_t frequencyHz, int16_t durationMs);
    void StartGlide(uint16_t startHz, uint16_t endHz, int16_t durationMs);
    void StartReleaseTail();
    // One 20 ms block: steps the envelope and, unless the element ends there, writes 160 samples
    // to out and returns true.
    bool NextBlock(uint8_t* out);
    // Steps the envelope once; true when the element ends.
    bool StepEnvelope();

    // Everything below is guarded by the kernel lock (Play, Stop and the volume also hold the
    // mutex).
    uint16_t volume = ToneFullLevel;
    SoundSequenceRef sequence;
    SoundElementRef cursor;
    SoundElementRef loopPosition;
    int16_t loopCounter = 0;
    // Whether the current pass through the loop has rendered anything.
    uint8_t loopRendered = 0;
    int16_t attackMs = 50;
    uint16_t peak = ToneFullLevel;
    uint16_t elementPeak = ToneFullLevel;
    int16_t decayEndMs = 50;
    uint16_t sustain = ToneFullLevel;
    uint16_t elementSustain = ToneFullLevel;
    int16_t releaseMs = 50;
    int32_t state = ToneIdle;
    uint16_t amplitude = 0;
    int16_t durationMs = 0;
    uint16_t frequencyHz = 0;
    uint16_t glideStartHz = 0;
    uint16_t glideEndHz = 0;
    int16_t glideStep = 0;
    int16_t envelopeStep = 0;
    int16_t elapsedMs = 0;
    uint8_t playing = 0;
    int32_t currentHandle = -1;
    int32_t nextHandle = 0;
    Mutex mutex;
    PlatformEvent completion;
    PlatformThread* audioThread = nullptr;
    double phase = 0.0;
    // The phase advance per sample, and for a glide its growth per sample.
    double phaseIncrement = 0.0;
    double phaseGrowth = 0.0;
    ToneOutput output;
    WaveBuffer headers[2];
    int16_t bufferIndex = 0;
    uint8_t buffers[2][ToneBufferBytes] = {};

private:
    // Renders the element just started into the current buffer; the bytes written.
    int RenderElement();
    // Queues the current buffer with length bytes, opening the output first when it is closed; a
    // buffer that cannot go out is dropped (and stays done). Switches the buffer index.
    bool Queue(int length);
    // Resets an open output; both buffers are done afterwards.
    void ResetOutput();
    bool HeaderDone(int index) const { return output.isDone(headers[index]); }
    // Loop end with repeat count: true when the walk goes back to the loop start.
    bool RepeatLoop(int16_t repeatCount);
    // With no buffer out, nothing more can play: closes the output and goes idle (the envelope
    // stays).
    void IdleWhenSilent();
    bool NothingOut() const { return HeaderDone(0) && HeaderDone(1); }
};
