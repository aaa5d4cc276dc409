#include "sonar/SonarSimulator.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "kernel/KernelLock.h"
#include "kernel/KernelResult.h"
#include "kernel/MailboxRegistry.h"
#include "runtime/IntegerTrig.h"
#include "runtime/Random.h"
#include "runtime/Rounding.h"
#include "sonar/SonarEngine.h"
#include "sonar/SonarMessages.h"

namespace {

constinit SonarSimulator theSimulator;

// One stretch of the course's bottom: sample = base + amplitude x sin(position x rate + phase).
struct ProfileSegment {
    int lastPosition;
    float base;
    float amplitude;
    float rate;
    float phase;
};

constexpr ProfileSegment profileSegments[] = {
    {199, 525.0f, -300.0f, 0.015625f, 1.57f}, {249, 815.0f, 10.0f, 0.0625f, 1.57f},
    {299, 790.0f, -15.0f, 0.0625f, 1.57f},    {354, 676.0f, 100.0f, 0.0625f, 1.57f},
    {409, 554.0f, 25.0f, 0.0625f, 4.3f},      {449, 533.0f, 4.0f, 0.0625f, 4.3f},
    {584, 381.0f, 156.0f, 0.023809524f, 3.3f},
};

// A fish arch: it rises over `rise` positions before `centre` and fades over `fall` after it;
// height, depth and the arch's sample offsets are in echo samples.
struct SimulatedTarget {
    int rise;
    int fall;
    int centre;
    int height;
    int strength;
    int depth;
};

constexpr SimulatedTarget SimulatedTargetTable[] = {
    {8, 7, 560, 60, 150, 215},   {8, 8, 550, 50, 135, 225},   {10, 8, 547, 65, 155, 250},
    {14, 10, 540, 40, 145, 260}, {30, 25, 200, 20, 180, 605}, {25, 15, 300, 17, 150, 600},
    {30, 20, 320, 25, 150, 610}, {33, 20, 180, 20, 90, 730},  {28, 24, 220, 15, 70, 780},
    {40, 25, 210, 20, 120, 720}, {8, 6, 350, 10, 150, 180},   {9, 8, 380, 20, 160, 100},
    {7, 7, 390, 18, 130, 150},   {10, 9, 80, 20, 110, 190},   {8, 8, 100, 20, 80, 150},
    {8, 7, 90, 25, 70, 240},     {13, 12, 110, 25, 140, 280}, {12, 10, 70, 25, 150, 220},
    {6, 5, 382, 20, 110, 183},   {15, 14, 370, 40, 150, 500}, {20, 14, 360, 30, 120, 520},
    {25, 18, 358, 35, 130, 540}, {22, 15, 368, 28, 110, 550},
};

constexpr float EchoStartFeet = 0.0f;
constexpr float EchoEndFeet = 64.0f;
constexpr int SurfaceNoiseSamples = 127;
constexpr int StrengthShift = 6;  // structure strengths are kept x 64
constexpr int ArchShift = 15;     // arch strengths are kept x 32768
constexpr int BottomLastSample = 958;

// Sends message to the Sonar task and gives the send's result. A failed allocation is a
// refused message, as the mailbox would refuse a null one.
int Post(const MailboxAddress& to, Message* message)
{
    MessageRef ref(message);
    if (!ref) return KernelNoMessage;
    return MailboxRegistry::Send(to, ref, SonarNoticeTimeoutMs);
}

int DrawBelow(uint32_t n) { return static_cast<int>(RandomBelow(n)); }

// The same draw for the echo steps of a ping, which run under one hold of the kernel lock.
int DrawBelowHeld(uint32_t n) { return static_cast<int>(RandomBelowHeld(n)); }

}  // namespace

SonarSimulator& SonarSimulator::Instance() { return theSimulator; }

void SonarSimulator::Start(bool on, int)
{
    if (!on) {
        on_ = false;
        return;
    }
    running_ = true;
    on_ = true;
    finished_ = false;
    active_ = false;
    BuildDepthProfile();
}

bool SonarSimulator::IsIdle() const { return !active_ || finished_; }

void SonarSimulator::SetValue(int, int16_t) {}

void SonarSimulator::Restart()
{
    finished_ = false;
    active_ = false;
    if (running_) BuildDepthProfile();
}

void SonarSimulator::BuildDepthProfile()
{
    int i = 0;
    for (const ProfileSegment& segment : profileSegments) {
        for (; i <= segment.lastPosition; ++i) {
            const float b =
                segment.base + segment.amplitude * std::sin(static_cast<float>(i) * segment.rate + segment.phase);
            profile_[i] = static_cast<int32_t>(b + 0.5f);
        }
    }
}

