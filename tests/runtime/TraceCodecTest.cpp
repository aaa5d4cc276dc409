// The sonar trace codec: the wavelet against hand-worked values, the coded form's layout and
// length over every budget, the refusals, the decoder on hand-made and hostile input, and the
// resampler's anchors.
#include "runtime/TraceCodec.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "runtime/D4Transform.h"
#include "runtime/RecordStream.h"
#include "tests/ArenaHeld.h"
#include "tests/CaseShard.h"

namespace {

using Bytes = std::vector<uint8_t>;
using Ints = std::vector<int32_t>;

// An echo trace as the sonar gives it: a surface band, a slope of noise, a fish and a bottom.
Ints EchoTrace(int count, unsigned seed)
{
    std::mt19937 random(seed);
    std::uniform_int_distribution<int> noise(0, 1500);
    Ints trace(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i) {
        int block = i % TraceBlockSize;
        double value = 3000 + noise(random);
        if (block < 40) value += 50000.0 * (40 - block) / 40;
        if (block > 300 && block < 310) value += 25000;
        if (block > 700) value += 45000 * std::exp(-(block - 700) / 60.0);
        trace[static_cast<size_t>(i)] = static_cast<int32_t>(value);
    }
    return trace;
}

IntArrayRef ArenaCopy(const Ints& samples)
{
    IntArrayRef copy = NewBuffer<int32_t>(static_cast<int>(samples.size()));
    if (copy && !samples.empty()) std::copy(samples.begin(), samples.end(), copy.Get());
    return copy;
}

Bytes StreamBytes(const Stream& stream)
{
    return Bytes(stream.Data(), stream.Data() + stream.Length());
}

struct Encoded {
    bool ok;
    Bytes form;
    // The samples as the encoder left them: the coefficients.
    Ints coefficients;
};

Encoded Encode(const Ints& samples, int budget)
{
    IntArrayRef buffer = ArenaCopy(samples);
    RecordStream out;
    bool ok = EncodeTrace(buffer, static_cast<int>(samples.size()), budget, out);
    return {ok, StreamBytes(out), Ints(buffer.Get(), buffer.Get() + samples.size())};
}

struct Decoded {
    bool ok;
    Bytes intensities;
    int bytesRead;
};

Decoded Decode(const Bytes& form, int budget, int count)
{
    RecordStream in;
    EXPECT_TRUE(in.Load(form.data(), static_cast<int>(form.size())));
    ByteArrayRef out;
    bool ok = DecodeTrace(out, in, budget, count);
    Decoded result{ok, {}, in.ReadPosition()};
    if (ok) result.intensities.assign(out.Get(), out.Get() + count);
    return result;
}

int32_t ScaleOf(const Bytes& form)
{
    int32_t scale = 0;
    std::memcpy(&scale, form.data(), sizeof scale);
    return scale;
}

// What a coded form says, read independently of the decoder, with every breach of the layout.
struct Layout {
    int32_t scale = 0;
    int kept = 0;
    int described = 0;
    // Bytes of values and runs, before the zero padding.
    int used = 0;
    bool cutAtBudget = false;
    std::vector<std::string> faults;
};

Layout ReadLayout(const Bytes& form, int count)
{
    Layout layout;
    layout.scale = ScaleOf(form);
    if (layout.scale < 1) layout.faults.push_back("scale below 1");
    size_t at = TraceScaleBytes;
    bool afterValue = false;
    while (at < form.size() && layout.described < count) {
        uint8_t byte = form[at++];
        if (byte >= 128) {
            if (!afterValue) layout.faults.push_back("run byte before any value byte");
            layout.described += (byte & 127) + 1;
        } else if (byte == 0) {
            layout.faults.push_back("zero byte read as a value at " + std::to_string(at - 1));
            ++layout.described;
        } else {
            afterValue = true;
            ++layout.kept;
            ++layout.described;
        }
    }
    layout.used = static_cast<int>(at) - TraceScaleBytes;
    if (layout.described > count) layout.faults.push_back("runs describe more than the count");
    layout.cutAtBudget = layout.described < count;
    for (; at < form.size(); ++at) {
        if (form[at] != 0) layout.faults.push_back("padding not zero at " + std::to_string(at));
    }
    return layout;
}

// The quantised coefficients of a full-budget form through the inverse transform.
Bytes ReferenceDecode(const Ints& coefficients, int32_t scale)
{
    Ints values(coefficients.size());
    for (size_t i = 0; i < coefficients.size(); ++i) {
        values[i] = std::clamp(coefficients[i] / scale, -63, 63) * scale;
    }
    for (size_t block = 0; block < values.size(); block += TraceBlockSize) {
        EXPECT_TRUE(WaveletTransform(values.data() + block, TraceBlockSize, false));
    }
    Bytes intensities;
    for (int32_t value : values) intensities.push_back(TraceIntensity(value));
    return intensities;
}

// Every test leaves the heap as it found it: the codec's scratch rows and records are released.
class TraceCodecTest : public testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_EQ(HeapBytesInUse(), 0);
        held_.emplace();
    }
    void TearDown() override
    {
        held_.reset();
        EXPECT_EQ(HeapBytesInUse(), 0) << "the codec left blocks behind";
    }

    // The budget and hostile-input cases empty the heap after every encode or decode.
    std::optional<ArenaHeld> held_;
};

