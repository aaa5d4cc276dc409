// Test support for the tone generator: an output that keeps every buffer it is given and lets
// the test finish them one at a time, a player that drives a generator to the end of a sound with
// that output in place of the audio thread, the named sounds of the golden WAVs, and WAV files.
//
// Nothing here runs a thread: the test thread plays the part of the wave output's writer (it
// finishes the oldest queued buffer) and of "AudioThread" (it calls OnCompletion), so every run
// is the same whatever the machine does. Before the kernel runs every lock lets it through.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "services/SoundSequence.h"
#include "services/ToneGenerator.h"

using Samples = std::vector<uint8_t>;

// The recording output; one at a time (its state is static, as the generator's output calls are
// plain functions).
class RecordingOutput {
public:
    // Installs the output in generator and empties the record.
    static void Install(ToneGenerator& generator);
    // The bytes of every buffer written, in order.
    static std::vector<Samples> written;
    static int opens;
    static int resets;
    static int closes;
    // Makes open fail.
    static bool refuseOpen;
    // Every buffer has played by the time its write returns, as a sink that takes blocks at once
    // can make it look.
    static bool playsAtOnce;
    // Buffers written and not yet finished, oldest first.
    static int Outstanding();
    // The oldest outstanding buffer has played (false when there is none).
    static bool FinishOldest();
};

// Plays sequence on generator (yield 0) and then does what the writer and the audio thread
// would, until the generator is idle or maxBuffers buffers have been written (the sound is then
// stopped). The buffers written, in order.
std::vector<Samples> PlayToEnd(ToneGenerator& generator, const SoundSequence& sequence, int maxBuffers = 1000);

// The start-up sound's envelope: attack 20 ms, peak 1024, decay 20 ms, sustain 512, release
// 100 ms.
SoundSequenceRef StartUpEnvelope();
// A sequence of the given elements.
SoundSequenceRef SequenceOf(std::initializer_list<SoundElement*> elements);

// A sound of the golden WAVs: the key click, the error tone, and one pass of each built-in alert
// table but the songs, each played after the start-up envelope on a fresh generator.
struct GoldenSound {
    const char* name;
    Samples (*render)();
};
extern const std::vector<GoldenSound> GoldenSounds;

// A WAV file: the 44-byte RIFF header (PCM, 8000 Hz, 8-bit, mono) and the samples.
Samples WavBytes(const Samples& samples);
bool WriteWav(const std::string& path, const Samples& samples);
// The samples of a WAV file of that form; false when it cannot be read or its header differs.
bool ReadWav(const std::string& path, Samples& samples);
