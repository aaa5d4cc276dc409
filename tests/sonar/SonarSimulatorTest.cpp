// The simulated transducer: the course's profile, what one ping posts and in which order, one lap
// of the course, the echo's bottom, fish and structures, the switch, refused sends, replay from
// the start-up Random state, and fitting an echo onto the ping buffer at a depth range.
//
// The tests run without the kernel started (the kernel lock is inert and the heap works), posting
// to a mailbox of their own that they drain after every ping.
#include "sonar/SonarSimulator.h"

#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <vector>

#include <gtest/gtest.h>

#include "kernel/Mailbox.h"
#include "kernel/MailboxRegistry.h"
#include "kernel/ServerId.h"
#include "runtime/Random.h"
#include "sonar/SonarEngine.h"
#include "sonar/SonarMessages.h"

namespace {

// For two finite floats of the same sign, the difference of their bit patterns counts the
// representable floats between them, so a bound of 4 allows a few single-precision rounding steps.
int UlpDistance(float a, float b)
{
    return std::abs(std::bit_cast<int32_t>(a) - std::bit_cast<int32_t>(b));
}

// What one ping posted, in the order it arrived.
struct PostedPing {
    // Holds Ping's return value; the -1 defaults below stay in place when no depth message
    // arrived.
    bool made = false;
    std::vector<int> commands;
    float depth = -1.0f;
    int depthValid = -1;
    int depthChannel = -1;
    // Filled from the temperature message only, so these stay default-built when that message was
    // not posted.
    SonarTemperature temperatures[SonarTemperatureCount];
};

class SonarSimulatorTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Resetting the shared Random state before every test gives each test the same noise from
        // its first ping, which the replay test below relies on.
        SystemRandom().Reset();
        inbox_ = new Mailbox();
        ASSERT_NE(inbox_, nullptr);
        std::memset(ping_, 0, sizeof ping_);
    }
    void TearDown() override { delete inbox_; }

    SimulatorPingTarget Target(float start, float end)
    {
        SimulatorPingTarget target;
        target.pingSamples = ping_;
        target.rangeStart = start;
        target.rangeEnd = end;
        // 0.00078125 is 1/1280, one ping sample's share of the range: 0 to 64 ft gives 0.05 ft per
        // sample.
        target.feetPerSample = (end - start) * 0.00078125f;
        target.mailbox = inbox_->Address();
        return target;
    }

    // Pings once, then drains every message the ping posted, keeping the commands in arrival
    // order. Draining after each ping keeps the mailbox from filling over the many pings of a lap.
    PostedPing PingOnce(float start = 0.0f, float end = 64.0f)
    {
        PostedPing posted;
        posted.made = simulator_.Ping(Target(start, end));
        MessageRef message;
        // Get returns 0 while it hands out a message; any other result ends the drain.
        while (inbox_->Get(message) == 0) {
            EXPECT_EQ(message->type, ServerSonar);
            posted.commands.push_back(message->command);
            if (message->command == SonarDepthCommand) {
                const auto* depth = static_cast<const SonarDepthMessage*>(message.Get());
                posted.depth = depth->depth;
                posted.depthValid = depth->valid;
                posted.depthChannel = depth->channel;
            } else if (message->command == SonarTemperatureCommand) {
                const auto* temperatures = static_cast<const SonarTemperatureMessage*>(message.Get());
                for (int i = 0; i < SonarTemperatureCount; ++i) posted.temperatures[i] = temperatures->temperatures[i];
            }
        }
        return posted;
    }

    // Pings until the simulator stands at position.
    PostedPing PingTo(int position, float start = 0.0f, float end = 64.0f)
    {
        // Always pings at least once, so asking for the position already held runs a full lap;
        // only the last ping's messages are returned.
        PostedPing posted = PingOnce(start, end);
        while (simulator_.Position() != position) posted = PingOnce(start, end);
        return posted;
    }

    SonarSimulator simulator_;
    Mailbox* inbox_ = nullptr;
    // Receives the fitted echo of every ping made through Target.
    uint8_t ping_[SonarPingSamples];
};