using WaveletTest = TraceCodecTest;
using TraceEncoderTest = TraceCodecTest;
using TraceDecoderTest = TraceCodecTest;

TEST_F(WaveletTest, OneStepMatchesTheFilterWorkedByHand)
{
    // An impulse of 256 shows the taps themselves, -32 and not -33 among them; the inverse gives
    // it back only approximately, as the taps are rounded.
    int impulse[4] = {256, 0, 0, 0};
    ASSERT_TRUE(WaveletStep(impulse, 4, true));
    EXPECT_EQ(Ints(impulse, impulse + 4), (Ints{124, 57, -32, 214}));
    ASSERT_TRUE(WaveletStep(impulse, 4, false));
    EXPECT_EQ(Ints(impulse, impulse + 4), (Ints{255, 0, 1, 0}));

    // The shift rounds toward minus infinity: -124/256 is -1, and 32/256 is 0.
    int negative[4] = {-1, 0, 0, 0};
    ASSERT_TRUE(WaveletStep(negative, 4, true));
    EXPECT_EQ(Ints(negative, negative + 4), (Ints{-1, -1, 0, -1}));
}

TEST_F(WaveletTest, ShortOrOddLengthsChangeNothing)
{
    int data[24];
    for (int i = 0; i < 24; ++i) data[i] = 1000 * (i + 1);
    const Ints before(data, data + 24);
    for (unsigned n = 0; n < 4; ++n) {
        EXPECT_TRUE(WaveletTransform(data, n, true)) << n;
        EXPECT_TRUE(WaveletTransform(data, n, false)) << n;
    }
    EXPECT_FALSE(WaveletStep(data, 2, true));
    EXPECT_FALSE(WaveletStep(data, 5, true));
    // 20 halves to 10 and then to an odd 5, which a step cannot split.
    EXPECT_FALSE(WaveletTransform(data, 20, true));
    EXPECT_FALSE(WaveletTransform(data, 7, false));
    EXPECT_EQ(Ints(data, data + 24), before);
}

TEST_F(WaveletTest, InverseUndoesForwardToWithinTheRoundedTaps)
{
    // 12 levels 12 and 6; the inverse must run them shortest first, or the result is noise.
    for (unsigned n : {1024u, 256u, 12u}) {
        SCOPED_TRACE(n);
        Ints samples = EchoTrace(static_cast<int>(n), n);
        Ints data = samples;
        ASSERT_TRUE(WaveletTransform(data.data(), n, true));
        EXPECT_NE(data, samples);
        ASSERT_TRUE(WaveletTransform(data.data(), n, false));
        for (unsigned i = 0; i < n; ++i) {
            EXPECT_NEAR(data[i], samples[i], 0.06 * samples[i] + 2000) << "at " << i;
        }
    }
}

