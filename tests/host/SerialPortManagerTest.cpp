// The serial ports against pseudo terminals: the test holds the other side (the master) and a
// device-side descriptor of its own, so the master never reads EIO while the port is closed. The
// test thread is the tick: records wait for their delay until it runs SerialTick. It waits on
// what it counts (bytes at the master, bytes received, the ports settled), never on time.
#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <pwd.h>
#include <source_location>
#include <string>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>
#include <vector>

#include <gtest/gtest.h>

#include "host/SerialPortManager.h"
#include "kernel/KernelLock.h"
#include "kernel/Scheduler.h"
#include "runtime/ArenaHeap.h"
#include "runtime/Crc.h"
#include "tests/HangWatch.h"
#include "tests/kernel/KernelHarness.h"

namespace {

constexpr int Slot = 1;
// The loop-back frame with its CRC-8.
constexpr uint8_t LoopBackFrame[9] = {0xAA, 0x55, 0x04, 0x00, 0x00, 0x00, 0xBA, 0xBE, 0x77};

struct Pty {
    int master = -1;
    int slave = -1;
    std::string path;

    Pty()
    {
        char name[256];
        if (openpty(&master, &slave, name, nullptr, nullptr) == 0) path = name;
    }
    ~Pty()
    {
        if (slave >= 0) close(slave);
        if (master >= 0) close(master);
    }
};

// Reads exactly count bytes, however long they take to come; fewer only when the line fails.
std::vector<uint8_t> ReadBytes(int fd, std::size_t count,
                               const std::source_location& where = std::source_location::current())
{
    const HangWatch watch("bytes from the serial port", where);
    std::vector<uint8_t> bytes;
    while (bytes.size() < count) {
        pollfd readable{fd, POLLIN, 0};
        const int ready = poll(&readable, 1, -1);
        if (ready < 0 && errno == EINTR) continue;
        if (ready != 1) break;
        uint8_t chunk[256];
        const ssize_t got = read(fd, chunk, std::min(sizeof chunk, count - bytes.size()));
        if (got <= 0) break;
        bytes.insert(bytes.end(), chunk, chunk + got);
    }
    return bytes;
}

speed_t LineSpeed(int master)
{
    termios settings{};
    tcgetattr(master, &settings);
    return cfgetospeed(&settings);
}

// What the callback saw; written inside its interrupt, read by the test inside one.
struct Received {
    std::vector<uint8_t> bytes;
    int chunks = 0;
    int largestChunk = 0;
    bool outsideInterrupt = false;
    bool bufferOutsideArena = false;
};
Received received;

void Record(ByteArrayRef buffer, int count, void* context)
{
    if (InterruptNesting != 1 || KernelLockDepth() == 0 || context != &received) received.outsideInterrupt = true;
    if (!InArena(buffer.Get())) received.bufferOutsideArena = true;
    received.bytes.insert(received.bytes.end(), buffer.Get(), buffer.Get() + count);
    ++received.chunks;
    received.largestChunk = std::max(received.largestChunk, count);
}

void Boot() { BootKernel(WaitForever); }

bool OpenOn(const Pty& pty, int32_t baud = 115200)
{
    SerialPortManager::SetDevicePath(Slot, pty.path);
    return SerialPortManager::Open(Slot, baud, Record, &received);
}

bool Settled() { return WaitUntil(SerialPortManager::Settled); }

void Tick() { AsInterrupt(SerialPortManager::SerialTick); }

TEST(SerialPorts, RatesOutsideTheTableAreRefused)
{
    struct Case {
        int32_t baud;
        bool supported;
    };
    for (const Case& c : {Case{0, false}, Case{-9600, false}, Case{49, false}, Case{9601, false},
                          Case{4000001, false}, Case{50, true}, Case{9600, true}, Case{115200, true},
                          Case{4000000, true}})
        EXPECT_EQ(SerialRateSupported(c.baud), c.supported) << c.baud;
}

TEST(SerialPorts, SlotFourASecondOpenAndBadRatesAreRefused)
{
    Boot();
    Pty pty;
    ASSERT_FALSE(pty.path.empty());
    SerialPortManager::SetDevicePath(0, pty.path);
    EXPECT_FALSE(SerialPortManager::Open(4, 115200, Record, nullptr));
    EXPECT_FALSE(SerialPortManager::Open(-1, 115200, Record, nullptr));
    EXPECT_FALSE(SerialPortManager::Open(0, 0, Record, nullptr));
    EXPECT_FALSE(SerialPortManager::Send(4, LoopBackFrame, 9));
    ASSERT_TRUE(OpenOn(pty));
    EXPECT_FALSE(SerialPortManager::Open(Slot, 115200, Record, nullptr));
    EXPECT_EQ(ReadBytes(pty.master, 1), std::vector<uint8_t>{0});
    ASSERT_TRUE(Settled());
    // A rate from the wire that the port does not take changes nothing: rate 0 would hang the
    // line up.
    for (int32_t baud : {0, 12345, -1}) EXPECT_FALSE(SerialPortManager::SetBaud(Slot, baud)) << baud;
    EXPECT_TRUE(SerialPortManager::SetBaud(Slot, 115200)) << "the current rate";
    EXPECT_EQ(SerialPortManager::QueuedRecords(Slot), 0);
    EXPECT_EQ(LineSpeed(pty.master), static_cast<speed_t>(B115200));
}

TEST(SerialPorts, OpenSetsTheLineWritesAZeroAndThenSendsArrive)
{
    Boot();
    Pty pty;
    ASSERT_TRUE(OpenOn(pty));
    EXPECT_EQ(ReadBytes(pty.master, 1), std::vector<uint8_t>{0});
    termios line{};
    ASSERT_EQ(tcgetattr(pty.master, &line), 0);
    EXPECT_EQ(cfgetospeed(&line), static_cast<speed_t>(B115200));
    EXPECT_EQ(line.c_cflag & (CSIZE | PARENB | CSTOPB | CRTSCTS), static_cast<tcflag_t>(CS8));
    EXPECT_NE(line.c_cflag & CLOCAL, 0u);
    EXPECT_EQ(line.c_lflag & (ICANON | ECHO | ISIG), 0u);
    EXPECT_EQ(line.c_iflag & (IXON | IXOFF | ICRNL), 0u);
    EXPECT_EQ(line.c_oflag & OPOST, 0u);
    EXPECT_EQ(line.c_cc[VMIN], 0);
    EXPECT_EQ(line.c_cc[VTIME], 0);

    ASSERT_TRUE(SerialPortManager::Send(Slot, LoopBackFrame, 9));
    EXPECT_EQ(ReadBytes(pty.master, 9), std::vector<uint8_t>(LoopBackFrame, LoopBackFrame + 9));
    EXPECT_FALSE(SerialPortManager::Send(Slot, LoopBackFrame, 0));
    EXPECT_FALSE(SerialPortManager::Send(Slot, nullptr, 9));
    ASSERT_TRUE(Settled());
    EXPECT_EQ(SerialPortManager::QueuedRecords(Slot), 0);
}

TEST(SerialPorts, ABaudChangeSendsSeventeenZerosThenOneAtTheNewRateTwentyMillisecondsLater)
{
    Boot();
    Pty pty;
    ASSERT_TRUE(OpenOn(pty));
    ASSERT_EQ(ReadBytes(pty.master, 1).size(), 1u);
    ASSERT_TRUE(SerialPortManager::SetBaud(Slot, 9600));
    EXPECT_EQ(ReadBytes(pty.master, 17), std::vector<uint8_t>(17, 0));
    ASSERT_TRUE(Settled());
    EXPECT_EQ(LineSpeed(pty.master), static_cast<speed_t>(B115200)) << "the zeros go at the old rate";
    EXPECT_EQ(SerialPortManager::QueuedRecords(Slot), 1);

    Tick();
    ASSERT_TRUE(Settled());
    EXPECT_EQ(SerialPortManager::QueuedRecords(Slot), 1) << "10 ms are not enough";
    EXPECT_EQ(LineSpeed(pty.master), static_cast<speed_t>(B115200));

    Tick();
    // The rate change's own zero, then the record's.
    EXPECT_EQ(ReadBytes(pty.master, 2), std::vector<uint8_t>(2, 0));
    ASSERT_TRUE(WaitUntil([] { return SerialPortManager::Settled() && SerialPortManager::QueuedRecords(Slot) == 0; }));
    EXPECT_EQ(LineSpeed(pty.master), static_cast<speed_t>(B9600));

    // Later sends go at the new rate with no further zero.
    ASSERT_TRUE(SerialPortManager::Send(Slot, LoopBackFrame, 9));
    EXPECT_EQ(ReadBytes(pty.master, 9), std::vector<uint8_t>(LoopBackFrame, LoopBackFrame + 9));
}

TEST(SerialPorts, BehindADelayedRecordTheFortyFirstIsRefused)
{
    Boot();
    Pty pty;
    ASSERT_TRUE(OpenOn(pty));
    ASSERT_EQ(ReadBytes(pty.master, 1).size(), 1u);
    ASSERT_TRUE(SerialPortManager::SetBaud(Slot, 9600));
    ASSERT_EQ(ReadBytes(pty.master, 17).size(), 17u);
    // The new rate's zero waits for ticks that never come.
    ASSERT_TRUE(Settled());
    ASSERT_EQ(SerialPortManager::QueuedRecords(Slot), 1);
    for (int i = 2; i <= SerialQueueLimit; ++i) EXPECT_TRUE(SerialPortManager::Send(Slot, LoopBackFrame, 9)) << i;
    EXPECT_FALSE(SerialPortManager::Send(Slot, LoopBackFrame, 9));
    EXPECT_FALSE(SerialPortManager::SetBaud(Slot, 19200)) << "its two records do not fit";
    EXPECT_EQ(SerialPortManager::QueuedRecords(Slot), SerialQueueLimit);

    // Once the ticks come the queue drains in order.
    Tick();
    Tick();
    EXPECT_EQ(ReadBytes(pty.master, 2 + 39 * 9).size(), 2u + 39 * 9);
    ASSERT_TRUE(WaitUntil([] { return SerialPortManager::Settled() && SerialPortManager::QueuedRecords(Slot) == 0; }));
}

TEST(SerialPorts, ChunksReachTheCallbackInsideAnInterrupt)
{
    Boot();
    Pty pty;
    ASSERT_TRUE(OpenOn(pty));
    ASSERT_EQ(ReadBytes(pty.master, 1).size(), 1u);
    std::vector<uint8_t> sent(3000);
    for (std::size_t i = 0; i < sent.size(); ++i) sent[i] = static_cast<uint8_t>(i * 13 + 1);
    ASSERT_EQ(write(pty.master, sent.data(), sent.size()), static_cast<ssize_t>(sent.size()));
    ASSERT_TRUE(WaitUntil([] { return received.bytes.size() >= 3000; }));
    ASSERT_TRUE(Settled());
    AsInterrupt([&] {
        EXPECT_EQ(received.bytes, sent);
        EXPECT_GE(received.chunks, 3);
        EXPECT_LE(received.largestChunk, SerialChunkBytes);
        EXPECT_FALSE(received.outsideInterrupt);
        EXPECT_FALSE(received.bufferOutsideArena);
    });
}

// The EventGenerator's reopen, on its task: a port that cannot open leaves its slot free before
// Open returns, so the next open never finds it taken, with or without a close before it.
int reopenFailures = -1;

void ReopenDevicesThatCannotOpen()
{
    const std::string paths[] = {"", "/nonexistent/serial", "/dev/null"};
    int failures = 0;
    for (int slot = 0; slot < 3; ++slot) {
        SerialPortManager::SetDevicePath(slot, paths[slot]);
        for (int round = 0; round < 6; ++round) {
            // Every other round opens again at once, without a close.
            if (round % 2 == 1) SerialPortManager::Close(slot);
            if (!SerialPortManager::Open(slot, 115200, Record, &received)) ++failures;
            if (SerialPortManager::Send(slot, LoopBackFrame, 9)) ++failures;
        }
    }
    KernelLock();
    reopenFailures = failures;
    KernelUnlock();
    WaitForever();
}

TEST(SerialPorts, ADeviceThatCannotOpenLeavesItsSlotFreeAtOnce)
{
    BootKernel(ReopenDevicesThatCannotOpen);
    ASSERT_TRUE(WaitUntil([] { return reopenFailures >= 0; }));
    EXPECT_EQ(reopenFailures, 0);
    ASSERT_TRUE(Settled());
    for (int slot = 0; slot < 3; ++slot) EXPECT_EQ(SerialPortManager::QueuedRecords(slot), 0);
}

// Runs the reopen rounds in a child process without root rights (when the test has them): the
// port's exclusive use must end at every close, or the next open is refused while the test
// holds the other side. While the port is open nobody else may open the device.
int ReopenInChild(const Pty& pty)
{
    const pid_t child = fork();
    if (child != 0) {
        int status = 0;
        if (child < 0 || waitpid(child, &status, 0) != child) return -1;
        return WIFEXITED(status) ? WEXITSTATUS(status) : -2;
    }
    if (getuid() == 0) {
        const passwd* nobody = getpwnam("nobody");
        if (nobody == nullptr || chown(pty.path.c_str(), nobody->pw_uid, static_cast<gid_t>(-1)) != 0 ||
            setgid(nobody->pw_gid) != 0 || setuid(nobody->pw_uid) != 0)
            _exit(10);
    }
    Boot();
    SerialPortManager::SetDevicePath(Slot, pty.path);
    for (int round = 0; round < 3; ++round) {
        if (!SerialPortManager::Open(Slot, 115200, Record, &received)) _exit(20 + round);
        if (!SerialPortManager::Send(Slot, LoopBackFrame, 9)) _exit(30 + round);
        const int other = open(pty.path.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK);
        if (other >= 0 || errno != EBUSY) _exit(40 + round);
        SerialPortManager::Close(Slot);
    }
    _exit(0);
}

TEST(SerialPorts, ReopensWhileThePeerHoldsTheLine)
{
    Pty pty;
    ASSERT_FALSE(pty.path.empty());
    // Before this process boots its own kernel: the child starts from one thread.
    EXPECT_EQ(ReopenInChild(pty), 0) << "20+: open refused, 30+: the device did not open, 40+: not exclusive";

    Boot();
    for (int round = 0; round < 3; ++round) {
        ASSERT_TRUE(OpenOn(pty)) << round;
        EXPECT_TRUE(SerialPortManager::Send(Slot, LoopBackFrame, 9)) << round;
        SerialPortManager::Close(Slot);
        EXPECT_FALSE(SerialPortManager::Send(Slot, LoopBackFrame, 9)) << round;
    }
}

TEST(SerialPorts, CloseAllEndsEveryPortAndRefusesLaterOpens)
{
    Boot();
    Pty ptys[SerialSlotCount];
    for (int slot = 0; slot < SerialSlotCount; ++slot) {
        SerialPortManager::SetDevicePath(slot, ptys[slot].path);
        ASSERT_TRUE(SerialPortManager::Open(slot, 115200, Record, &received)) << slot;
        ASSERT_TRUE(SerialPortManager::Send(slot, LoopBackFrame, 9)) << slot;
    }
    SerialPortManager::CloseAll();
    for (int slot = 0; slot < SerialSlotCount; ++slot) EXPECT_FALSE(SerialPortManager::Send(slot, LoopBackFrame, 9));
    EXPECT_FALSE(SerialPortManager::Open(0, 115200, Record, &received));
    EXPECT_TRUE(SerialPortManager::Settled());
}

TEST(SerialPorts, APeerThatHangsUpLeavesThePortQuietAndClosable)
{
    Boot();
    Pty pty;
    ASSERT_TRUE(OpenOn(pty));
    ASSERT_EQ(ReadBytes(pty.master, 1).size(), 1u);
    close(pty.master);
    pty.master = -1;
    ASSERT_TRUE(Settled());
    EXPECT_TRUE(SerialPortManager::Send(Slot, LoopBackFrame, 9));
    ASSERT_TRUE(WaitUntil([] { return SerialPortManager::Settled() && SerialPortManager::QueuedRecords(Slot) == 0; }));
    SerialPortManager::Close(Slot);
    EXPECT_FALSE(SerialPortManager::Send(Slot, LoopBackFrame, 9));
}

// The peer tool on the other end of slot 1: started with its arguments, its first line is the
// device's path; stopped when the case ends.
struct Peer {
    pid_t pid = -1;
    std::string path;

