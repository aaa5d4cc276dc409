// The ctest driver that every fuzz target links in place of libFuzzer: it feeds the target the
// files of its seed corpus, then inputs generated from a fixed seed, so that every run checks the
// same inputs. A target's driver file says what its inputs look like (FuzzShape).
#pragma once

#include <cstddef>
#include <cstdint>
#include <random>
#include <vector>

using FuzzBytes = std::vector<uint8_t>;

class FuzzRandom {
public:
    // 0 to n - 1; 0 when n is 0.
    size_t Below(size_t n) { return n == 0 ? 0 : std::uniform_int_distribution<size_t>(0, n - 1)(engine_); }
    uint8_t Byte() { return static_cast<uint8_t>(Below(256)); }

private:
    std::mt19937 engine_{20240611u};
};

struct FuzzShape {
    // The leading bytes of an input that steer the target rather than belong to its stream; the
    // corpus files carry them too, and joined files keep only the first input's.
    size_t controlBytes;
    // Sets out to a well-formed piece of the target's format (a frame, an entry, a character);
    // one of the mutations puts it in.
    void (*piece)(FuzzRandom&, FuzzBytes& out);
};

// Defined by each target's driver file.
extern const FuzzShape TargetFuzzShape;