TEST_F(WaveletTest, ExtremeValuesSaturateInsteadOfOverflowing)
{
    // The smooth value of a flat trace is 363/256 of it: past the int range, so held at its end.
    Ints flat(1024, INT32_MAX);
    ASSERT_TRUE(WaveletTransform(flat.data(), 1024, true));
    EXPECT_EQ(flat[0], INT32_MAX);

    // Saturated both ways, every magnitude can still be taken, so the encoder copes too.
    Ints alternating(1024, INT32_MIN);
    for (size_t i = 1; i < alternating.size(); i += 2) alternating[i] = INT32_MAX;
    Encoded encoded = Encode(alternating, 1024 + 4);
    ASSERT_TRUE(encoded.ok);
    for (int32_t value : encoded.coefficients) EXPECT_GE(value, -INT32_MAX);
    EXPECT_EQ(ScaleOf(encoded.form), INT32_MAX / 63);
}

// Every budget from the scale alone to past the full form, for each trace, sliced into shards.
constexpr int BudgetShards = 8;

class TraceEncoderBudgetTest : public TraceCodecTest, public testing::WithParamInterface<int> {};

TEST_P(TraceEncoderBudgetTest, EveryBudgetGivesAFormOfExactlyBudgetBytesThatDescribesEverySample)
{
    struct Trace {
        const char* name;
        Ints samples;
    };
    Ints impulses(1024, 0);
    for (size_t i = 0; i < impulses.size(); i += 97) impulses[i] = 60000;
    const Trace traces[] = {{"echo", EchoTrace(1024, 1)},
                            {"flat", Ints(1024, 0)},
                            {"impulses", impulses},
                            {"two blocks", EchoTrace(2048, 2)}};
    struct Case {
        const Trace* trace;
        int budget;
    };
    std::vector<Case> cases;
    for (const Trace& trace : traces) {
        for (int budget = TraceScaleBytes; budget <= static_cast<int>(trace.samples.size()) + 12; ++budget) {
            cases.push_back({&trace, budget});
        }
    }
    const CaseShard shard = ShardOf(static_cast<int>(cases.size()), GetParam(), BudgetShards);

    int keptBefore = 0;
    for (int i = shard.begin; i < shard.end; ++i) {
        const Trace& trace = *cases[static_cast<size_t>(i)].trace;
        const int budget = cases[static_cast<size_t>(i)].budget;
        const int count = static_cast<int>(trace.samples.size());
        SCOPED_TRACE(std::string(trace.name) + " budget " + std::to_string(budget));
        if (budget == TraceScaleBytes) {
            keptBefore = 0;
        } else if (i == shard.begin) {
            // A shard that starts inside a trace's budgets compares with the budget below its first.
            Encoded below = Encode(trace.samples, budget - 1);
            ASSERT_TRUE(below.ok);
            keptBefore = ReadLayout(below.form, count).kept;
        }
        Encoded encoded = Encode(trace.samples, budget);
        ASSERT_TRUE(encoded.ok);
        ASSERT_EQ(static_cast<int>(encoded.form.size()), budget);
        if (budget == TraceScaleBytes) continue;
        Layout layout = ReadLayout(encoded.form, count);
        EXPECT_TRUE(layout.faults.empty()) << layout.faults.front();
        // A form is cut short only when not even the first coefficient and one run to the end
        // fit; otherwise its values and runs fit in the budget, and dropping stopped as soon as
        // they did (one drop saves at most 2 bytes).
        int smallest = 1 + (count - 1 + 127) / 128;
        EXPECT_EQ(layout.cutAtBudget, budget - TraceScaleBytes < smallest);
        if (!layout.cutAtBudget && layout.kept < count) {
            EXPECT_GE(layout.used, budget - TraceScaleBytes - 1);
        }
        // A larger budget keeps every coefficient a smaller one kept, and perhaps more.
        EXPECT_GE(layout.kept, keptBefore);
        keptBefore = layout.kept;
        if (budget == count + 12) {
            EXPECT_EQ(keptBefore, count) << trace.name;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Shards, TraceEncoderBudgetTest, testing::Range(0, BudgetShards));

TEST_F(TraceEncoderTest, AFullBudgetKeepsEveryCoefficientAndTheRoundTripLosesOnlyTheQuantising)
{
    const Ints samples = EchoTrace(2048, 3);
    for (int budget : {2048 + 4, 2048 + 100}) {
        SCOPED_TRACE(budget);
        Encoded encoded = Encode(samples, budget);
        ASSERT_TRUE(encoded.ok);
        ASSERT_EQ(static_cast<int>(encoded.form.size()), budget);

        // The encoder leaves the coefficients in the caller's samples.
        Ints coefficients = samples;
        for (size_t block = 0; block < coefficients.size(); block += TraceBlockSize) {
            ASSERT_TRUE(WaveletTransform(coefficients.data() + block, TraceBlockSize, true));
        }
        ASSERT_EQ(encoded.coefficients, coefficients);

        int32_t largest = 0;
        for (int32_t c : coefficients) largest = std::max(largest, std::abs(c));
        const int32_t scale = ScaleOf(encoded.form);
        EXPECT_EQ(scale, largest / 63);
        for (size_t i = 0; i < coefficients.size(); ++i) {
            EXPECT_EQ(encoded.form[TraceScaleBytes + i], coefficients[i] / scale + 64) << i;
        }
        for (int at = TraceScaleBytes + 2048; at < budget; ++at) EXPECT_EQ(encoded.form[at], 0);

        Decoded decoded = Decode(encoded.form, budget, 2048);
        ASSERT_TRUE(decoded.ok);
        EXPECT_EQ(decoded.intensities, ReferenceDecode(coefficients, scale));
        for (size_t i = 0; i < samples.size(); ++i) {
            EXPECT_NEAR(decoded.intensities[i], TraceIntensity(samples[i]), 40) << i;
        }
    }
}

TEST_F(TraceEncoderTest, ALargestMagnitudeOf125StillGivesOnlyValueBytes)
{
    // The impulse's largest coefficient is 125, so the scale is 125 / 63 = 1 and its quotient 125:
    // unclamped, its value byte 189 would read as a run of 62 zeros.
    Ints samples(1024, 0);
    samples[0] = 150;
    Encoded encoded = Encode(samples, 1024 + 4);
    ASSERT_TRUE(encoded.ok);
    int32_t largest = 0;
    for (int32_t c : encoded.coefficients) largest = std::max(largest, std::abs(c));
    ASSERT_EQ(largest, 125);
    EXPECT_EQ(ScaleOf(encoded.form), 1);
    for (int i = 0; i < 1024; ++i) {
        uint8_t byte = encoded.form[TraceScaleBytes + i];
        EXPECT_GE(byte, 1) << i;
        EXPECT_LT(byte, 128) << i;
        int32_t c = encoded.coefficients[static_cast<size_t>(i)];
        EXPECT_EQ(byte, std::clamp(c, -63, 63) + 64) << i;
    }
    Layout layout = ReadLayout(encoded.form, 1024);
    EXPECT_EQ(layout.kept, 1024);
    EXPECT_TRUE(layout.faults.empty());
}

TEST_F(TraceEncoderTest, RefusalsWriteNothingAndLeaveTheSamples)
{
    struct Case {
        const char* why;
        int count;
        int budget;
    };
    const Case cases[] = {{"budget 3", 1024, 3},
                          {"budget 0", 1024, 0},
                          {"negative budget", 1024, -8},
                          {"part of a block", 1000, 2000},
                          {"negative count", -1024, 2000},
                          {"more than a short index", 32768, 2000}};
    const Ints samples = EchoTrace(32768, 4);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        IntArrayRef buffer = ArenaCopy(samples);
        RecordStream out;
        EXPECT_FALSE(EncodeTrace(buffer, c.count, c.budget, out));
        EXPECT_EQ(out.Length(), 0);
        EXPECT_TRUE(std::equal(samples.begin(), samples.end(), buffer.Get()));
    }
}

TEST_F(TraceEncoderTest, AStreamThatCannotTakeTheBudgetIsReportedAsAFailure)
{
    // A record holds at most 4096 bytes.
    Encoded encoded = Encode(EchoTrace(1024, 5), RecordStreamMaxSize + 1);
    EXPECT_FALSE(encoded.ok);
}

TEST_F(TraceEncoderTest, AnEmptyTraceCodesAsScaleOneAndPadding)
{
    Encoded encoded = Encode({}, 8);
    ASSERT_TRUE(encoded.ok);
    EXPECT_EQ(encoded.form, (Bytes{1, 0, 0, 0, 0, 0, 0, 0}));
    Decoded decoded = Decode(encoded.form, 8, 0);
    EXPECT_TRUE(decoded.ok);
    EXPECT_TRUE(decoded.intensities.empty());
}

TEST_F(TraceDecoderTest, ValuesAndRunsLandOnTheirSamples)
{
    // Scale 8192; a value, a 255 of 128 zeros, a value, a run byte of 3 zeros, a value; the rest
    // of the samples are missing and so zero. The count of 700 is not a whole block. Moving any
    // of the three values by one sample changes the intensities.
    Bytes form = {0, 0x20, 0, 0, 64 + 60, 255, 64 - 20, 128 + 2, 64 + 30};
    form.resize(64, 0xEE);
    Ints coefficients(1024, 0);
    coefficients[0] = 60 * 8192;
    coefficients[129] = -20 * 8192;
    coefficients[133] = 30 * 8192;
    ASSERT_TRUE(WaveletTransform(coefficients.data(), 1024, false));
    Bytes expected;
    for (int i = 0; i < 700; ++i) {
        expected.push_back(TraceIntensity(coefficients[static_cast<size_t>(i)]));
    }

    // The 0xEE bytes are values of samples 134 on; cut the budget before them.
    Decoded decoded = Decode(form, 9, 700);
    ASSERT_TRUE(decoded.ok);
    EXPECT_EQ(decoded.intensities, expected);
    EXPECT_EQ(decoded.bytesRead, 9);
}

TEST_F(TraceDecoderTest, ARunPastTheCountIsCutAndTheRestOfTheBudgetIsReadAndIgnored)
{
    // 255 255 would make 257 samples of 200; the budget's last bytes are read but not used, and
    // the bytes after the budget belong to someone else.
    Bytes form = {1, 0, 0, 0, 64, 255, 255, 64 + 5, 7, 7, 0xAB, 0xCD};
    Decoded decoded = Decode(form, 10, 200);
    ASSERT_TRUE(decoded.ok);
    EXPECT_EQ(decoded.intensities, Bytes(200, 0));
    EXPECT_EQ(decoded.bytesRead, 10);
}

TEST_F(TraceDecoderTest, RefusedOrShortInputLeavesTheOutputAlone)
{
    struct Case {
        const char* why;
        int available;
        int budget;
        int count;
    };
    const Case cases[] = {{"budget 3", 40, 3, 1024},
                          {"negative count", 40, 20, -1},
                          {"no room for the scale", 3, 20, 1024},
                          {"values cut short", 10, 20, 1024},
                          {"padding cut short", 30, 40, 2}};
    Bytes form(40, 64);
    form[0] = 1;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        RecordStream in;
        ASSERT_TRUE(in.Load(form.data(), c.available));
        ByteArrayRef out = NewBuffer<uint8_t>(1);
        uint8_t* before = out.Get();
        EXPECT_FALSE(DecodeTrace(out, in, c.budget, c.count));
        EXPECT_EQ(out.Get(), before);
        EXPECT_LE(in.ReadPosition(), c.available);
    }
}