// Profile entries are echo sample numbers at 15 samples a foot, so 225 is 15 ft and 825 is 55 ft.
TEST(SonarSimulatorCourse, ProfileRunsFrom15To55FeetAndBackInSinglePrecision)
{
    SonarSimulator simulator;
    simulator.BuildDepthProfile();
    const int32_t* profile = simulator.DepthProfile();
    struct Case {
        int position;
        int sample;
    };
    // The ends meet at 15 ft; 825 at 199 and 200 joins the first two stretches at 55 ft.
    const Case cases[] = {{0, 225}, {1, 225}, {584, 225}, {199, 825}, {200, 825}};
    for (const Case& c : cases) EXPECT_EQ(profile[c.position], c.sample) << "position " << c.position;
    // Checks every position, not just the cases above, stays within the 225 to 825 band.
    for (int i = 0; i < SimulatorCourseLength; ++i) {
        ASSERT_GE(profile[i], 225) << i;
        ASSERT_LE(profile[i], 825) << i;
    }
}

TEST_F(SonarSimulatorTest, FirstPingPostsDepthThenTemperaturesThenReady)
{
    simulator_.Start(true, -1);
    const PostedPing first = PingOnce();
    EXPECT_TRUE(first.made);
    EXPECT_EQ(simulator_.Position(), 1);
    EXPECT_EQ(first.commands, (std::vector<int>{SonarDepthCommand, SonarTemperatureCommand, SonarPingReadyCommand}));
    // The depth is read at the position the ping moved to: profile[1] is 225, and 225 / 15 gives
    // 15 ft.
    EXPECT_LE(UlpDistance(first.depth, 15.0f), 4) << first.depth;
    EXPECT_EQ(first.depthValid, 1);
    EXPECT_EQ(first.depthChannel, 0);
    // Only the first temperature sensor carries a reading; every other slot is posted as zero and
    // invalid.
    EXPECT_EQ(first.temperatures[0].temperature, 10.0f);
    EXPECT_EQ(first.temperatures[0].valid, 1);
    for (int i = 1; i < SonarTemperatureCount; ++i) {
        EXPECT_EQ(first.temperatures[i].temperature, 0.0f) << i;
        EXPECT_EQ(first.temperatures[i].valid, 0) << i;
    }
}

TEST_F(SonarSimulatorTest, OneLapOfTheCourseWrapsAndRepeatsItsReadingsButNotItsNoise)
{
    simulator_.Start(true, -1);
    const int32_t* profile = simulator_.DepthProfile();
    std::vector<uint8_t> firstEchoAt1;
    float firstTemperatureAt1 = 0.0f;
    for (int n = 1; n <= SimulatorCourseLength + 1; ++n) {
        const PostedPing posted = PingOnce();
        // After n pings the position is n mod the course length, so ping SimulatorCourseLength
        // wraps to 0 and the next one revisits position 1.
        const int expectedPosition = n % SimulatorCourseLength;
        ASSERT_EQ(simulator_.Position(), expectedPosition) << "ping " << n;
        ASSERT_TRUE(posted.made) << n;
        ASSERT_EQ(posted.commands.size(), 3u) << n;
        ASSERT_LE(UlpDistance(posted.depth, static_cast<float>(profile[expectedPosition]) / 15.0f), 4)
            << "position " << expectedPosition << ": " << posted.depth;

        // The temperature swings with the sine of half the position in degrees, using integer
        // division: position 180 gives 90° and 10.1, position 540 gives 270° and 9.9.
        const float degrees = static_cast<float>(expectedPosition / 2) * 3.14159265f / 180.0f;
        ASSERT_NEAR(posted.temperatures[0].temperature, 10.0f + 0.1f * std::sin(degrees), 2e-5f) << expectedPosition;

        if (n == 1) {
            firstEchoAt1.assign(simulator_.Echo(), simulator_.Echo() + SimulatorEchoSamples);
            firstTemperatureAt1 = posted.temperatures[0].temperature;
        }
        if (n == 200) {
            EXPECT_LE(UlpDistance(posted.depth, 55.0f), 4) << posted.depth;
        }
        if (n == 180) {
            EXPECT_NEAR(posted.temperatures[0].temperature, 10.1f, 1e-5f);
        }
        if (n == 540) {
            EXPECT_NEAR(posted.temperatures[0].temperature, 9.9f, 1e-5f);
        }
        if (n == SimulatorCourseLength) {
            EXPECT_LE(UlpDistance(posted.depth, 15.0f), 4) << "wrapped to 0";
        }
        if (n == SimulatorCourseLength + 1) {
            EXPECT_EQ(posted.temperatures[0].temperature, firstTemperatureAt1);
            const std::vector<uint8_t> again(simulator_.Echo(), simulator_.Echo() + SimulatorEchoSamples);
            // Depth and temperature repeat exactly on the second visit, but the echo differs
            // because its noise comes from the advancing Random state.
            EXPECT_NE(again, firstEchoAt1) << "the noise is drawn afresh";
        }
    }
}

