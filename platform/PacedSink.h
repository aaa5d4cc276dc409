// A sink that plays nothing and takes blocks at the pace a device would, on a WaveClock.
//
// Each block ends at an absolute deadline: the run's start plus the samples taken so far at 8000
// a second, so the time the writer spends between blocks never stretches a sound. A run starts
// with the first block after Open and again whenever a block comes more than a block's time after
// the last deadline (the output ran dry), as a device starts again after an underrun. Limits: a
// writer that falls behind by less than a block catches up on the next blocks.
#pragma once

#include <cstdint>

#include "platform/WaveOutput.h"

class PacedSink : public WaveSink {
public:
    explicit PacedSink(const WaveClock& clock) : clock_(clock) {}

    // Writer thread.
    bool Open() override;
    // Writer thread: returns at the end of the block's time.
    void Play(const uint8_t* bytes, int length) override;

private:
    uint32_t Deadline() const;

    WaveClock clock_;
    bool running_ = false;
    uint32_t start_ = 0;
    uint64_t samples_ = 0;
};