TEST_F(TraceDecoderTest, IntensitiesFollowTheThreeBands)
{
    struct Case {
        int32_t value;
        uint8_t intensity;
    };
    const Case cases[] = {{INT32_MIN, 0}, {-1, 0},      {2047, 0},     {2048, 8},
                          {2303, 8},      {65535, 255}, {65536, 255}, {INT32_MAX, 255}};
    for (const Case& c : cases) EXPECT_EQ(TraceIntensity(c.value), c.intensity) << c.value;
}

TEST_F(TraceDecoderTest, HostileAndTruncatedInputNeverReadsPastItsBytes)
{
    std::mt19937 random(1112);
    auto pick = [&](int low, int high) {
        return std::uniform_int_distribution<int>(low, high)(random);
    };
    const Bytes genuine = Encode(EchoTrace(1024, 6), 300).form;

    for (int round = 0; round < 3000; ++round) {
        Bytes form;
        int budget;
        if (round % 3 == 0) {
            // A genuine form, cut anywhere.
            const int kept = pick(0, static_cast<int>(genuine.size()));
            form.assign(genuine.begin(), genuine.begin() + kept);
            budget = static_cast<int>(genuine.size());
        } else {
            form.resize(static_cast<size_t>(pick(0, 600)));
            for (uint8_t& byte : form) byte = static_cast<uint8_t>(pick(0, 255));
            // Runs and extreme scales are where an unchecked decoder goes wrong.
            if (!form.empty() && round % 3 == 1) {
                std::fill(form.begin(), form.begin() + pick(0, static_cast<int>(form.size())), 255);
            }
            if (form.size() >= 4) {
                const int32_t scales[] = {INT32_MAX, INT32_MIN, 0, -1, 1, pick(1, 100000)};
                std::memcpy(form.data(), &scales[pick(0, 5)], 4);
            }
            budget = pick(-2, 700);
        }
        const int count = pick(-3, 2100);
        SCOPED_TRACE("round " + std::to_string(round));
        Decoded decoded = Decode(form, budget, count);
        const bool refused = budget < TraceScaleBytes || count < 0;
        EXPECT_EQ(decoded.ok, !refused && static_cast<int>(form.size()) >= budget);
        EXPECT_LE(decoded.bytesRead, std::max(budget, 0));
        if (decoded.ok) {
            EXPECT_EQ(decoded.bytesRead, budget);
        }
    }
}

