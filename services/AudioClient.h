// The Audio server's entries as far as their callers exist: the audio settings (record 3), the
// sound sequence and the play call. The Audio server itself comes with its own code; until then
// Play plays nothing, the getter gives record 3's default and the setter keeps nothing. Any task;
// no lock; never switch tasks.
#pragma once

#include <cstdint>

// Record 3: key sounds, alarm sounds, volume (1024 = unity), alarm style (0 beeps, 1 effects,
// 2 songs).
struct AudioSettings {
    uint8_t keySounds = 1;
    uint8_t alarmSounds = 1;
    uint16_t volume = 1024;
    int32_t alarmStyle = 0;
};

// A tone of frequencyHz (0 is a rest) for durationMs.
struct ToneElement {
    int16_t frequencyHz = 0;
    int16_t durationMs = 0;
};

// Sets the tone generator's envelope for this and every later sound.
struct EnvelopeElement {
    int32_t attackMs = 0;
    uint32_t peak = 0;
    int32_t decayMs = 0;
    uint32_t sustain = 0;
    int32_t releaseMs = 0;
};

// A sound as a list of elements; so far only envelopes and tones are built, each kind in its own
// list.
struct SoundSequence {
    static constexpr int Capacity = 4;
    EnvelopeElement envelopes[Capacity];
    int16_t count = 0;
    ToneElement tones[Capacity];
    int16_t toneCount = 0;

    bool Append(const EnvelopeElement& element)
    {
        if (count >= Capacity) return false;
        envelopes[count++] = element;
        return true;
    }
    bool Append(const ToneElement& element)
    {
        if (toneCount >= Capacity) return false;
        tones[toneCount++] = element;
        return true;
    }
};

class AudioClient {
public:
    // Plays sequence; with yield 1 nothing is played while a sound is playing.
    static void Play(const SoundSequence&, int) {}
};

inline void AudioGetSettings(AudioSettings& out) { out = AudioSettings(); }
inline void AudioSetSettings(const AudioSettings&) {}
