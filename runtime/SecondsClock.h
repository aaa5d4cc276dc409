// SecondsClock: a count of whole seconds with the milliseconds that have not yet made a second.
//
// Added milliseconds carry into the seconds only while more than 1000 are pending, so exactly
// 1000 stays pending until the next add; no time is lost, the carry is only late by one add. The
// seconds stop at INT32_MAX instead of wrapping. Every operation takes the kernel lock itself, so
// a clock may be shared between tasks and interrupt paths; none switches tasks.
#pragma once

#include <cstdint>

#include "runtime/Stream.h"

class SecondsClock {
public:
    int32_t Seconds() const;
    int32_t Milliseconds() const;
    // Also drops the pending milliseconds.
    void SetSeconds(int32_t seconds);
    void AddMilliseconds(int32_t milliseconds);

private:
    friend Stream& WriteSecondsClock(Stream& stream, const SecondsClock& clock);
    friend Stream& ReadSecondsClock(Stream& stream, SecondsClock& clock);

    int32_t seconds_ = 0;
    int32_t milliseconds_ = 0;
};

// Three shorts: the low and high halves of the seconds, then the pending milliseconds.
Stream& WriteSecondsClock(Stream& stream, const SecondsClock& clock);
// A read that runs out of data leaves what it could not read as it was.
Stream& ReadSecondsClock(Stream& stream, SecondsClock& clock);
