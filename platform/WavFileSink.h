// A paced sink that also records every block it takes into a WAV file (RIFF, PCM, 8000 Hz,
// unsigned 8-bit, mono).
//
// The first Open creates the file with a 44-byte header; later opens append, so the file holds
// every block played while the sink lives, in order. Each Close writes the RIFF and data sizes
// into the header and flushes, so the file is whole after every sound even if the process ends
// later without a word. Limits: the sizes are 32-bit (74 hours of sound); an odd data length gets
// no pad byte; a block the disk refuses is left out of the file and its sizes.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>

#include "platform/PacedSink.h"

class WavFileSink : public PacedSink {
public:
    WavFileSink(std::string path, const WaveClock& clock) : PacedSink(clock), path_(std::move(path)) {}
    // Writes the sizes and closes the file.
    ~WavFileSink() override;
    WavFileSink(const WavFileSink&) = delete;
    WavFileSink& operator=(const WavFileSink&) = delete;

    // Writer thread; false when the file cannot be created (errno tells why).
    bool Open() override;
    // Writer thread: appends the block, then waits for its time as PacedSink does.
    void Play(const uint8_t* bytes, int length) override;
    // Writer thread.
    void Close() override;

    const std::string& Path() const { return path_; }

private:
    void WriteSizes();

    std::string path_;
    std::FILE* file_ = nullptr;
    uint32_t dataBytes_ = 0;
};
