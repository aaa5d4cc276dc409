// The wave output, its writer and its sinks.
//
// Most cases run the sinks on a virtual clock that the test owns: the writer stays asleep in its
// sink until the test moves the clock, so the test looks at a still picture between steps. The
// waits have no bound of their own: only a hang keeps one waiting (tests/HangWatch.h). The
// real-clock cases check only that the sound takes at least its own time.
#include <unistd.h>

#include <algorithm>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <mutex>
#include <source_location>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "platform/PacedSink.h"
#include "platform/PlatformClock.h"
#include "platform/PlatformEvent.h"
#include "platform/WavFileSink.h"
#include "platform/WaveOutput.h"
#include "tests/HangWatch.h"

namespace {

// The test's clock. The writer sleeps in it until the test moves it on.
namespace VirtualTime {

// Every field of the virtual clock is read and written only under this mutex, and each change is
// announced on changed, so the test thread and the writer thread see one consistent picture.
std::mutex mutex;
std::condition_variable changed;
uint32_t now = 0;
// True only while a thread is inside SleepUntil; WaitForSleeper relies on it together with
// sleepingUntil to know the writer has reached its sleep and taken its block.
bool sleeping = false;
uint32_t sleepingUntil = 0;

uint32_t Now()
{
    std::lock_guard<std::mutex> lock(mutex);
    return now;
}

// The sleep is announced before the wait, so a test already in WaitForSleeper wakes as soon as the
// writer settles here.
void SleepUntil(uint32_t tick)
{
    std::unique_lock<std::mutex> lock(mutex);
    sleeping = true;
    sleepingUntil = tick;
    changed.notify_all();
    // The wrap-safe comparison through the signed difference means a deadline just past the wrap
    // still reads as ahead: with now 0xFFFFFFF0 and tick 0x10 the difference is negative and the
    // sleeper keeps waiting.
    changed.wait(lock, [tick] { return static_cast<int32_t>(now - tick) >= 0; });
    sleeping = false;
    // This second notification lets any waiter see that sleeping has gone false again once the
    // deadline is met.
    changed.notify_all();
}

// Waits until the writer sleeps until tick; always true.
bool WaitForSleeper(uint32_t tick, const std::source_location& where = std::source_location::current())
{
    const HangWatch watch("the wave writer's sleep until a tick", where);
    std::unique_lock<std::mutex> lock(mutex);
    // The deadline must match exactly. A writer still asleep until an earlier tick, or already
    // asleep until a later one, does not satisfy it, so each step of a test names the grid point
    // it expects.
    changed.wait(lock, [tick] { return sleeping && sleepingUntil == tick; });
    return true;
}

// The clock is set to tick outright rather than moved forward by a step. One call can release a
// sleeper whose deadline lies well behind, as the 15 ms late step to 235 does.
void AdvanceTo(uint32_t tick)
{
    std::lock_guard<std::mutex> lock(mutex);
    now = tick;
    changed.notify_all();
}

}  // namespace VirtualTime

// Sinks built on this clock read and sleep on the test's time instead of the system's.
const WaveClock VirtualClock{VirtualTime::Now, VirtualTime::SleepUntil};

// A paced sink that keeps what it took and what was done to it.
class RecordingSink : public PacedSink {
public:
    explicit RecordingSink(const WaveClock& clock) : PacedSink(clock) {}

    bool Open() override
    {
        Note("open");
        return PacedSink::Open();
    }
    // The bytes are recorded before the paced sleep, so while the writer sleeps until 20 * n,
    // Taken already holds n blocks: 160 bytes at the first deadline 20, 320 at 40, and so on.
    void Play(const uint8_t* bytes, int length) override
    {
        {
            std::lock_guard<std::mutex> lock(mutex_);
            taken_.insert(taken_.end(), bytes, bytes + length);
            calls_.push_back("play " + std::to_string(length));
        }
        PacedSink::Play(bytes, length);
    }
    // Drop and Close only record the call and do not reach PacedSink, so the tests can check their
    // order and count through Calls.
    void Drop() override { Note("drop"); }
    void Close() override { Note("close"); }

