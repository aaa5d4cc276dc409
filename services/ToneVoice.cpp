/*
 * Turns a sound sequence into 8-bit unsigned samples centred on 128, rendering one element per
 * call. RenderNext walks the cursor through the sequence. It acts on loop markers and envelope
 * settings without producing output, and starts each tone or glide, which RenderElement renders
 * block by block through NextBlock. NextBlock asks StepEnvelope to advance the attack, decay,
 * sustain and release stages once per block, then writes a sine at the current phase, scaled by
 * the amplitude. Envelope, oscillator and loop fields persist on the voice between calls, so a
 * rest or release tail carries on from the last element's pitch and level.
 */
#include "services/ToneVoice.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "platform/PlatformThread.h"

namespace {

constexpr double TwoPi = 2.0 * std::numbers::pi;

}  // namespace

// Levels above ToneFullLevel are capped; e.g. 5000 gives 1024 and 300 stays 300.
uint16_t ToneLevelAtMost(uint32_t level) { return static_cast<uint16_t>(std::min<uint32_t>(level, ToneFullLevel)); }

// Fixed point with 1024 as one: level 1024 at volume 512 gives 1024 * 512 >> 10 = 512. The product
// is taken in 32 bits so that 1024 * 1024 does not overflow.
uint16_t ToneScaled(uint16_t level, uint16_t volume) { return static_cast<uint16_t>(uint32_t{level} * volume >> 10); }

int ToneVoice::RenderNext(uint8_t* out)
{
    // With no cursor no element is left to walk; state tells whether the last element left a sound
    // that still needs its release.
    if (!cursor) {
        int length = 0;
        // A tail after a sound that has already fallen silent would only be silence.
        if (state == ToneSequenceEnd && amplitude > 0) {
            StartReleaseTail();
            length = RenderElement(out);
        }
        // The voice always ends idle and silent here, so a second call with no cursor returns 0.
        state = ToneIdle;
        amplitude = 0;
        return length;
    }
    // Elements that render nothing (loop markers, envelopes, empty glides) are passed over within
    // this call, so one call returns at most one element's samples.
    while (cursor) {
        SoundElement* element = cursor.Get();
        // after is the element the next one is found from; a repeating loop end points it at the
        // loop start so the walk re-enters the body.
        const SoundElement* after = element;
        int length = 0;
        switch (element->type) {
        case SoundTone: {
            const auto& tone = static_cast<const ToneElement&>(*element);
            // The tone uses whatever envelope settings the last envelope element left on the
            // voice.
            StartTone(tone.frequencyHz, tone.durationMs);
            length = RenderElement(out);
            break;
        }
        case SoundLoopStart:
            // A later loop start replaces this one and clears the counters again.
            loopPosition = element;
            loopCounter = 0;
            loopRendered = 0;
            break;
        case SoundLoopEnd:
            if (RepeatLoop(static_cast<const LoopEndElement&>(*element).repeatCount)) {
                after = loopPosition.Get();
                // The new pass has rendered nothing yet; RepeatLoop refuses a repeat after a pass
                // that stays silent.
                loopRendered = 0;
            }
            break;
        case SoundEnvelope: {
            const auto& envelope = static_cast<const EnvelopeElement&>(*element);
            attackMs = envelope.attackMs;
            // The unscaled level is kept alongside the volume-scaled one that the envelope steps
            // towards.
            elementPeak = ToneLevelAtMost(envelope.peak);
            peak = ToneScaled(elementPeak, volume);
            // The decay end is counted from the element's start, as elapsedMs is; e.g. attack 50
            // and decay 100 end the decay at 150 ms.
            decayEndMs = static_cast<int16_t>(envelope.attackMs + envelope.decayMs);
            elementSustain = ToneLevelAtMost(envelope.sustain);
            sustain = ToneScaled(elementSustain, volume);
            releaseMs = envelope.releaseMs;
            break;
        }
        case SoundGlide: {
            const auto& glide = static_cast<const GlideElement&>(*element);
            // This test also keeps StartGlide from dividing by a zero duration.
            if (glide.durationMs > 0) {
                StartGlide(glide.startHz, glide.endHz, glide.durationMs);
                length = RenderElement(out);
                // A release tail or a rest after the glide goes on at the pitch it ended on.
                frequencyHz = glide.endHz;
            }
            break;
        }
        default: break;
        }
        // After a repeat, Next is asked from the loop start, so the body's first element follows.
        cursor = sequence->Next(after);
        // ToneSequenceEnd makes the next call with no cursor render the release tail.
        if (!cursor) state = ToneSequenceEnd;
        if (length > 0) {
            // Any rendered element marks the current loop pass as audible before returning.
            loopRendered = 1;
            return length;
        }
    }
    return 0;
}