TEST_F(TraceCodecTest, ResamplingAnchorsBothEndsAndStepsEvenlyBetween)
{
    struct Case {
        const char* what;
        Bytes source;
        int targetCount;
        Ints expected;
    };
    const Case cases[] = {
        {"stretch", {1, 2, 3}, 7, {256, 256, 256, 512, 512, 512, 768}},
        {"shrink", {10, 20, 30, 40, 50, 60, 70, 80, 90, 100}, 4, {2560, 10240, 17920, 25600}},
        {"same size", {0, 255, 7}, 3, {0, 65280, 1792}},
        {"one target", {9, 8, 7}, 1, {2304}},
        {"one source", {5}, 4, {1280, 1280, 1280, 1280}},
        {"no target", {5, 6}, 0, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Ints target(static_cast<size_t>(c.targetCount) + 1, -7);
        EXPECT_TRUE(ResampleTrace(static_cast<int>(c.source.size()), c.source.data(), c.targetCount,
                                  target.data()));
        EXPECT_EQ(Ints(target.begin(), target.end() - 1), c.expected);
        EXPECT_EQ(target.back(), -7) << "wrote past the target";
    }

    // Long runs: every source byte appears, in order, and the two ends are the source's ends.
    Bytes source(300);
    for (size_t i = 0; i < source.size(); ++i) source[i] = static_cast<uint8_t>(i * 7);
    for (int targetCount : {299, 301, 1000, 77}) {
        Ints target(static_cast<size_t>(targetCount));
        ASSERT_TRUE(ResampleTrace(300, source.data(), targetCount, target.data()));
        EXPECT_EQ(target.front(), source.front() * 256);
        EXPECT_EQ(target.back(), source.back() * 256);
        if (targetCount >= 300) {
            Ints distinct;
            for (int32_t value : target) {
                if (distinct.empty() || distinct.back() != value) distinct.push_back(value);
            }
            EXPECT_EQ(distinct.size(), 300u) << targetCount;
        }
    }
}

TEST_F(TraceCodecTest, ResamplingRefusesAnEmptySourceOrANegativeTarget)
{
    const uint8_t source[2] = {1, 2};
    int32_t target[2] = {-7, -7};
    EXPECT_FALSE(ResampleTrace(0, source, 2, target));
    EXPECT_FALSE(ResampleTrace(2, source, -1, target));
    EXPECT_EQ(target[0], -7);
    EXPECT_EQ(target[1], -7);
}

}  // namespace
