// Byte streams of the serial link for the upload receiver's tests, fuzz driver and benchmark:
// frames with their CRC-8, baud blocks with their CRC-16, upload blocks, and a port that accepts
// the usual rates and remembers the one it is set to.
#pragma once

#include <cstdint>
#include <vector>

#include "runtime/Crc.h"
#include "services/UploadReceiver.h"

using Bytes = std::vector<uint8_t>;

inline Bytes operator+(Bytes a, const Bytes& b)
{
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

inline Bytes Frame(uint8_t type, int32_t value, uint8_t b6 = 0, uint8_t b7 = 0)
{
    Bytes f = {0xAA, 0x55, type, uint8_t(value >> 16), uint8_t(value >> 8), uint8_t(value), b6, b7};
    f.push_back(Crc8(f.data(), 8));
    return f;
}

inline Bytes Header(int32_t length, uint8_t type = UploadProductType, uint8_t code = UploadProductCode)
{
    return Frame(2, length, type, code);
}

inline Bytes LoopBack() { return Frame(4, 0, 0xBA, 0xBE); }

// A baud change frame and its block for rate; a bad CRC-16 when good is clear.
inline Bytes BaudChange(int32_t rate, bool good = true)
{
    Bytes block = {uint8_t(rate >> 16), uint8_t(rate >> 8), uint8_t(rate)};
    const uint16_t crc = static_cast<uint16_t>(Crc16(block.data(), 3) ^ (good ? 0 : 1));
    return Frame(5, 3) + block + Bytes{uint8_t(crc >> 8), uint8_t(crc)};
}

// n bytes of a counting pattern from first.
inline Bytes Pattern(int n, uint8_t first = 1)
{
    Bytes b(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i) b[static_cast<size_t>(i)] = static_cast<uint8_t>(first + i * 7);
    return b;
}

// The image with its CRC-16, high byte first, as the block after a header carries it.
inline Bytes WithCrc(const Bytes& image, bool good = true)
{
    const uint16_t crc = static_cast<uint16_t>(Crc16(image.data(), static_cast<unsigned>(image.size())) ^ (good ? 0 : 1));
    return image + Bytes{uint8_t(crc >> 8), uint8_t(crc)};
}

// Serial port 1 as far as the receiver sees it: it takes the standard rates only.
struct FakePort {
    static constexpr int32_t StartRate = 9600;
    static inline int32_t rate = StartRate;
    static bool SetRate(int32_t baud)
    {
        for (int32_t accepted : {1200, 2400, 4800, 9600, 19200, 38400, 57600, 115200}) {
            if (baud != accepted) continue;
            rate = baud;
            return true;
        }
        return false;
    }
};

// A chunk in a buffer of exactly its size, outside the arena (not counted), as the receiver takes
// it.
inline void TakeChunk(UploadReceiver& receiver, const uint8_t* bytes, size_t n)
{
    std::vector<uint8_t> exact(bytes, bytes + n);
    UploadReceiverTake(receiver, exact.data(), static_cast<int32_t>(n), FakePort::SetRate);
}