    explicit Peer(const std::vector<std::string>& arguments)
    {
        int out[2];
        if (pipe(out) != 0) return;
        pid = fork();
        if (pid == 0) {
            dup2(out[1], STDOUT_FILENO);
            std::vector<char*> argv{const_cast<char*>(T7_SERIAL_PEER_TOOL)};
            for (const std::string& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
            argv.push_back(nullptr);
            execv(argv[0], argv.data());
            _exit(127);
        }
        close(out[1]);
        char c = 0;
        while (read(out[0], &c, 1) == 1 && c != '\n') path += c;
        close(out[0]);
    }
    ~Peer()
    {
        if (pid <= 0) return;
        kill(pid, SIGTERM);
        waitpid(pid, nullptr, 0);
    }
};

TEST(SerialPorts, ThePeerToolPlaysUploadsAWrongProductAndTheLoopBackPlug)
{
    Boot();
    struct Case {
        std::vector<std::string> arguments;
        std::size_t bytes;
        uint8_t productType;
        bool crcGood;
    };
    const Case cases[] = {
        {{"upload", "1000"}, 9 + 1002, 2, true},
        {{"upload", "1000", "--bad-crc"}, 9 + 1002, 2, false},
        {{"wrong-product"}, 9, 1, false},
        {{"echo"}, 9, 0, false},
    };
    for (const Case& c : cases) {
        const std::string name = c.arguments[0] + (c.arguments.size() > 2 ? " " + c.arguments[2] : "");
        AsInterrupt([] { received = Received{}; });
        Peer peer(c.arguments);
        ASSERT_FALSE(peer.path.empty()) << name;
        SerialPortManager::SetDevicePath(Slot, peer.path);
        ASSERT_TRUE(SerialPortManager::Open(Slot, 115200, Record, &received)) << name;
        if (c.arguments[0] == "echo") {
            ASSERT_TRUE(SerialPortManager::Send(Slot, LoopBackFrame, 9));
        }
        ASSERT_TRUE(WaitUntil([&] { return received.bytes.size() >= c.bytes; })) << name;
        std::vector<uint8_t> bytes;
        AsInterrupt([&] { bytes = received.bytes; });
        SerialPortManager::Close(Slot);
        ASSERT_EQ(bytes.size(), c.bytes) << name;
        if (c.arguments[0] == "echo") {
            EXPECT_EQ(bytes, std::vector<uint8_t>(LoopBackFrame, LoopBackFrame + 9));
            continue;
        }
        EXPECT_EQ(bytes[0], 0xAA) << name;
        EXPECT_EQ(bytes[1], 0x55) << name;
        EXPECT_EQ(bytes[2], 2) << name;
        EXPECT_EQ(bytes[3] << 16 | bytes[4] << 8 | bytes[5], 1000) << name;
        EXPECT_EQ(bytes[6], c.productType) << name;
        EXPECT_EQ(bytes[7], 0x37) << name;
        EXPECT_EQ(Crc8(bytes.data(), 8), bytes[8]) << name;
        if (c.bytes == 9) continue;
        const uint8_t* block = bytes.data() + 9;
        const uint16_t stored = static_cast<uint16_t>(block[1000] << 8 | block[1001]);
        EXPECT_EQ(Crc16(block, 1000) == stored, c.crcGood) << name;
    }
}

}  // namespace