    // Copies are returned under the lock because the writer thread may still be appending while
    // the test reads.
    std::vector<uint8_t> Taken()
    {
        std::lock_guard<std::mutex> lock(mutex_);
        return taken_;
    }
    std::vector<std::string> Calls()
    {
        std::lock_guard<std::mutex> lock(mutex_);
        return calls_;
    }

private:
    void Note(const char* call)
    {
        std::lock_guard<std::mutex> lock(mutex_);
        calls_.push_back(call);
    }

    std::mutex mutex_;
    std::vector<uint8_t> taken_;
    std::vector<std::string> calls_;
};

// A sink whose Play stays inside until the test lets it go.
class BlockingSink : public WaveSink {
public:
    bool Open() override
    {
        Note("open");
        return true;
    }
    // The call is recorded and inside_ is set before blocking, so WaitUntilInside returns only
    // once the writer is truly held here.
    void Play(const uint8_t*, int length) override
    {
        std::unique_lock<std::mutex> lock(mutex_);
        calls_.push_back("play " + std::to_string(length));
        inside_ = true;
        changed_.notify_all();
        // released_ is never cleared, so after one Release every later Play goes straight through.
        changed_.wait(lock, [this] { return released_; });
        inside_ = false;
    }
    void Drop() override { Note("drop"); }
    void Close() override { Note("close"); }

    bool WaitUntilInside(const std::source_location& where = std::source_location::current())
    {
        const HangWatch watch("the writer inside the sink's write", where);
        std::unique_lock<std::mutex> lock(mutex_);
        changed_.wait(lock, [this] { return inside_; });
        return true;
    }
    // This frees the single Play that is blocked and every Play that comes after it, because the
    // flag stays set.
    void Release()
    {
        std::lock_guard<std::mutex> lock(mutex_);
        released_ = true;
        changed_.notify_all();
    }
    std::vector<std::string> Calls()
    {
        std::lock_guard<std::mutex> lock(mutex_);
        return calls_;
    }

private:
    void Note(const char* call)
    {
        std::lock_guard<std::mutex> lock(mutex_);
        calls_.push_back(call);
    }

