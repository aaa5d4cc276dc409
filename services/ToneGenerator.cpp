#include "services/ToneGenerator.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "kernel/KernelLock.h"
#include "platform/PlatformThread.h"
#include "runtime/ArenaHeap.h"

namespace {

constexpr double TwoPi = 2.0 * std::numbers::pi;
constexpr int32_t NoHandle = -1;
constexpr std::size_t AudioThreadStack = 64 * 1024;

// Holds the kernel lock for the life of a scope.
class KernelLockGuard {
public:
    KernelLockGuard() { KernelLock(); }
    ~KernelLockGuard() { KernelUnlock(); }
    KernelLockGuard(const KernelLockGuard&) = delete;
    KernelLockGuard& operator=(const KernelLockGuard&) = delete;
};

uint16_t FullLevelAtMost(uint32_t level) { return static_cast<uint16_t>(std::min<uint32_t>(level, ToneFullLevel)); }

// level scaled by volume (both at most 1024, so the result is too).
uint16_t Scaled(uint16_t level, uint16_t volume) { return static_cast<uint16_t>(uint32_t{level} * volume >> 10); }

void AudioThreadMain(void* argument)
{
    PlatformSetThreadName("AudioThread");
    ToneGenerator& generator = *static_cast<ToneGenerator*>(argument);
    for (;;) {
        generator.completion.Wait();
        generator.OnCompletion();
    }
}

}  // namespace

ToneGenerator& ToneGenerator::Instance()
{
    static ToneGenerator generator;
    return generator;
}

ToneGenerator::ToneGenerator() = default;

void ToneGenerator::Play(const SoundSequence& played, uint8_t yield, int32_t& handle)
{
    MutexGuard guard(mutex);
    KernelLockGuard lock;
    if ((yield == 1 && playing) || !InArena(&played)) {
        handle = NoHandle;
        return;
    }
    // The sequence is only read; the reference keeps it alive while it plays.
    sequence = const_cast<SoundSequence*>(&played);
    cursor = sequence->head;
    loopPosition.Release();
    loopCounter = 0;
    playing = 1;
    ResetOutput();
    const int first = Sequence();
    const int second = first >= 0 && sequence->head && sequence->head->next ? Sequence() : 0;
    handle = nextHandle;
    currentHandle = handle;
    const int32_t after = static_cast<int32_t>(static_cast<uint32_t>(nextHandle) + 1);
    nextHandle = after == NoHandle ? 0 : after;
    // Only a Play that sent out nothing ends here. Buffers that went out have woken the audio
    // thread, which goes on with the sound even when a fast sink has played them already.
    if (first <= 0 && second <= 0) {
        IdleWhenSilent();
        currentHandle = NoHandle;
    }
}

void ToneGenerator::Stop(int32_t handle)
{
    MutexGuard guard(mutex);
    KernelLockGuard lock;
    if (handle != currentHandle) return;
    ResetOutput();
    IdleWhenSilent();
    currentHandle = NoHandle;
}

void ToneGenerator::SetVolume(uint16_t newVolume)
{
    MutexGuard guard(mutex);
    KernelLockGuard lock;
    volume = FullLevelAtMost(newVolume);
    peak = Scaled(elementPeak, volume);
    sustain = Scaled(elementSustain, volume);
}

bool ToneGenerator::StartAudioThread()
{
    KernelLockGuard lock;
    audioThread = PlatformCreateThread(AudioThreadStack, AudioThreadMain, this);
    return audioThread != nullptr;
}

void ToneGenerator::OnCompletion()
{
    // Reset under the lock, so that whoever holds it sees the event set until the buffers it
    // announced have been refilled.
    KernelLockGuard lock;
    completion.Reset();
    // Each pass either fills the finished buffer, which is then out, or moves the sound towards
    // its end; a buffer that could not go out ends the passes.
    while (HeaderDone(bufferIndex) && (state != ToneIdle || cursor)) {
        if (Sequence() < 0) break;
    }
    if (NothingOut()) IdleWhenSilent();
}

