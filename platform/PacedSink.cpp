#include "platform/PacedSink.h"

bool PacedSink::Open()
{
    running_ = false;
    return true;
}

void PacedSink::Play(const uint8_t*, int length)
{
    uint32_t now = clock_.now();
    if (running_ && static_cast<int32_t>(now - Deadline()) > WaveBlockMs) running_ = false;
    if (!running_) {
        running_ = true;
        start_ = now;
        samples_ = 0;
    }
    samples_ += static_cast<uint64_t>(length);
    clock_.sleepUntil(Deadline());
}

uint32_t PacedSink::Deadline() const
{
    // A part block ends at the next whole millisecond, so it never ends early.
    return start_ + static_cast<uint32_t>((samples_ * 1000 + WaveSampleRate - 1) / WaveSampleRate);
}