bool ToneVoice::RepeatLoop(int16_t repeatCount)
{
    // A loop end with no loop start before it, or a pass that played nothing, goes straight on.
    if (!loopPosition || !loopRendered) return false;
    // RepeatForEver repeats without counting.
    if (repeatCount == RepeatForEver) return true;
    // A count of 0 or 1, or a negative count other than RepeatForEver, plays the body once.
    if (repeatCount < 2) return false;
    // The first loop end arms the counter with the remaining passes; e.g. repeatCount 3 sets it to
    // 2 and repeats.
    if (loopCounter == 0) {
        loopCounter = static_cast<int16_t>(repeatCount - 1);
        return true;
    }
    // Later ends count down: with 3, the second end takes it to 1 and repeats, the third to 0 and
    // goes on, so the body plays 3 times.
    return --loopCounter != 0;
}

void ToneVoice::StartTone(uint16_t toneHz, int16_t toneMs)
{
    elapsedMs = 0;
    state = ToneStart;
    durationMs = toneMs;
    // A rest keeps the previous pitch, phase and amplitude and goes straight to release, with
    // elapsedMs offset so the release stops after toneMs; e.g. release 50 and rest 200 start at
    // -150 and run 200 ms.
    if (toneHz == 0) {
        state = ToneRelease;
        elapsedMs = static_cast<int16_t>(releaseMs - toneMs);
    } else {
        // A new tone starts from silence at phase 0.
        amplitude = 0;
        phase = 0.0;
        frequencyHz = toneHz;
    }
    // Radians per sample: frequency * 2π / sample rate.
    phaseIncrement = frequencyHz * TwoPi / WaveSampleRate;
    phaseGrowth = 0.0;
}

void ToneVoice::StartGlide(uint16_t startHz, uint16_t endHz, int16_t glideMs)
{
    elapsedMs = 0;
    amplitude = 0;
    durationMs = glideMs;
    state = ToneStart;
    frequencyHz = startHz;
    glideStartHz = startHz;
    glideEndHz = endHz;
    // Pitch change per block; e.g. 400 to 800 Hz over 200 ms in 20 ms blocks gives 40 Hz.
    glideStep = static_cast<int16_t>((endHz - startHz) * ToneBlockMs / glideMs);
    phaseIncrement = startHz * TwoPi / WaveSampleRate;
    // The per-sample growth spreads the change in increment evenly over the glide; glideMs * 8 is
    // its length in samples, at 160 samples per 20 ms block.
    phaseGrowth = (endHz - startHz) * (TwoPi / WaveSampleRate) / (glideMs * 8);
}

void ToneVoice::StartReleaseTail()
{
    // The tail has a 0 ms duration, so StepEnvelope moves it straight into release, with the step
    // taken from sustain over releaseMs.
    state = ToneSequenceEnd;
    elapsedMs = 0;
    durationMs = 0;
    // Pitch and phase carry on from the last element.
    phaseIncrement = frequencyHz * TwoPi / WaveSampleRate;
    phaseGrowth = 0.0;
}

