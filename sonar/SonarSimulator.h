// The simulated transducer: one ping of echo samples per call along a fixed course of 585
// positions that repeats for ever.
//
// Each ping rebuilds a 960-sample echo covering 0 to 64 ft (15 samples a foot): surface clutter,
// three structure echoes, 23 fish arches and the bottom with its second echo at twice the depth.
// The bottom follows a profile built from single-precision sines when the simulator is first
// switched on. The echo is fitted onto the engine's ping buffer at the engine's depth range, and
// the depth, the temperatures and the ping-ready command are posted to the Sonar task's mailbox in
// that order. The noise comes from the system Random, which the host tick thread draws from too,
// so the echo is reproducible only from a known Random state and the same sequence of draws. The
// echo is built under the kernel lock, so its some 900 draws take the lock once rather than each
// on its own and no other draw comes between them.
// Known limits: the course is the same on every start, the position is never reset, and once
// switched on the simulator runs until the program ends (switching it off only clears the on flag).
#pragma once

#include <cstdint>

#include "kernel/MailboxAddress.h"

constexpr int SimulatorCourseLength = 585;
constexpr int SimulatorEchoSamples = 960;

// The engine's side of one ping: the ping buffer of the pinged channel (SonarPingSamples bytes),
// the engine's depth range over it in feet and feet per ping sample, and the Sonar task's mailbox
// that the commands go to.
struct SimulatorPingTarget {
    uint8_t* pingSamples = nullptr;
    float rangeStart = 0.0f;
    float rangeEnd = 0.0f;
    float feetPerSample = 0.0f;
    MailboxAddress mailbox;
};

class SonarSimulator {
public:
    // Off and not running, at position 0; allocates nothing, so it may be built before the kernel.
    constexpr SonarSimulator() = default;

    // The one simulator of the system.
    static SonarSimulator& Instance();

    // On: running from now on, flags cleared, profile rebuilt. Off: only clears the on flag, the
    // pings go on. The chart number has no effect. Engine mutex held by the caller;
    // never switches tasks.
    void Start(bool on, int chart);
    // Ping(target) with SonarEngine's ping buffer of channel, its range and its mailbox: the call
    // of the engine's tick command. Contract as Ping(target).
    bool Ping(int16_t channel);
    // One simulated ping into target. False when not running or when the mailbox refused the
    // ping-ready command (the depth and temperature commands may have been queued). Engine mutex
    // held by the caller; holds the kernel lock while it builds the echo (its Random draws are
    // the Held ones, which take it no further) and takes it for each send; may switch to a woken task of higher priority, but
    // only in the sends; not on an interrupt path.
    bool Ping(const SimulatorPingTarget& target);
    // Not active, or finished: always true, as nothing makes the simulator active. Takes no lock.
    bool IsIdle() const;
    // Accepted and ignored. Takes no lock.
    void SetValue(int value, int16_t width);
    // Clears finished and active and rebuilds the profile when running. Caller as Start.
    void Restart();
    // Writes the bottom sample of every position of the course into the depth profile. Takes no
    // lock; touches only this object.
    void BuildDepthProfile();
    // A band of echo at samples 550 to 700 for positions 101 to 399; no ping uses it. Takes the
    // kernel lock for each Random draw.
    void AddBand(int position);

    // Plain reads for the engine and the tests, under the engine mutex like every change.
    bool IsOn() const { return on_; }
    bool IsRunning() const { return running_; }
    int Position() const { return position_; }
    const int32_t* DepthProfile() const { return profile_; }
    const uint8_t* Echo() const { return echo_; }

private:
    void AddSurfaceNoise();
    void AddStructureEcho(int which, int p);
    void AddFishArches(int p);
    void AddBottom(int p);

    bool on_ = false;
    bool finished_ = false;
    bool active_ = false;
    bool running_ = false;
    int position_ = 0;
    int32_t profile_[SimulatorCourseLength] = {};
    uint8_t echo_[SimulatorEchoSamples] = {};
};

// Fits count echo samples spanning echoStart..echoEnd ft onto the target's ping buffer at its
// depth range: the echo samples outside the range are dropped, the ping samples the echo does not
// reach are cleared. Clears the whole buffer when the echo lies outside the range, when the echo
// span, the count or the feet per sample are not positive and finite, or when the overlap is too
// thin to keep one sample. Takes no lock.
void WriteEchoToPing(const SimulatorPingTarget& target, float echoStart, float echoEnd, const uint8_t* echo,
                     int16_t count);
