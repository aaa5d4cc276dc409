/*
 * The accessors and updates read and write the two fields under the kernel lock. AddMilliseconds
 * carries whole seconds out of the pending milliseconds. The stream functions copy the fields out
 * under the lock and do the stream work without it. A read starts from the current values, so
 * whatever the stream cannot supply keeps its value.
 */
#include "runtime/SecondsClock.h"

#include <algorithm>

#include "kernel/KernelLock.h"

int32_t SecondsClock::Seconds() const
{
    KernelLock();
    const int32_t seconds = seconds_;
    KernelUnlock();
    return seconds;
}

int32_t SecondsClock::Milliseconds() const
{
    KernelLock();
    const int32_t milliseconds = milliseconds_;
    KernelUnlock();
    return milliseconds;
}

void SecondsClock::SetSeconds(int32_t seconds)
{
    KernelLock();
    seconds_ = seconds;
    milliseconds_ = 0;
    KernelUnlock();
}

void SecondsClock::AddMilliseconds(int32_t milliseconds)
{
    KernelLock();
    // Summed in 64 bits so that two int32 values cannot overflow.
    int64_t pending = int64_t{milliseconds_} + milliseconds;
    if (pending > 1000) {
        // As many whole seconds as leave 1 to 1000 milliseconds pending.
        const int64_t carried = (pending - 1) / 1000;
        pending -= carried * 1000;
        seconds_ = static_cast<int32_t>(std::min<int64_t>(int64_t{seconds_} + carried, INT32_MAX));
    }
    // A negative sum is never carried, only floored at INT32_MIN.
    milliseconds_ = static_cast<int32_t>(std::max<int64_t>(pending, INT32_MIN));
    KernelUnlock();
}

Stream& WriteSecondsClock(Stream& stream, const SecondsClock& clock)
{
    KernelLock();
    const auto seconds = static_cast<uint32_t>(clock.seconds_);
    const int32_t milliseconds = clock.milliseconds_;
    KernelUnlock();
    // The milliseconds go out as their low 16 bits, so only values from -32768 to 32767 read back
    // unchanged.
    return stream.WriteUShort(static_cast<uint16_t>(seconds & 0xFFFF))
        .WriteUShort(static_cast<uint16_t>(seconds >> 16))
        .WriteIntAsShort(milliseconds);
}

Stream& ReadSecondsClock(Stream& stream, SecondsClock& clock)
{
    KernelLock();
    const auto seconds = static_cast<uint32_t>(clock.seconds_);
    int32_t milliseconds = clock.milliseconds_;
    KernelUnlock();
    // Starting from the present halves, a failed ReadUShort leaves that half as it was, and the
    // seconds are rebuilt from it.
    auto low = static_cast<uint16_t>(seconds & 0xFFFF);
    auto high = static_cast<uint16_t>(seconds >> 16);
    stream.ReadUShort(low).ReadUShort(high).ReadShortAsInt(milliseconds);
    KernelLock();
    clock.seconds_ = static_cast<int32_t>(uint32_t{high} << 16 | low);
    clock.milliseconds_ = milliseconds;
    KernelUnlock();
    return stream;
}