bool SonarSimulator::Ping(int16_t channel)
{
    SimulatorPingTarget target;
    target.pingSamples = SonarEngine::PingBuffer(channel);
    target.rangeStart = SonarEngine::RangeStart();
    target.rangeEnd = SonarEngine::RangeEnd();
    target.feetPerSample = SonarEngine::FeetPerSample();
    target.mailbox = SonarEngine::GetMailbox();
    return Ping(target);
}

bool SonarSimulator::Ping(const SimulatorPingTarget& target)
{
    if (!running_) return false;
    if (++position_ >= SimulatorCourseLength) position_ = 0;
    const int p = position_;

    // Nothing from here to the sends blocks or switches tasks.
    KernelLock();
    std::memset(echo_, 0, sizeof echo_);
    AddSurfaceNoise();
    AddStructureEcho(1, p);
    AddStructureEcho(2, p);
    AddFishArches(p);
    AddStructureEcho(3, p);
    AddBottom(p);
    KernelUnlock();
    WriteEchoToPing(target, EchoStartFeet, EchoEndFeet, echo_, SimulatorEchoSamples);

    // The bottom sample over 15 samples a foot, as (sample x 64) x 1/960 with 1/960 in single
    // precision: a whole foot can come out one unit in the last place off.
    const float depth = static_cast<float>(profile_[p] * 64) * 0.0010416667f;
    Post(target.mailbox, new SonarDepthMessage(depth, 1, 0));

    SonarTemperatureMessage* temperatures = new SonarTemperatureMessage();
    if (temperatures != nullptr) {
        // SinDegrees is scaled by 65536; 1.5258789e-6 = 0.1 / 65536, a 0.1 degree swing.
        temperatures->temperatures[0].temperature =
            10.0f + static_cast<float>(SinDegrees(p >> 1)) * 1.5258789e-6f;
        temperatures->temperatures[0].valid = 1;
    }
    Post(target.mailbox, temperatures);

    return Post(target.mailbox, new SonarPingReadyMessage()) == KernelSuccess;
}

void SonarSimulator::AddSurfaceNoise()
{
    for (int k = 0; k < SurfaceNoiseSamples; ++k) {
        const int n = 253 - 2 * k;
        echo_[k] = static_cast<uint8_t>(std::max(0, n - DrawBelowHeld(120)));
    }
}

void SonarSimulator::AddStructureEcho(int which, int p)
{
    const float fp = static_cast<float>(p);
    float c = 0.0f;
    int last = 0;
    int strength = 0;
    switch (which) {
    case 1:
        if (p < 246 || p > 312) return;
        if (p < 265) {
            c = 330.0f - 120.0f * std::sin(fp * 0.125f);
        } else if (p <= 274) {
            c = 200.0f + 10.0f * std::sin(fp * 0.125f);
        } else {
            c = 323.0f + 120.0f * std::sin(fp * 0.0625f);
        }
        last = 410;
        strength = 9600 - std::abs(279 - p) * 256;
        break;
    case 2:
        if (p < 346 || p > 379) return;
        c = 260.0f - 120.0f * std::sin(fp * 0.125f);
        last = 673 - p;
        strength = 9600 - std::abs(364 - p) * 576;
        break;
    default:
        if (p < 371 || p > 432) return;
        c = 520.0f - 120.0f * std::sin(fp * 0.0625f + 1.5f);
        last = 600;
        strength = 14080 - std::abs(395 - p) * 192;
        break;
    }
    const int top = static_cast<int>(c);
    if (top >= last) return;
    const int step = strength / (last - top);
    for (int i = top; i <= last; ++i) {
        const int r = which == 3 ? (RandomNextHeld() & 2047) : DrawBelowHeld(static_cast<uint32_t>(strength / 2 + 2048));
        const int v = strength - r;
        echo_[i] = static_cast<uint8_t>(std::max(v, 0) >> StrengthShift);
        strength = std::max(strength - step, 64);
    }
}