TEST_F(SonarSimulatorTest, EchoHoldsTheSurfaceTheBottomAFishArchAndAStructure)
{
    simulator_.Start(true, -1);
    PingTo(1);
    const uint8_t* echo = simulator_.Echo();
    // Surface clutter fades with depth; nothing else lies above the bottom at 225 here.
    for (int k = 0; k < 127; ++k) {
        // The clutter ceiling 253 - 2k with up to 119 of noise below it; the ceiling reaches 1 at
        // k = 126, which is why the zero stretch starts at 127.
        ASSERT_LE(echo[k], 253 - 2 * k) << k;
        ASSERT_GE(echo[k], std::max(0, 253 - 2 * k - 119)) << k;
    }
    for (int k = 127; k < 225; ++k) ASSERT_EQ(echo[k], 0) << k;
    EXPECT_GE(echo[225], 136) << "the bottom's first sample is its strongest";
    EXPECT_GT(echo[450], 0) << "second bottom echo at twice the depth";
    EXPECT_EQ(echo[450], echo[451]);

    // The fish at centre 200, depth 605, ten positions before its centre (two thirds up its
    // rise): its arch slants down to sample 616 and fades over 18 samples from 119 to 6, alone in
    // that part of the water.
    PingTo(190);
    EXPECT_EQ(echo[615], 0);
    EXPECT_EQ(echo[616], 119);
    EXPECT_EQ(echo[633], 6);
    EXPECT_EQ(echo[634], 0);
    // The fade falls strictly at every step from 616 to 633.
    for (int i = 617; i < 634; ++i) ASSERT_LT(echo[i], echo[i - 1]) << i;

    // The third structure's top at 395 is sample 415, at full strength 14080 / 64 less its noise.
    PingTo(395);
    EXPECT_EQ(echo[414], 0);
    // Up to 2047 of noise comes off before dividing by 64: (14080 - 2047) / 64 is 188, and the
    // ceiling 14080 / 64 is 220.
    EXPECT_GE(echo[415], (14080 - 2047) / 64);
    EXPECT_LE(echo[415], 14080 / 64);
}

TEST_F(SonarSimulatorTest, ShallowRangeCutsTheEchoAboveTheBottom)
{
    simulator_.Start(true, -1);
    PingTo(200, 0.0f, 30.0f);
    const uint8_t* echo = simulator_.Echo();
    EXPECT_GE(echo[825], 136) << "the bottom at 55 ft is in the echo";
    uint8_t expected[SonarPingSamples] = {};
    // 30 ft of 64 over 960 samples: samples 0 to 449 fill the whole buffer.
    ResampleColumn(450, echo, SonarPingSamples, expected);
    EXPECT_EQ(std::memcmp(ping_, expected, sizeof expected), 0);
}

TEST_F(SonarSimulatorTest, SwitchingOffLeavesThePingsRunningAndTheSimulatorIdle)
{
    EXPECT_TRUE(simulator_.IsIdle());
    const PostedPing beforeStart = PingOnce();
    // Before Start, a ping makes nothing, posts nothing and leaves the position at 0.
    EXPECT_FALSE(beforeStart.made);
    EXPECT_TRUE(beforeStart.commands.empty());
    EXPECT_EQ(simulator_.Position(), 0);

    simulator_.Start(true, 3);
    EXPECT_TRUE(simulator_.IsOn());
    EXPECT_TRUE(PingOnce().made);
    // Switching off leaves the simulator running until one more ping is made, after which it is
    // idle.
    simulator_.Start(false, 3);
    EXPECT_FALSE(simulator_.IsOn());
    EXPECT_TRUE(simulator_.IsRunning());
    EXPECT_TRUE(PingOnce().made);
    EXPECT_TRUE(simulator_.IsIdle());

    // Neither switching on again nor a restart moves the simulator back along the course.
    simulator_.Start(true, -1);
    // Restart and the SetValue below leave the position where it was: the next ping goes on to 3,
    // and profile[3] still reads 225.
    simulator_.Restart();
    simulator_.SetValue(7, 320);
    const PostedPing third = PingOnce();
    EXPECT_TRUE(third.made);
    EXPECT_EQ(simulator_.Position(), 3);
    EXPECT_EQ(simulator_.DepthProfile()[3], 225);
    // Although it was switched on with -1 here, the simulator is idle again after this single
    // ping.
    EXPECT_TRUE(simulator_.IsIdle());
}

