// RunningAverage: the moving average of the last size integer samples.
//
// The first sample fills every slot, so the average is meaningful from the first value on; after
// that each sample replaces the oldest. Callers with float values add them multiplied by the
// scale and truncated toward zero (clamped to the int range). A size below 1 is taken as 1, and
// when the heap has no room for the slots the average ignores what is added and stays 0. The
// sum is kept in 64 bits, so no window of int samples can overflow it. An average belongs to one
// owner, who guards it.
#pragma once

#include <cstdint>

#include "runtime/CountedBlock.h"

class RunningAverage : public ArenaObject {
public:
    // 10 samples, scale 100, empty.
    RunningAverage();
    static RunningAverage FromSize(int size, float scale);
    // A copy with slots of its own.
    static RunningAverage FromCopy(const RunningAverage& other);
    RunningAverage& operator=(const RunningAverage&) = delete;

    void Add(int32_t value);
    // Empties the average, then adds value.
    void Reset(int32_t value);
    void AddScaled(float value);
    void ResetScaled(float value);

    // The sum over the size, truncated toward zero.
    int32_t Average() const;
    // Average() over the scale (0 when the scale is 0).
    float AverageScaled() const;

    // Takes the other's samples when both have the same size and scale; otherwise does nothing.
    void CopyFrom(const RunningAverage& other);

    int Size() const { return size_; }
    float Scale() const { return scale_; }
    bool Empty() const { return index_ < 0; }

private:
    RunningAverage(int size, float scale);
    RunningAverage(const RunningAverage& other);

    int32_t ToScaled(float value) const;

    float scale_ = 100.0f;
    int index_ = -1;
    int size_ = 10;
    int64_t sum_ = 0;
    IntArrayRef samples_;
};