void SonarSimulator::AddFishArches(int p)
{
    for (const SimulatedTarget& fish : SimulatedTargetTable) {
        int e = 0;
        int width = 0;
        if (fish.centre - fish.rise < p && p < fish.centre) {
            e = p - fish.centre + fish.rise;
            width = fish.rise;
        } else if (fish.centre <= p && p < fish.centre + fish.fall) {
            e = fish.centre + fish.fall - p;
            width = fish.fall;
        } else {
            continue;
        }
        const int fraction = e * 32768 / width;
        const float h = 20.0f - static_cast<float>(fish.depth) * 0.015384615f;
        const float offset = static_cast<float>(fish.centre - p) * h;
        const float slant = offset * 1.1f;
        const float depthSquared = static_cast<float>(fish.depth * fish.depth);
        const float bottomSquared = static_cast<float>((fish.height + fish.depth) * (fish.height + fish.depth));
        const int first = static_cast<int>(std::sqrt(depthSquared + slant * slant));
        const int end = static_cast<int>(std::sqrt(offset * offset + bottomSquared));
        if (end <= first) continue;
        int s = fish.strength * fraction;
        const int step = s / (end - first);
        for (int sample = first; s > 0 && sample < SimulatorEchoSamples; ++sample) {
            echo_[sample] = static_cast<uint8_t>(s >> ArchShift);
            s -= step;
        }
    }
}

void SonarSimulator::AddBottom(int p)
{
    int s = profile_[p];
    int strength = 32640 - s * 16;
    int step = static_cast<int>(static_cast<uint32_t>(960 - DrawBelowHeld(30) - s) >> 2) + 1;
    bool stepHalvingPending = true;
    bool stepQuarteringPending = true;
    while (strength > 0 && s <= BottomLastSample) {
        const int v = std::max(0, DrawBelowHeld(30) + (strength >> 7) - 15);
        echo_[s] = static_cast<uint8_t>(std::max<int>(echo_[s], v));
        if (2 * s < SimulatorEchoSamples - 1) {
            // The second bottom echo, at twice the depth and half the strength.
            const uint8_t w = static_cast<uint8_t>(std::max(0, v / 2 - DrawBelowHeld(30)));
            echo_[2 * s] = w;
            echo_[2 * s + 1] = w;
        }
        strength -= step;
        ++s;
        // The echo's tail fades more slowly once it is weak, and more slowly still once faint.
        if (v < 70 && stepHalvingPending) {
            stepHalvingPending = false;
            step = std::max(step / 2, 1);
        }
        if (v < 20 && stepQuarteringPending) {
            stepQuarteringPending = false;
            step = std::max(step / 4, 1);
        }
    }
}

void SonarSimulator::AddBand(int position)
{
    if (position <= 100 || position >= 400) return;
    for (int i = 550; i <= 700; ++i) {
        echo_[i] = static_cast<uint8_t>(std::max(0, 76 - DrawBelow(70) - std::abs(75 - (i - 550))));
    }
}

void WriteEchoToPing(const SimulatorPingTarget& target, float echoStart, float echoEnd, const uint8_t* echo,
                     int16_t count)
{
    uint8_t* ping = target.pingSamples;
    if (ping == nullptr) return;
    const float s = target.rangeStart;
    const float e = target.rangeEnd;
    const float f = target.feetPerSample;
    const float g = count > 0 ? (echoEnd - echoStart) / static_cast<float>(count) : 0.0f;
    // Each step below divides by g or f; a span that is empty, reversed or not finite has no
    // place on the buffer.
    const bool placeable = echo != nullptr && std::isfinite(g) && g > 0.0f && std::isfinite(f) && f > 0.0f &&
                           std::isfinite(s) && std::isfinite(e);
    if (!placeable || echoEnd <= s || echoStart > e) {
        std::memset(ping, 0, SonarPingSamples);
        return;
    }

    int firstEcho = echoStart < s ? RoundFloatToShort((s - echoStart) / g) : 0;
    int firstPing = echoStart >= s ? RoundFloatToShort((echoStart - s) / f) : 0;
    int lastEcho = echoEnd > e ? count - 1 - RoundFloatToShort((echoEnd - e) / g) : count - 1;
    int lastPing = echoEnd > e ? SonarPingSamples - 1 : SonarPingSamples - 1 - RoundFloatToShort((e - echoEnd) / f);
    firstEcho = std::min(firstEcho, static_cast<int>(count));
    firstPing = std::min(firstPing, SonarPingSamples);
    lastEcho = std::max(lastEcho, -1);
    lastPing = std::max(lastPing, -1);
    // Rounding at the ends of a sliver of overlap can leave no echo sample or no ping sample to
    // fit; the buffer then shows nothing rather than the previous ping.
    if (firstEcho > lastEcho || firstPing > lastPing) {
        std::memset(ping, 0, SonarPingSamples);
        return;
    }

    std::memset(ping, 0, static_cast<size_t>(firstPing));
    ResampleColumn(lastEcho - firstEcho + 1, echo + firstEcho, static_cast<int16_t>(lastPing - firstPing + 1),
                   ping + firstPing);
    std::memset(ping + lastPing + 1, 0, static_cast<size_t>(SonarPingSamples - 1 - lastPing));
}
