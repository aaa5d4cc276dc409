// The host's wave output: 8000 Hz, unsigned 8-bit, mono samples played from the caller's buffers.
//
// Write copies a buffer's bytes into one of the output's own slots, so the caller may fill the
// buffer again at once. A writer thread of the output's own ("WaveWriter") takes the queued slots
// in order and sends them to the sink in blocks of 160 bytes (20 ms); when the last block of a
// buffer has gone it marks the buffer done and sets the completion event. Open, Write, Reset and
// Close never wait: they hand over with atomics and wake the writer through an event, so they may
// be called under a lock that a stopped thread could hold (the firmware's kernel lock). The writer
// claims a slot for each block it copies out, so a reset frees the slots at once and the writer
// lets go of the one it is reading on its own; a third slot covers that moment.
//
// The sink is chosen on the writer when the output opens: the test sink when one is installed,
// else a WAV file when the environment variable T7EMU_WAV names one, else the sound card (the
// "default" device), else a silent sink paced by the monotonic clock. Sink calls are made on the
// writer thread only.
//
// The output knows nothing of the firmware. Limits: two buffers may be queued at once and a buffer
// holds at most WaveBufferLimit bytes (more is refused); a reset or close that comes while the
// sink takes a block is seen when the sink returns, at most one block later.
#pragma once

#include <atomic>
#include <cstdint>

class PlatformEvent;

constexpr int WaveSampleRate = 8000;
constexpr int WaveBlockBytes = 160;
constexpr int WaveBlockMs = 20;
constexpr int WaveQueueLimit = 2;
constexpr int WaveBufferLimit = 40000;

// A buffer the caller fills; Write copies it.
class WaveBuffer {
public:
    const uint8_t* data = nullptr;
    int length = 0;

    // True from construction, false from Write until the buffer's last block has gone or a reset
    // dropped it. Any thread; never waits.
    bool IsDone() const;

private:
    friend class WaveOutput;
    // The number of the buffer's latest queueing; 0 when never queued.
    std::atomic<uint32_t> ticket_{0};
};

// A millisecond clock for the paced sinks: the host's monotonic clock, or a test's virtual one.
struct WaveClock {
    uint32_t (*now)();
    // Returns once now() has reached tick (by the signed 32-bit difference); a tick already past
    // returns at once.
    void (*sleepUntil)(uint32_t tick);
};

// PlatformTickCount and PlatformSleepUntilTick.
extern const WaveClock WaveMonotonicClock;

// Where the writer's blocks go. Every call is made on the writer thread; between Close and the
// next Open the writer does not touch the sink.
class WaveSink {
public:
    virtual ~WaveSink() = default;
    // Gets ready to play; false when the sink cannot (the writer then chooses the next one).
    virtual bool Open() { return true; }
    // Plays one block (at most WaveBlockBytes); returns when the sink has taken it, paced as the
    // sink plays (the real sinks take a block every 20 ms).
    virtual void Play(const uint8_t* bytes, int length) = 0;
    // Everything taken but not yet played is dropped.
    virtual void Drop() {}
    // Plays out what was taken and lets go of the device.
    virtual void Close() {}
};

enum class WaveSinkKind { None, Test, WavFile, SoundCard, Paced };

class WaveOutput {
public:
    // Opens the output and wakes the writer, which opens a sink as above; completion is set each
    // time a buffer is done. The first Open starts the writer thread. False when the output is
    // open already or the writer thread cannot start. Never waits.
    static bool Open(PlatformEvent* completion);
    // Any thread; never waits.
    static bool IsOpen();
    // Copies buffer into a free slot and queues it (the buffer is then not done); false, and the
    // buffer done, when the output is closed, WaveQueueLimit buffers are queued or the buffer is
    // longer than WaveBufferLimit. A buffer of 0 bytes is queued and done once the writer reaches
    // it. Never waits.
    static bool Write(WaveBuffer& buffer);
    // Marks every queued buffer done at once, sets the completion event when there was one, and
    // tells the writer to drop them and what the sink has taken. Never waits.
    static void Reset();
    // Drops every queued buffer as Reset does (the sink's queue too when there was one); the
    // writer then closes its sink (a WAV file gets its sizes). The next Open opens a sink again.
    // Never waits.
    static void Close();

    // Open, Write, Reset and Close are made one at a time: the caller serializes them (the tone
    // generator makes them under the kernel lock).

    // The sink the writer uses at the moment; None while it has none open. Any thread.
    static WaveSinkKind CurrentSinkKind();

    // Tests: the sink the next Open uses instead of choosing one (null: choose again). Before
    // Open, while the output is closed.
    static void SetTestSink(WaveSink* sink);
    // Tests: waits until the writer has acted on every call made before and has nothing queued;
    // after a Close, its sink is closed and no longer used. The writer must be able to finish the
    // block it is playing. A platform wait; never under the kernel lock.
    static void WaitUntilWriterIdle();
    // Tests: true while the writer waits for a call with every call made so far handled (or has
    // not been started), so it has nothing to play and does nothing until the next call. Any
    // thread; never waits.
    static bool WriterWaitsForCalls();
};
