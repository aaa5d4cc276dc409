// The other end of the device's serial link on a pseudo terminal: makes a pair, prints the
// device side's path on stdout and, once the device has written its first byte (every open
// writes a zero) and, for an upload or a header, then kept the line quiet for a second, plays
// one peer:
//   SerialPeerTool upload <length> [--bad-crc]  an upload header for this product, then the
//                                               block of length bytes and its CRC-16 (spoilt
//                                               with --bad-crc)
//   SerialPeerTool wrong-product                an upload header of product type 1, code 0x37
//   SerialPeerTool echo                         the loop-back plug: everything comes back
// The quiet second is there because the device closes and opens the port again, clearing what it
// has received, after each of its servers reports ready at start: an upload sent on the first
// zero would be wiped by the next open. Then it holds the line, reading what comes, until it is
// stopped. It keeps a device-side descriptor of its own open, so the device may close and open
// its port again without the line hanging up. The README shows how to point the emulator's COM2
// at it.
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <string>
#include <termios.h>
#include <unistd.h>
#include <vector>

#include "runtime/Crc.h"

namespace {

constexpr uint8_t ThisProductType = 2;
constexpr uint8_t ThisProductCode = 0x37;
constexpr uint8_t UploadHeaderType = 2;
// How long the device's line stays quiet before the peer takes it as opened for good.
constexpr int QuietMs = 1000;

std::vector<uint8_t> UploadHeader(uint32_t length, uint8_t productType, uint8_t productCode)
{
    std::vector<uint8_t> frame{0xAA,
                               0x55,
                               UploadHeaderType,
                               static_cast<uint8_t>(length >> 16),
                               static_cast<uint8_t>(length >> 8),
                               static_cast<uint8_t>(length),
                               productType,
                               productCode};
    frame.push_back(Crc8(frame.data(), 8));
    return frame;
}

// length bytes of a fixed pattern, then their CRC-16 high byte first.
std::vector<uint8_t> UploadBlock(uint32_t length, bool badCrc)
{
    std::vector<uint8_t> block(length);
    for (uint32_t i = 0; i < length; ++i) block[i] = static_cast<uint8_t>(i * 7 + 3);
    uint16_t crc = Crc16(block.data(), length);
    if (badCrc) crc ^= 1;
    block.push_back(static_cast<uint8_t>(crc >> 8));
    block.push_back(static_cast<uint8_t>(crc));
    return block;
}

bool WriteAll(int fd, const std::vector<uint8_t>& bytes)
{
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t count = write(fd, bytes.data() + done, bytes.size() - done);
        if (count < 0 && errno == EINTR) continue;
        if (count <= 0) return false;
        done += static_cast<std::size_t>(count);
    }
    return true;
}

int Usage()
{
    std::fprintf(stderr, "usage: SerialPeerTool upload <length> [--bad-crc] | wrong-product | echo\n");
    return 2;
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc < 2) return Usage();
    const std::string mode = argv[1];
    uint32_t length = 0;
    bool badCrc = false;
    if (mode == "upload") {
        if (argc < 3) return Usage();
        char* end = nullptr;
        const unsigned long value = std::strtoul(argv[2], &end, 10);
        if (*end != '\0' || value > 0xFFFFFF) return Usage();
        length = static_cast<uint32_t>(value);
        if (argc > 4 || (argc == 4 && std::string(argv[3]) != "--bad-crc")) return Usage();
        badCrc = argc == 4;
    } else if (mode != "wrong-product" && mode != "echo") {
        return Usage();
    }

    int master = -1;
    int slave = -1;
    char path[256];
    termios raw{};
    cfmakeraw(&raw);
    if (openpty(&master, &slave, path, &raw, nullptr) != 0) {
        std::perror("SerialPeerTool: openpty");
        return 1;
    }
    std::printf("%s\n", path);
    std::fflush(stdout);

    uint8_t first = 0;
    ssize_t count;
    while ((count = read(master, &first, 1)) < 0 && errno == EINTR) {
    }
    if (count != 1) return 1;
    std::vector<uint8_t> chunk(4096);
    // The loop-back plug answers from the first byte on, as a plug would.
    while (mode != "echo") {
        pollfd line{master, POLLIN, 0};
        const int ready = poll(&line, 1, QuietMs);
        if (ready < 0 && errno == EINTR) continue;
        if (ready <= 0) break;
        if (read(master, chunk.data(), chunk.size()) <= 0 && errno != EINTR && errno != EAGAIN) return 1;
    }

    if (mode == "upload") {
        if (!WriteAll(master, UploadHeader(length, ThisProductType, ThisProductCode))) return 1;
        if (!WriteAll(master, UploadBlock(length, badCrc))) return 1;
    } else if (mode == "wrong-product") {
        if (!WriteAll(master, UploadHeader(1000, 1, ThisProductCode))) return 1;
    }
    for (;;) {
        count = read(master, chunk.data(), chunk.size());
        if (count < 0 && errno == EINTR) continue;
        if (count <= 0) break;
        if (mode == "echo" && !WriteAll(master, std::vector<uint8_t>(chunk.begin(), chunk.begin() + count))) break;
    }
    close(slave);
    close(master);
    return 0;
}
