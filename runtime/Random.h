// Random: the additive-feedback generator of 4.3BSD random(3), type 3 (31 words, separation 3).
//
// Each draw adds the front word into the rear word and returns the new rear word shifted right by
// one with its sign kept, so draws may be negative; RandomBelow gives the unsigned remainder most
// callers want. The system has one shared generator, SystemRandom(), never seeded at run time:
// its sequence is the same on every start. Every operation takes the kernel lock itself (any task
// or interrupt path may draw; never switches tasks), except the Held draws, which are for a caller
// that holds it already.
#pragma once

#include <cstdint>

#include "runtime/CountedBlock.h"

constexpr int RandomStateWords = 32;

// Word 0 is never read; words 1 to 31 are the 4.3BSD default table.
inline constexpr uint32_t RandomDefaultState[RandomStateWords] = {
    3,          0x9a319039, 0x32d9c024, 0x9b663182, 0x5da1f342, 0xde3b81e0, 0xdf0a6fb5, 0xf103bc02,
    0x48f340fb, 0x7449e56b, 0xbeb1dbb0, 0xab5c5918, 0x946554fd, 0x8c2e680f, 0xeb3d799f, 0xb11ee0b7,
    0x2d436b86, 0xda672e2a, 0x1588ca88, 0xe369735d, 0x904f35f7, 0xd7158fd6, 0x6fa6f051, 0x616e6b96,
    0xac94efdc, 0x36413f93, 0xc622c298, 0xf5a42ab8, 0x8a88d77b, 0xf5ad9d0e, 0x8999220b, 0x27fb47b9,
};

class Random : public ArenaObject {
public:
    // The default state: rear cursor at word 4, front cursor at word 1.
    constexpr Random()
    {
        for (int i = 0; i < RandomStateWords; ++i) words_[i] = RandomDefaultState[i];
    }

    int32_t Next();
    // The unsigned remainder of one draw by n; 0 when n is 0 (the draw is still taken).
    uint32_t Below(uint32_t n);
    // count draws of Below(n) into out in order, under one hold of the kernel lock: the values and
    // the state after are those of count single draws. n must be at most 256 so each fits a byte.
    void BelowBytes(uint32_t n, uint8_t* out, int count);
    // Next and Below for a caller that holds the kernel lock already, such as a loop of draws
    // under one hold: the same draws, without taking the lock again for each. Kernel lock held by
    // the caller; never switches tasks; safe on an interrupt path.
    int32_t NextHeld() { return Step(); }
    uint32_t BelowHeld(uint32_t n);
    // Restarts the sequence from seed, mixed with one draw of the current one; returns the last of
    // the 310 draws that stir the new state.
    int32_t Seed(int32_t seed);
    // Puts the generator back into its start-up state, which Seed cannot (it mixes in a draw of the
    // current state): the way a test replays a run from program start.
    void Reset();

private:
    // One draw; the caller holds the kernel lock.
    int32_t Step();

    uint32_t words_[RandomStateWords] = {};
    int front_ = 1;
    int rear_ = 4;
};

// The system's one generator. The Held forms need the kernel lock held by the caller.
Random& SystemRandom();
int32_t RandomNext();
uint32_t RandomBelow(uint32_t n);
void RandomBelowBytes(uint32_t n, uint8_t* out, int count);
int32_t RandomNextHeld();
uint32_t RandomBelowHeld(uint32_t n);