int ToneGenerator::Sequence()
{
    if (!cursor) {
        int queued = 0;
        // A tail after a sound that has already fallen silent would only be silence.
        if (state == ToneSequenceEnd && amplitude > 0) {
            StartReleaseTail();
            const int length = RenderElement();
            if (length > 0) queued = Queue(length) ? 1 : -1;
        }
        state = ToneIdle;
        amplitude = 0;
        return queued;
    }
    while (cursor) {
        SoundElement* element = cursor.Get();
        const SoundElement* after = element;
        int length = 0;
        switch (element->type) {
        case SoundTone: {
            const auto& tone = static_cast<const ToneElement&>(*element);
            StartTone(tone.frequencyHz, tone.durationMs);
            length = RenderElement();
            break;
        }
        case SoundLoopStart:
            loopPosition = element;
            loopCounter = 0;
            loopRendered = 0;
            break;
        case SoundLoopEnd:
            if (RepeatLoop(static_cast<const LoopEndElement&>(*element).repeatCount)) {
                after = loopPosition.Get();
                loopRendered = 0;
            }
            break;
        case SoundEnvelope: {
            const auto& envelope = static_cast<const EnvelopeElement&>(*element);
            attackMs = envelope.attackMs;
            elementPeak = FullLevelAtMost(envelope.peak);
            peak = Scaled(elementPeak, volume);
            decayEndMs = static_cast<int16_t>(envelope.attackMs + envelope.decayMs);
            elementSustain = FullLevelAtMost(envelope.sustain);
            sustain = Scaled(elementSustain, volume);
            releaseMs = envelope.releaseMs;
            break;
        }
        case SoundGlide: {
            const auto& glide = static_cast<const GlideElement&>(*element);
            if (glide.durationMs > 0) {
                StartGlide(glide.startHz, glide.endHz, glide.durationMs);
                length = RenderElement();
                // A release tail or a rest after the glide goes on at the pitch it ended on.
                frequencyHz = glide.endHz;
            }
            break;
        }
        default: break;
        }
        cursor = sequence->Next(after);
        if (!cursor) state = ToneSequenceEnd;
        if (length > 0) {
            loopRendered = 1;
            return Queue(length) ? 1 : -1;
        }
    }
    return 0;
}

bool ToneGenerator::RepeatLoop(int16_t repeatCount)
{
    // A loop end with no loop start before it, or a pass that played nothing, goes straight on.
    if (!loopPosition || !loopRendered) return false;
    if (repeatCount == RepeatForEver) return true;
    if (repeatCount < 2) return false;
    if (loopCounter == 0) {
        loopCounter = static_cast<int16_t>(repeatCount - 1);
        return true;
    }
    return --loopCounter != 0;
}

void ToneGenerator::StartTone(uint16_t toneHz, int16_t toneMs)
{
    elapsedMs = 0;
    state = ToneStart;
    durationMs = toneMs;
    if (toneHz == 0) {
        state = ToneRelease;
        elapsedMs = static_cast<int16_t>(releaseMs - toneMs);
    } else {
        amplitude = 0;
        phase = 0.0;
        frequencyHz = toneHz;
    }
    phaseIncrement = frequencyHz * TwoPi / WaveSampleRate;
    phaseGrowth = 0.0;
}

void ToneGenerator::StartGlide(uint16_t startHz, uint16_t endHz, int16_t glideMs)
{
    elapsedMs = 0;
    amplitude = 0;
    durationMs = glideMs;
    state = ToneStart;
    frequencyHz = startHz;
    glideStartHz = startHz;
    glideEndHz = endHz;
    glideStep = static_cast<int16_t>((endHz - startHz) * ToneBlockMs / glideMs);
    phaseIncrement = startHz * TwoPi / WaveSampleRate;
    phaseGrowth = (endHz - startHz) * (TwoPi / WaveSampleRate) / (glideMs * 8);
}