    std::mutex mutex_;
    std::condition_variable changed_;
    bool inside_ = false;
    bool released_ = false;
    std::vector<std::string> calls_;
};

// A buffer with its own bytes: byte i is (seed + i) & 0xff.
struct TestBuffer {
    // Each byte is (seed + i) cut to eight bits by the cast. With seed 100 and i 200 the byte is
    // 300 & 0xff, which is 44, so two buffers with different seeds are told apart by content.
    TestBuffer(int length, int seed) : bytes(static_cast<std::size_t>(length))
    {
        for (int i = 0; i < length; ++i) bytes[static_cast<std::size_t>(i)] = static_cast<uint8_t>(seed + i);
        // buffer points into this object's own vector. A TestBuffer therefore has to outlive any
        // write of its buffer, and a copy would still point at the source's bytes.
        buffer.data = bytes.data();
        buffer.length = length;
    }
    std::vector<uint8_t> bytes;
    WaveBuffer buffer;
};

// The parts are joined in the order given, which is the order the sink is expected to have taken
// them.
std::vector<uint8_t> Joined(std::initializer_list<const std::vector<uint8_t>*> parts)
{
    std::vector<uint8_t> all;
    for (const std::vector<uint8_t>* part : parts) all.insert(all.end(), part->begin(), part->end());
    return all;
}

// Runs calls on a thread of its own and waits until they have returned; always true.
bool ReturnsAtOnce(const std::function<void()>& calls,
                   const std::source_location& where = std::source_location::current())
{
    struct Run {
        std::mutex mutex;
        std::condition_variable changed;
        bool done = false;
    };
    // Both the detached thread and this waiter hold the shared state, so it lives as long as
    // either side needs it.
    auto run = std::make_shared<Run>();
    // calls is captured by copy, so the thread does not depend on the caller's argument once it is
    // running.
    std::thread([run, calls] {
        calls();
        std::lock_guard<std::mutex> lock(run->mutex);
        run->done = true;
        run->changed.notify_all();
    }).detach();
    const HangWatch watch("calls that return without waiting", where);
    std::unique_lock<std::mutex> lock(run->mutex);
    run->changed.wait(lock, [&run] { return run->done; });
    return true;
}

std::vector<uint8_t> ReadFile(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// This reads size bytes little-endian by building the value from the highest byte down. The two
// bytes 0x40, 0x1F give 0x1F40, which is 8000.
uint32_t Little(const std::vector<uint8_t>& bytes, std::size_t at, int size)
{
    uint32_t value = 0;
    for (int i = size - 1; i >= 0; --i) value = value << 8 | bytes[at + static_cast<std::size_t>(i)];
    return value;
}

// Checks the 44-byte header of an 8000 Hz, 8-bit mono PCM file holding dataBytes.
void ExpectWavHeader(const std::vector<uint8_t>& file, uint32_t dataBytes)
{
    ASSERT_GE(file.size(), 44u);
    EXPECT_EQ(std::string(file.begin(), file.begin() + 4), "RIFF");
    EXPECT_EQ(std::string(file.begin() + 8, file.begin() + 16), "WAVEfmt ");
    EXPECT_EQ(std::string(file.begin() + 36, file.begin() + 40), "data");
    struct Field {
        std::size_t at;
        int size;
        uint32_t value;
    };
    // These are the standard RIFF/WAVE fields, each given as offset, width and value. The RIFF
    // size is 36 plus the data, since the header after those first 8 bytes is 36 bytes long. The
    // format length is 16 and the format code is PCM 1. Then come one channel at 8000 Hz, a byte
    // rate of 8000 (8000 × 1 channel × 1 byte), a block align of 1 and 8 bits per sample.
    const Field fields[] = {
        {4, 4, 36 + dataBytes}, {16, 4, 16}, {20, 2, 1}, {22, 2, 1}, {24, 4, 8000},
        {28, 4, 8000}, {32, 2, 1}, {34, 2, 8}, {40, 4, dataBytes},
    };
    for (const Field& field : fields) EXPECT_EQ(Little(file, field.at, field.size), field.value) << "at " << field.at;
}

std::filesystem::path TempPath(const char* name)
{
    // The process id is part of the name, so test runs working at the same time do not share a
    // file.
    return std::filesystem::temp_directory_path() / (std::string(name) + "-" + std::to_string(getpid()) + ".wav");
}

TEST(WaveOutputTest, PacedSinkTakesOneBlockPerTwentyVirtualMsAndCompletesEachBuffer)
{
    RecordingSink sink(VirtualClock);
    WaveOutput::SetTestSink(&sink);
    PlatformEvent completion;
    ASSERT_TRUE(WaveOutput::Open(&completion));
    // A second Open fails while the output is already open.
    EXPECT_FALSE(WaveOutput::Open(&completion));
    TestBuffer first(1600, 0), second(320, 100), third(160, 200);
    ASSERT_TRUE(WaveOutput::Write(first.buffer));
    ASSERT_TRUE(WaveOutput::Write(second.buffer));

    // The clock starts at 0, so the first deadline is 20. The 1600-byte buffer spans ten blocks,
    // and through all ten deadlines it is neither done nor signalled.
    for (uint32_t block = 1; block <= 10; ++block) {
        ASSERT_TRUE(VirtualTime::WaitForSleeper(20 * block));
        EXPECT_EQ(sink.Taken().size(), 160 * block);
        EXPECT_FALSE(first.buffer.IsDone());
        EXPECT_FALSE(completion.IsSet()) << "block " << block;
        VirtualTime::AdvanceTo(20 * block);
    }
    // The second buffer follows on the same grid, and only the first is done.
    ASSERT_TRUE(VirtualTime::WaitForSleeper(220));
    EXPECT_TRUE(first.buffer.IsDone());
    EXPECT_FALSE(second.buffer.IsDone());
    EXPECT_TRUE(completion.IsSet());
    completion.Reset();
    // 15 ms late: the next deadline stays on the grid.
    VirtualTime::AdvanceTo(235);
    // Deadlines stay on the grid: after the late step to 235 the next one is 240, not 255.
    ASSERT_TRUE(VirtualTime::WaitForSleeper(240));
    EXPECT_FALSE(completion.IsSet());
    VirtualTime::AdvanceTo(240);
    completion.Wait();
    EXPECT_TRUE(second.buffer.IsDone());

    // After a gap the run starts again from the clock's reading.
    VirtualTime::AdvanceTo(1000);
    completion.Reset();
    ASSERT_TRUE(WaveOutput::Write(third.buffer));
    ASSERT_TRUE(VirtualTime::WaitForSleeper(1020));
    VirtualTime::AdvanceTo(1020);
    completion.Wait();

    // Nothing queued: the close lets the sink play out, with no drop.
    WaveOutput::Close();
    EXPECT_FALSE(WaveOutput::IsOpen());
    // Close can return before the writer has finished with the sink, so the sink is only inspected
    // after the writer has gone idle.
    WaveOutput::WaitUntilWriterIdle();
    EXPECT_EQ(sink.Taken(), Joined({&first.bytes, &second.bytes, &third.bytes}));
    std::vector<std::string> calls = sink.Calls();
    EXPECT_EQ(std::count(calls.begin(), calls.end(), "open"), 1);
    EXPECT_EQ(std::count(calls.begin(), calls.end(), "drop"), 0);
    EXPECT_EQ(calls.back(), "close");
}

TEST(WaveOutputTest, PacedSinkOnTheRealClockTakesAtLeastTheSoundsTime)
{
    PacedSink sink(WaveMonotonicClock);
    WaveOutput::SetTestSink(&sink);
    PlatformEvent completion;
    ASSERT_TRUE(WaveOutput::Open(&completion));
    TestBuffer sound(1600, 7);
    uint32_t start = PlatformTickCount();
    ASSERT_TRUE(WaveOutput::Write(sound.buffer));
    completion.Wait();
    // 1600 bytes make ten blocks of 20 ms each, so even on the real clock the completion cannot
    // come in under 200 ms.
    EXPECT_GE(PlatformTickCount() - start, 200u);
    EXPECT_TRUE(sound.buffer.IsDone());
    WaveOutput::Close();
    WaveOutput::WaitUntilWriterIdle();
}

TEST(WaveOutputTest, WriteResetAndCloseReturnWhileTheSinkIsBlocked)
{
    BlockingSink sink;
    WaveOutput::SetTestSink(&sink);
    PlatformEvent completion;
    ASSERT_TRUE(WaveOutput::Open(&completion));
    // a is 480 bytes, three blocks. The writer is held inside its first block, so a stays queued
    // and occupies one of the two slots.
    TestBuffer a(480, 1), b(160, 2), c(160, 3), d(160, 4);
    ASSERT_TRUE(WaveOutput::Write(a.buffer));
    ASSERT_TRUE(sink.WaitUntilInside());

    EXPECT_TRUE(ReturnsAtOnce([&] {
        EXPECT_TRUE(WaveOutput::Write(b.buffer));
        // Two are queued, the one being played among them.
        EXPECT_FALSE(WaveOutput::Write(c.buffer));
        EXPECT_TRUE(c.buffer.IsDone());
        EXPECT_FALSE(a.buffer.IsDone());
        EXPECT_FALSE(completion.IsSet());
        // Reset finishes a and b and signals the completion right away, without waiting for the
        // writer blocked in the sink.
        WaveOutput::Reset();
        EXPECT_TRUE(a.buffer.IsDone());
        EXPECT_TRUE(b.buffer.IsDone());
        EXPECT_TRUE(completion.IsSet());
        completion.Reset();
        // The slots are free at once, though the writer is still inside the sink.
        EXPECT_TRUE(WaveOutput::Write(d.buffer));
        EXPECT_FALSE(d.buffer.IsDone());
        WaveOutput::Close();
        EXPECT_TRUE(d.buffer.IsDone());
        EXPECT_TRUE(completion.IsSet());
        EXPECT_FALSE(WaveOutput::IsOpen());
    }));

    // The held play returns only now. The writer then finds the queue cleared and the output
    // closed, so it drops the sink and closes it.
    sink.Release();
    WaveOutput::WaitUntilWriterIdle();
    // Only the block that had gone out was played; the sink dropped its queue and closed.
    EXPECT_EQ(sink.Calls(), (std::vector<std::string>{"open", "play 160", "drop", "close"}));
}

TEST(WaveOutputTest, WriteRefusesWhatCannotBePlayedAndFinishesAnEmptyBuffer)
{
    RecordingSink sink(VirtualClock);
    WaveOutput::SetTestSink(&sink);
    PlatformEvent completion;
    TestBuffer early(160, 0), tooLong(WaveBufferLimit + 1, 0), empty(0, 0), noData(160, 0);
    noData.buffer.data = nullptr;

    // A write made while the output is closed is refused but still marks the buffer done.
    EXPECT_FALSE(WaveOutput::Write(early.buffer)) << "closed";
    EXPECT_TRUE(early.buffer.IsDone());
    ASSERT_TRUE(WaveOutput::Open(&completion));
    // An over-long buffer and a buffer with no data are both refused once the output is open, and
    // both are marked done.
    for (TestBuffer* refused : {&tooLong, &noData}) {
        EXPECT_FALSE(WaveOutput::Write(refused->buffer));
        EXPECT_TRUE(refused->buffer.IsDone());
    }
    // An empty buffer is done through the writer, so its completion comes as any other's.
    ASSERT_TRUE(WaveOutput::Write(empty.buffer));
    completion.Wait();
    EXPECT_TRUE(empty.buffer.IsDone());
    EXPECT_TRUE(sink.Taken().empty());

    WaveOutput::Close();
    WaveOutput::WaitUntilWriterIdle();
    // An empty buffer never reaches Play. With nothing ever queued, Close does not drop the sink
    // either.
    EXPECT_EQ(sink.Calls(), (std::vector<std::string>{"open", "close"}));
}

TEST(WaveOutputTest, WavFileHoldsWhatWasPlayedWithItsSizesFixedAtEveryClose)
{
    std::filesystem::path path = TempPath("wave-output-test");
    {
        WavFileSink sink(path.string(), VirtualClock);
        WaveOutput::SetTestSink(&sink);
        PlatformEvent completion;
        TestBuffer whole(320, 10), cut(800, 50);

        ASSERT_TRUE(WaveOutput::Open(&completion));
        ASSERT_TRUE(WaveOutput::Write(whole.buffer));
        // 320 bytes are two blocks, with deadlines 20 and 40.
        ASSERT_TRUE(VirtualTime::WaitForSleeper(20));
        VirtualTime::AdvanceTo(20);
        ASSERT_TRUE(VirtualTime::WaitForSleeper(40));
        VirtualTime::AdvanceTo(40);
        completion.Wait();
        WaveOutput::Close();
        WaveOutput::WaitUntilWriterIdle();
        std::vector<uint8_t> file = ReadFile(path);
        ExpectWavHeader(file, 320);
        EXPECT_EQ(std::vector<uint8_t>(file.begin() + 44, file.end()), whole.bytes);

        // The next sound is appended; a reset in its second block keeps the two blocks that had
        // gone out.
        ASSERT_TRUE(WaveOutput::Open(&completion));
        // The clock is moved after the Open and before the Write, so the deadlines of this run
        // count from 1000.
        VirtualTime::AdvanceTo(1000);
        ASSERT_TRUE(WaveOutput::Write(cut.buffer));
        ASSERT_TRUE(VirtualTime::WaitForSleeper(1020));
        VirtualTime::AdvanceTo(1020);
        ASSERT_TRUE(VirtualTime::WaitForSleeper(1040));
        // The reset comes while the writer sleeps after the second block. Both blocks taken so
        // far, 320 of cut's 800 bytes, stay in the file, and advancing the clock to 1040 lets the
        // writer out to close.
        WaveOutput::Reset();
        VirtualTime::AdvanceTo(1040);
        WaveOutput::Close();
        WaveOutput::WaitUntilWriterIdle();
        file = ReadFile(path);
        // The second close rewrites the header for all the data in the file: 320 from the first
        // run plus 320 appended, 640 in total.
        ExpectWavHeader(file, 640);
        std::vector<uint8_t> played(cut.bytes.begin(), cut.bytes.begin() + 320);
        EXPECT_EQ(std::vector<uint8_t>(file.begin() + 44, file.end()), Joined({&whole.bytes, &played}));
    }
    std::filesystem::remove(path);
}

// Many buffers of numbered blocks, with resets among them, through a sink that never waits: the
// sink sees buffers in the order they were queued, each buffer's blocks from the first on without
// a gap and with their own bytes, and every buffer no reset cut whole.
TEST(WaveOutputTest, ResetsAmongWritesKeepOrderAndContent)
{
    // Each block carries its buffer id in two bytes, then its block index, then bytes (id + block
    // + i) & 0xff. Any mismatch counts as corrupt. A new id has to be larger than the last and
    // start at block 0, and a repeated id has to move on by exactly one block.
    struct CheckingSink : WaveSink {
        void Play(const uint8_t* bytes, int length) override
        {
            int id = bytes[0] | bytes[1] << 8;
            int block = bytes[2];
            for (int i = 3; i < length; ++i) {
                if (bytes[i] != static_cast<uint8_t>(id + block + i)) ++corrupt;
            }
            if (id != lastId) {
                if (id < lastId || block != 0) ++outOfOrder;
            } else if (block != lastBlock + 1) {
                ++outOfOrder;
            }
            lastId = id;
            lastBlock = block;
            // This keeps how many blocks of the buffer have arrived so far, so a whole buffer ends
            // with blocksOf(id).
            blocks[static_cast<std::size_t>(id)] = block + 1;
        }
        int lastId = -1;
        int lastBlock = -1;
        int corrupt = 0;
        int outOfOrder = 0;
        std::vector<int> blocks = std::vector<int>(5000, 0);
    };
    auto blocksOf = [](int id) { return 1 + id % 3; };
    // Odd ids end 40 bytes short, so their last block is partial. For example id 5 has 5 % 3 + 1 =
    // 3 blocks and is 40 bytes short of three full ones.
    auto lengthOf = [&](int id) { return WaveBlockBytes * blocksOf(id) - (id % 2) * 40; };

    CheckingSink sink;
    WaveOutput::SetTestSink(&sink);
    PlatformEvent completion;
    ASSERT_TRUE(WaveOutput::Open(&completion));
    std::vector<uint8_t> data[2] = {std::vector<uint8_t>(WaveBlockBytes * 3), std::vector<uint8_t>(WaveBlockBytes * 3)};
    WaveBuffer buffers[2];
    int idOf[2] = {-1, -1};
    std::vector<bool> cut(5000, false);
    int nextId = 1;
    // A buffer still not done when a reset comes may have been played only in part, so it is left
    // out of the wholeness check.
    auto markCut = [&] {
        for (int i = 0; i < 2; ++i) {
            if (!buffers[i].IsDone()) cut[static_cast<std::size_t>(idOf[i])] = true;
        }
    };
    // Each round uses at most two ids, and the bound on nextId keeps every id inside the 5000
    // entries of cut and blocks.
    for (int round = 0; round < 2000 && nextId < 4990; ++round) {
        completion.Reset();
        for (int i = 0; i < 2; ++i) {
            // Only a finished buffer may be refilled; the other one may still be queued and must
            // keep its bytes.
            if (!buffers[i].IsDone()) continue;
            int id = nextId++;
            for (int at = 0; at < lengthOf(id); ++at) {
                int block = at / WaveBlockBytes;
                int inBlock = at % WaveBlockBytes;
                data[i][static_cast<std::size_t>(at)] = inBlock == 0   ? static_cast<uint8_t>(id)
                                                        : inBlock == 1 ? static_cast<uint8_t>(id >> 8)
                                                        : inBlock == 2 ? static_cast<uint8_t>(block)
                                                                       : static_cast<uint8_t>(id + block + inBlock);
            }
            buffers[i].data = data[i].data();
            buffers[i].length = lengthOf(id);
            ASSERT_TRUE(WaveOutput::Write(buffers[i])) << "round " << round;
            idOf[i] = id;
        }
        if (round % 3 == 0) {
            markCut();
            WaveOutput::Reset();
        }
        // Each round waits for a completion before refilling, so at least one slot is expected to
        // be free again by the next round.
        completion.Wait();
    }
    markCut();
    WaveOutput::Close();
    WaveOutput::WaitUntilWriterIdle();

    EXPECT_EQ(sink.corrupt, 0);
    EXPECT_EQ(sink.outOfOrder, 0);
    int whole = 0;
    for (int id = 1; id < nextId; ++id) {
        if (cut[static_cast<std::size_t>(id)]) continue;
        EXPECT_EQ(sink.blocks[static_cast<std::size_t>(id)], blocksOf(id)) << "buffer " << id;
        ++whole;
    }
    // There must be at least one uncut buffer, otherwise the per-buffer check would prove nothing.
    EXPECT_GT(whole, 0);
}

// On a machine without a sound card the open fails without a word and the output paces itself.
TEST(WaveOutputTest, ChoosesTheSoundCardOrThePacedSinkQuietly)
{
    // The variable is cleared so that the choice of sink cannot fall on a WAV file.
    unsetenv("T7EMU_WAV");
    std::filesystem::path errors = TempPath("wave-output-stderr");
    // stderr is flushed before each switch of the descriptor, so text already buffered lands where
    // it was written and not in the capture.
    std::fflush(stderr);
    int savedStderr = dup(STDERR_FILENO);
    std::FILE* capture = std::fopen(errors.c_str(), "w");
    ASSERT_NE(capture, nullptr);
    dup2(fileno(capture), STDERR_FILENO);

    PlatformEvent completion;
    ASSERT_TRUE(WaveOutput::Open(&completion));
    TestBuffer sound(160, 0);
    ASSERT_TRUE(WaveOutput::Write(sound.buffer));
    completion.Wait();
    // The kind is read before Close, because after Close it reads None.
    WaveSinkKind kind = WaveOutput::CurrentSinkKind();
    WaveOutput::Close();
    WaveOutput::WaitUntilWriterIdle();

    std::fflush(stderr);
    dup2(savedStderr, STDERR_FILENO);
    close(savedStderr);
    std::fclose(capture);
    EXPECT_TRUE(ReadFile(errors).empty()) << std::string(ReadFile(errors).begin(), ReadFile(errors).end());
    std::filesystem::remove(errors);
    // Where /dev/snd exists the card may still be unusable, so either the sound card or the paced
    // sink is accepted.
    if (std::filesystem::exists("/dev/snd"))
        EXPECT_TRUE(kind == WaveSinkKind::SoundCard || kind == WaveSinkKind::Paced);
    else
        EXPECT_EQ(kind, WaveSinkKind::Paced);
    EXPECT_EQ(WaveOutput::CurrentSinkKind(), WaveSinkKind::None);
}

TEST(WaveOutputTest, T7EmuWavRecordsOnTheRealClockThroughANamedWriter)
{
    std::filesystem::path path = TempPath("wave-output-env");
    // With this variable set, Open picks the WAV file sink on the real clock.
    setenv("T7EMU_WAV", path.c_str(), 1);
    PlatformEvent completion;
    ASSERT_TRUE(WaveOutput::Open(&completion));
    TestBuffer sound(320, 9);
    ASSERT_TRUE(WaveOutput::Write(sound.buffer));
    completion.Wait();
    // The kind is read while the output is still open.
    EXPECT_EQ(WaveOutput::CurrentSinkKind(), WaveSinkKind::WavFile);
    WaveOutput::Close();
    WaveOutput::WaitUntilWriterIdle();
    unsetenv("T7EMU_WAV");

    std::vector<uint8_t> file = ReadFile(path);
    ExpectWavHeader(file, 320);
    EXPECT_EQ(std::vector<uint8_t>(file.begin() + 44, file.end()), sound.bytes);
    std::filesystem::remove(path);

    bool named = false;
    // The writer thread is looked for by the name it shows in /proc, which is how the thread name
    // set by the output becomes visible.
    for (const auto& task : std::filesystem::directory_iterator("/proc/self/task")) {
        std::ifstream comm(task.path() / "comm");
        std::string name;
        std::getline(comm, name);
        named = named || name == "WaveWriter";
    }
    EXPECT_TRUE(named);
}

}  // namespace