TEST_F(SonarSimulatorTest, RefusedReadyCommandFailsThePing)
{
    simulator_.Start(true, -1);
    SimulatorPingTarget nowhere = Target(0.0f, 64.0f);
    // A default-built address refuses every send, so Ping reports failure even though the position
    // moved on.
    nowhere.mailbox = MailboxAddress();
    EXPECT_FALSE(simulator_.Ping(nowhere));
    EXPECT_EQ(simulator_.Position(), 1) << "the ping was made, only its commands were lost";

    // Room for two more: the depth and the temperatures are queued, the ready command is refused.
    for (int i = inbox_->QueuedCount(); i < MailboxCapacity - 2; ++i) {
        MessageRef filler(new SonarTickMessage());
        ASSERT_EQ(MailboxRegistry::Send(inbox_->Address(), filler, 0), 0);
    }
    const PostedPing posted = PingOnce();
    EXPECT_FALSE(posted.made);
    // The drain hands back the fillers first, so only the last two commands show what this ping
    // managed to post.
    ASSERT_GE(posted.commands.size(), 2u);
    EXPECT_EQ(posted.commands[posted.commands.size() - 2], SonarDepthCommand);
    EXPECT_EQ(posted.commands.back(), SonarTemperatureCommand);
}

TEST_F(SonarSimulatorTest, ReplaysFromTheStartUpRandomStateAndNotAfterASeed)
{
    const auto run = [this](bool seeded) {
        // Each run restores the start-up state and builds a fresh simulator, so the position and
        // profile also start over.
        SystemRandom().Reset();
        if (seeded) SystemRandom().Seed(1);
        simulator_ = SonarSimulator();
        simulator_.Start(true, -1);
        std::vector<uint8_t> pings;
        for (int n = 0; n < 600; ++n) {
            PingOnce(0.0f, 100.0f);
            pings.insert(pings.end(), ping_, ping_ + SonarPingSamples);
        }
        return pings;
    };
    const std::vector<uint8_t> first = run(false);
    EXPECT_EQ(run(false), first);
    const std::vector<uint8_t> seeded = run(true);
    EXPECT_EQ(run(true), seeded);
    // Seeding changes the drawn noise, so the seeded run differs from the start-up run but repeats
    // itself.
    EXPECT_NE(seeded, first);
}

TEST_F(SonarSimulatorTest, BandLiesAt550To700OnlyInTheMiddleOfTheCourse)
{
    simulator_.Start(true, -1);
    PingTo(5);
    const std::vector<uint8_t> before(simulator_.Echo(), simulator_.Echo() + SimulatorEchoSamples);
    // Bands at 100 and 400 leave the echo unchanged; only 101 below adds one.
    simulator_.AddBand(100);
    simulator_.AddBand(400);
    EXPECT_EQ(std::vector<uint8_t>(simulator_.Echo(), simulator_.Echo() + SimulatorEchoSamples), before);

    simulator_.AddBand(101);
    const uint8_t* echo = simulator_.Echo();
    for (int i = 0; i < SimulatorEchoSamples; ++i) {
        if (i < 550 || i > 700) {
            ASSERT_EQ(echo[i], before[static_cast<size_t>(i)]) << i;
        } else {
            // A triangle rising from 1 at sample 550 to 76 at 625 and falling back to 1 at 700,
            // with up to 69 of noise taken off.
            const int peak = 76 - std::abs(75 - (i - 550));
            ASSERT_LE(echo[i], peak) << i;
            ASSERT_GE(echo[i], std::max(0, peak - 69)) << i;
        }
    }
}

// An echo of 960 samples, each its own index / 4, over 0 to 64 ft: where a sample lands in the
// buffer shows which echo sample it came from.
struct FitCase {
    // Echo samples firstEcho to lastEcho are stretched over ping samples firstPing to lastPing,
    // and every other ping sample must be 0.
    const char* name;
    float start;
    float end;
    int firstEcho;  // -1: the buffer is cleared
    int lastEcho;
    int firstPing;
    int lastPing;
};

