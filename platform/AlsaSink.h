// The sound card through ALSA's "default" device: unsigned 8-bit, mono, 8000 Hz, periods of one
// block (160 frames) and a ring of four, so a block is taken every 20 ms once the ring is full.
//
// ALSA's own error printing is silenced before the first open: a machine without a sound card
// fails the open quietly and the output falls back to its paced sink. A device that fails while
// playing (and cannot be recovered) is closed and the sink paces the rest of the run by the
// monotonic clock, so the sound keeps its timing. Limits: a block is taken up to four blocks
// before it is heard, so a buffer is done that much early; Close waits on the writer until the
// ring has played out.
#pragma once

#include <cstdint>

#include "platform/PacedSink.h"

typedef struct _snd_pcm snd_pcm_t;

class AlsaSink : public WaveSink {
public:
    AlsaSink() = default;
    AlsaSink(const AlsaSink&) = delete;
    AlsaSink& operator=(const AlsaSink&) = delete;

    // Writer thread; false when the device does not open or refuses the format.
    bool Open() override;
    // Writer thread.
    void Play(const uint8_t* bytes, int length) override;
    // Writer thread.
    void Drop() override;
    // Writer thread: returns once the ring has played out.
    void Close() override;

private:
    bool Configure();
    void Fail();

    snd_pcm_t* pcm_ = nullptr;
    bool failed_ = false;
    PacedSink fallback_{WaveMonotonicClock};
};
