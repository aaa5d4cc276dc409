/*
 * Keeps the last size_ samples in a ring buffer. index_ is the slot to overwrite next, and -1
 * means empty. sum_ is updated by the difference of each new and replaced sample, so Average needs
 * no loop. The scaled forms convert floats through ToScaled.
 */
#include "runtime/RunningAverage.h"

#include <cmath>
#include <cstring>
#include <limits>

namespace {

constexpr int DefaultSize = 10;
constexpr float DefaultScale = 100.0f;

}  // namespace

RunningAverage::RunningAverage() : RunningAverage(DefaultSize, DefaultScale) {}

// size_ is declared before samples_, so the buffer is sized by the already clamped size. For
// example, size 0 allocates 1 slot.
RunningAverage::RunningAverage(int size, float scale)
    : scale_(scale), size_(size < 1 ? 1 : size), samples_(NewBuffer<int32_t>(size_))
{
}

RunningAverage::RunningAverage(const RunningAverage& other) : RunningAverage(other.size_, other.scale_)
{
    // CopyFrom's checks hold here, since size and scale match, unless either buffer failed to
    // allocate.
    CopyFrom(other);
}

RunningAverage RunningAverage::FromSize(int size, float scale) { return RunningAverage(size, scale); }

RunningAverage RunningAverage::FromCopy(const RunningAverage& other) { return RunningAverage(other); }

void RunningAverage::Add(int32_t value)
{
    if (!samples_) return;
    int32_t* slots = samples_.Get();
    if (index_ < 0) {
        // The first sample fills the window. For example, size 10 and Add(5) give sum 50 and
        // average 5.
        for (int i = 0; i < size_; ++i) slots[i] = value;
        sum_ = static_cast<int64_t>(value) * size_;
        index_ = 0;
        return;
    }
    // Replaces the oldest slot's contribution. With ten slots of 5, Add(15) gives sum 60 and
    // average 6.
    sum_ += static_cast<int64_t>(value) - slots[index_];
    slots[index_] = value;
    if (++index_ == size_) index_ = 0;
}

void RunningAverage::Reset(int32_t value)
{
    index_ = -1;
    sum_ = 0;
    Add(value);
}

void RunningAverage::AddScaled(float value) { Add(ToScaled(value)); }

void RunningAverage::ResetScaled(float value) { Reset(ToScaled(value)); }

// Integer division truncates toward zero. For example, sum -15 over 10 gives -1, not -2.
int32_t RunningAverage::Average() const { return static_cast<int32_t>(sum_ / size_); }

float RunningAverage::AverageScaled() const
{
    if (scale_ == 0.0f) return 0.0f;
    return static_cast<float>(Average()) / scale_;
}

void RunningAverage::CopyFrom(const RunningAverage& other)
{
    if (other.size_ != size_ || other.scale_ != scale_ || !samples_ || !other.samples_) return;
    std::memcpy(samples_.Get(), other.samples_.Get(), static_cast<size_t>(size_) * sizeof(int32_t));
    index_ = other.index_;
    sum_ = other.sum_;
}

int32_t RunningAverage::ToScaled(float value) const
{
    // The product is rounded to float before it is truncated, as a float caller computes it.
    const double scaled = std::trunc(value * scale_);
    if (std::isnan(scaled)) return 0;
    // The clamps come before the cast, because converting an out-of-range double to int32 is
    // undefined. For example, 3e9 gives INT32_MAX.
    if (scaled >= std::numeric_limits<int32_t>::max()) return std::numeric_limits<int32_t>::max();
    if (scaled <= std::numeric_limits<int32_t>::min()) return std::numeric_limits<int32_t>::min();
    return static_cast<int32_t>(scaled);
}