int ToneVoice::RenderElement(uint8_t* out)
{
    int length = 0;
    // Stops at the first block where the element ends, or after ToneElementBlockLimit blocks,
    // which keeps the writes within ToneBufferBytes.
    for (int block = 0; block < ToneElementBlockLimit && NextBlock(out + length); ++block) {
        length += ToneBlockSamples;
        // A task that renders may be stopped here, so an interrupt that comes meanwhile waits
        // for one block at most, not for the element.
        PlatformYieldPoint();
    }
    return length;
}

bool ToneVoice::NextBlock(uint8_t* out)
{
    // When the envelope ends the element, this block writes nothing and is not counted.
    if (StepEnvelope()) return false;
    // An amplitude of 1024 becomes 128, a swing of 128 either side of 128; the clamp catches the
    // top and any overshoot in the attack.
    const double scale = amplitude >> 3;
    for (int i = 0; i < ToneBlockSamples; ++i) {
        const int sample = static_cast<int>(std::sin(phase) * scale + 128);
        out[i] = static_cast<uint8_t>(std::clamp(sample, 0, 255));
        phase += phaseIncrement;
        phaseIncrement += phaseGrowth;
    }
    while (phase > TwoPi) phase -= TwoPi;
    // Time advances after the block, so each stage compares against the time at the block's start.
    elapsedMs = static_cast<int16_t>(elapsedMs + ToneBlockMs);
    return true;
}

bool ToneVoice::StepEnvelope()
{
    // The cases fall through where a stage ends within the same block.
    switch (state) {
    case ToneStart:
        state = ToneAttack;
        // Attack step per block; e.g. peak 1024 over 100 ms gives 1024 * 20 / 100 = 204. With
        // attackMs 0 the step is left as it was, and the attack test below fails at once.
        if (attackMs > 0) envelopeStep = static_cast<int16_t>(peak * ToneBlockMs / attackMs);
        [[fallthrough]];
    case ToneAttack:
        // With 100 ms and step 204, the blocks at 0 to 80 ms raise the amplitude to 1020; at 100
        // ms it is set to the peak.
        if (elapsedMs < attackMs) {
            amplitude = static_cast<uint16_t>(amplitude + envelopeStep);
            return false;
        }
        state = ToneDecay;
        amplitude = peak;
        if (elapsedMs < decayEndMs) {
            // Decay step from peak to sustain; e.g. 1024 to 512 over 100 ms gives 102 per block.
            // With sustain above peak the step is negative and the level rises.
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
        // A tone with a duration holds at sustain; the tail has none and falls through to its
        // release at once.
        if (durationMs > 0) return false;
        [[fallthrough]];
    case ToneSustain:
    case ToneSequenceEnd: {
        // durationMs counts from the element's start, so it includes the attack and decay.
        if (elapsedMs < durationMs) return false;
        // A tone that reaches its duration ends the element here and leaves its release to a
        // following rest or the tail; the tail itself goes on to render its release.
        const bool ends = state == ToneSustain;
        state = ToneRelease;
        elapsedMs = 0;
        if (releaseMs > 0) {
            // Release step from sustain; e.g. 1024 over 50 ms gives 409 per block.
            envelopeStep = static_cast<int16_t>(sustain * ToneBlockMs / releaseMs);
            return ends;
        }
        [[fallthrough]];
    }
    case ToneRelease:
        // elapsedMs was zeroed on entering release, except for a rest, which offsets it so that
        // the release runs for the rest's own duration.
        if (elapsedMs >= releaseMs) {
            state = ToneIdle;
            amplitude = 0;
            return true;
        }
        // A step left over from a decay towards a higher sustain would raise the level.
        if (envelopeStep >= amplitude) {
            // A step at least as large as the amplitude lands on zero instead of wrapping the
            // unsigned level.
            amplitude = 0;
        } else if (envelopeStep > 0) {
            amplitude = static_cast<uint16_t>(amplitude - envelopeStep);
        }
        return false;
    default: return false;
    }
}