void ToneGenerator::StartReleaseTail()
{
    state = ToneSequenceEnd;
    elapsedMs = 0;
    durationMs = 0;
    phaseIncrement = frequencyHz * TwoPi / WaveSampleRate;
    phaseGrowth = 0.0;
}

int ToneGenerator::RenderElement()
{
    uint8_t* out = buffers[bufferIndex];
    int length = 0;
    for (int block = 0; block < ToneElementBlockLimit && NextBlock(out + length); ++block) length += ToneBlockSamples;
    return length;
}

bool ToneGenerator::NextBlock(uint8_t* out)
{
    if (StepEnvelope()) return false;
    const double scale = amplitude >> 3;
    for (int i = 0; i < ToneBlockSamples; ++i) {
        const int sample = static_cast<int>(std::sin(phase) * scale + 128);
        out[i] = static_cast<uint8_t>(std::clamp(sample, 0, 255));
        phase += phaseIncrement;
        phaseIncrement += phaseGrowth;
    }
    while (phase > TwoPi) phase -= TwoPi;
    elapsedMs = static_cast<int16_t>(elapsedMs + ToneBlockMs);
    return true;
}

bool ToneGenerator::StepEnvelope()
{
    // The cases fall through where a stage ends within the same block.
    switch (state) {
    case ToneStart:
        state = ToneAttack;
        if (attackMs > 0) envelopeStep = static_cast<int16_t>(peak * ToneBlockMs / attackMs);
        [[fallthrough]];
    case ToneAttack:
        if (elapsedMs < attackMs) {
            amplitude = static_cast<uint16_t>(amplitude + envelopeStep);
            return false;
        }
        state = ToneDecay;
        amplitude = peak;
        if (elapsedMs < decayEndMs) {
            envelopeStep = static_cast<int16_t>((peak - sustain) * ToneBlockMs / (decayEndMs - attackMs));
            return false;
        }
        [[fallthrough]];
    case ToneDecay:
        if (elapsedMs < decayEndMs) {
            amplitude = static_cast<uint16_t>(amplitude - envelopeStep);
            return false;
        }
        state = ToneSustain;
        amplitude = sustain;
        if (durationMs > 0) return false;
        [[fallthrough]];
    case ToneSustain:
    case ToneSequenceEnd: {
        if (elapsedMs < durationMs) return false;
        const bool ends = state == ToneSustain;
        state = ToneRelease;
        elapsedMs = 0;
        if (releaseMs > 0) {
            envelopeStep = static_cast<int16_t>(sustain * ToneBlockMs / releaseMs);
            return ends;
        }
        [[fallthrough]];
    }
    case ToneRelease:
        if (elapsedMs >= releaseMs) {
            state = ToneIdle;
            amplitude = 0;
            return true;
        }
        // A step left over from a decay towards a higher sustain would raise the level.
        if (envelopeStep >= amplitude) {
            amplitude = 0;
        } else if (envelopeStep > 0) {
            amplitude = static_cast<uint16_t>(amplitude - envelopeStep);
        }
        return false;
    default: return false;
    }
}

bool ToneGenerator::Queue(int length)
{
    WaveBuffer& header = headers[bufferIndex];
    bool written = false;
    if (output.isOpen() || output.open(&completion)) {
        header.data = buffers[bufferIndex];
        header.length = length;
        written = output.write(header);
    }
    bufferIndex = static_cast<int16_t>(bufferIndex ^ 1);
    return written;
}

void ToneGenerator::ResetOutput()
{
    if (output.isOpen()) output.reset();
}

void ToneGenerator::IdleWhenSilent()
{
    if (output.isOpen()) output.close();
    playing = 0;
    state = ToneIdle;
    amplitude = 0;
    cursor.Release();
    sequence.Release();
    loopPosition.Release();
}
