// The tone generator: turns a SoundSequence into 8-bit samples at 8000 Hz and plays them through
// the host's wave output, one sound at a time.
//
// Each tone or glide element is rendered whole into a buffer of 40,000 bytes (a sine shaped by an
// attack-decay-sustain-release envelope, stepped once per 20 ms block of 160 samples) and queued;
// the output takes up to two buffers at once. Play renders the first element, and the second too
// when there is one, so both are out. "AudioThread", a plain host thread, wakes on the output's
// completion event and renders the next element whenever a buffer has finished, until the
// sequence and its release tail are done; then it closes the output. Envelope elements set the
// envelope for every later sound. How an element is rendered is the voice's (ToneVoice).
//
// Rendering takes a millisecond or more, so it is done without the kernel lock, which would hold
// off the tick, the interrupts and every task meanwhile. Each element goes in three steps: the
// voice is copied under the kernel lock, the copy renders with the lock left, and under the lock
// again the advanced copy becomes the voice and the samples are queued.
// - Play renders under the generator's mutex, the kernel mutex that Play, Stop and the volume
//   take before the kernel lock, on the task's thread, which an interrupt may stop after any
//   block; it marks the generator as rendering for a task, and the audio thread leaves the voice
//   and the output alone until Play has handed its buffers over.
// - The audio thread is not a task and never takes the mutex: it renders a copy into a buffer of
//   its own and keeps the result only when no Play, Stop or volume change came while it
//   rendered (a count of those changes tells); otherwise it looks again at the new state.
//   It takes only the kernel lock.
// The output's calls never wait, so they are made under the kernel lock.
//
// A Play that leaves no buffer out (an envelope alone, or an output that cannot open) leaves the
// generator idle, so that a yielding play is not refused for ever.
#pragma once

#include <cstdint>

#include "kernel/Mutex.h"
#include "platform/PlatformEvent.h"
#include "platform/WaveOutput.h"
#include "services/SoundSequence.h"
#include "services/ToneVoice.h"

struct PlatformThread;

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

class ToneGenerator : public ToneVoice {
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
    // What the audio thread does each time the completion event wakes it: resets the event and
    // renders into every finished buffer while there is more to play, and closes the output once
    // nothing is left and nothing is out; while a task renders it only notes the wake. Takes the
    // kernel lock, and leaves it while it renders; never waits; tests call it in place of the
    // thread.
    void OnCompletion();

    // Tests: the output the generator plays through. Before the first Play.
    void SetOutput(const ToneOutput& newOutput) { output = newOutput; }
    // Tests: called on the rendering thread each time an element has been rendered, with the
    // kernel lock left and before the samples are handed over.
    void (*rendered)(ToneGenerator& generator) = nullptr;

    // Everything below, and the voice, is guarded by the kernel lock (Play, Stop and the volume
    // also hold the mutex); while a task renders, the voice and the buffer index are that task's.
    uint8_t playing = 0;
    int32_t currentHandle = -1;
    int32_t nextHandle = 0;
    Mutex mutex;
    PlatformEvent completion;
    PlatformThread* audioThread = nullptr;
    ToneOutput output;
    WaveBuffer headers[2];
    int16_t bufferIndex = 0;
    // Set from the start of a Play until it has handed its buffers over.
    uint8_t taskRendering = 0;
    // The audio thread woke while a task rendered; the task wakes it again when it is done.
    uint8_t completionMissed = 0;
    // One more at each Play, Stop and volume change: a render of the audio thread that saw another
    // count is dropped.
    uint32_t changes = 0;
    // Play's two buffers, and the audio thread's own.
    uint8_t buffers[2][ToneBufferBytes] = {};
    uint8_t audioBuffer[ToneBufferBytes] = {};

private:
    ToneVoice& Voice() { return *this; }
    // The audio thread's work, with the kernel lock held once (it is left while rendering).
    void RenderForAudioThread();
    // Renders next into out with no kernel lock held, then under the lock makes next the voice
    // and queues what it rendered. 1 when a buffer was queued, 0 when nothing was rendered, -1
    // when a rendered buffer could not be queued. Only while taskRendering is set, by the task
    // that set it.
    int RenderAndQueue(ToneVoice& next, uint8_t* out);
    // Queues length bytes of data in the current header, opening the output first when it is
    // closed; a buffer that cannot go out is dropped (its header stays done). Switches the buffer
    // index. Kernel lock held.
    bool Queue(const uint8_t* data, int length);
    // Resets an open output; both buffers are done afterwards.
    void ResetOutput();
    bool HeaderDone(int index) const { return output.isDone(headers[index]); }
    // With no buffer out, nothing more can play: closes the output and goes idle (the envelope
    // stays).
    void IdleWhenSilent();
    bool NothingOut() const { return HeaderDone(0) && HeaderDone(1); }
};