TEST(WriteEchoToPing, FitsTheEchoPartThatLiesInTheRange)
{
    uint8_t echo[SimulatorEchoSamples];
    // Each value is its index / 4, so a landed value names its source sample to within four.
    for (int i = 0; i < SimulatorEchoSamples; ++i) echo[i] = static_cast<uint8_t>(i / 4);
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float infinity = std::numeric_limits<float>::infinity();
    // The echo spans 64 ft in 960 samples, 15 a foot. Worked example: for 32 to 96 ft, 32 ft is
    // echo sample 480, and the echo's end at 64 ft is half of the 1280-sample ping, which gives
    // ping sample 639.
    const FitCase cases[] = {
        {"the echo's own span", 0.0f, 64.0f, 0, 959, 0, 1279},
        {"shallower: cut above 30 ft", 0.0f, 30.0f, 0, 449, 0, 1279},
        {"deeper: the echo fills half", 0.0f, 128.0f, 0, 959, 0, 639},
        {"offset: from 32 ft on", 32.0f, 96.0f, 480, 959, 0, 639},
        {"inside the echo", 16.0f, 48.0f, 240, 719, 0, 1279},
        {"starting below the echo's start", -64.0f, 64.0f, 0, 959, 640, 1279},
        {"start above 64 ft", 65.0f, 100.0f, -1, 0, 0, 0},
        {"start at the echo's end", 64.0f, 100.0f, -1, 0, 0, 0},
        {"a range above the surface", -30.0f, -1.0f, -1, 0, 0, 0},
        {"a sliver that rounds to no echo sample", 63.99f, 64.5f, -1, 0, 0, 0},
        {"an empty range", 10.0f, 10.0f, -1, 0, 0, 0},
        {"a reversed range", 50.0f, 10.0f, -1, 0, 0, 0},
        {"a NaN start", nan, 64.0f, -1, 0, 0, 0},
        {"an infinite end", 0.0f, infinity, -1, 0, 0, 0},
    };
    for (const FitCase& c : cases) {
        uint8_t ping[SonarPingSamples];
        // The 0xAA fill shows any sample left untouched, since expected holds zeros outside the
        // fitted span.
        std::memset(ping, 0xAA, sizeof ping);
        SimulatorPingTarget target;
        target.pingSamples = ping;
        target.rangeStart = c.start;
        target.rangeEnd = c.end;
        target.feetPerSample = (c.end - c.start) * 0.00078125f;
        WriteEchoToPing(target, 0.0f, 64.0f, echo, SimulatorEchoSamples);

        uint8_t expected[SonarPingSamples] = {};
        if (c.firstEcho >= 0) {
            ResampleColumn(c.lastEcho - c.firstEcho + 1, echo + c.firstEcho,
                           static_cast<int16_t>(c.lastPing - c.firstPing + 1), expected + c.firstPing);
            // Confirms the resampled span starts and ends on the chosen echo samples.
            EXPECT_EQ(expected[c.firstPing], c.firstEcho / 4) << c.name;
            EXPECT_EQ(expected[c.lastPing], c.lastEcho / 4) << c.name;
        }
        EXPECT_EQ(std::memcmp(ping, expected, sizeof ping), 0) << c.name;
    }
}

TEST(WriteEchoToPing, ClearsTheBufferForAnEchoWithNoSamples)
{
    const uint8_t echo[4] = {9, 9, 9, 9};
    uint8_t ping[SonarPingSamples];
    SimulatorPingTarget target;
    target.pingSamples = ping;
    target.rangeStart = 0.0f;
    target.rangeEnd = 64.0f;
    // 64 ft over 1280 ping samples.
    target.feetPerSample = 0.05f;
    const struct {
        const char* name;
        const uint8_t* echo;
        int16_t count;
        float start;
        float end;
    } cases[] = {
        {"no samples", echo, 0, 0.0f, 64.0f},
        {"a negative count", echo, -4, 0.0f, 64.0f},
        {"no echo", nullptr, 4, 0.0f, 64.0f},
        {"a reversed echo", echo, 4, 64.0f, 0.0f},
    };
    for (const auto& c : cases) {
        std::memset(ping, 0xAA, sizeof ping);
        WriteEchoToPing(target, c.start, c.end, c.echo, c.count);
        // Each degenerate echo clears the whole buffer, overwriting the 0xAA fill.
        for (int i = 0; i < SonarPingSamples; ++i) ASSERT_EQ(ping[i], 0) << c.name << " at " << i;
    }
}

}  // namespace
