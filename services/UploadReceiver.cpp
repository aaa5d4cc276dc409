/*
 * Parses the serial byte stream for the upload link. Each chunk is first fed byte by byte through
 * a nine-byte sliding window that is checked for frames. Once a header for this product is
 * pending, the rest of the chunk is copied into the upload block up to its expected length. A baud
 * change frame switches the scanner to gathering a five-byte rate block before frames resume. All
 * state changes happen under the kernel lock in UploadReceiverTake.
 */
#include "services/UploadReceiver.h"

#include <algorithm>
#include <cstring>

#include "kernel/KernelLock.h"
#include "runtime/Crc.h"

namespace {

constexpr uint8_t FrameStart0 = 0xAA;
constexpr uint8_t FrameStart1 = 0x55;
constexpr uint8_t FrameHeader = 2;
constexpr uint8_t FrameLoopBack = 4;
constexpr uint8_t FrameBaudChange = 5;
constexpr int32_t BaudChangeValue = 3;
constexpr uint8_t LoopBackMark0 = 0xBA;
constexpr uint8_t LoopBackMark1 = 0xBE;

// Big-endian 24 bits; e.g. bytes 01 02 03 give 0x010203.
int32_t Value24(const uint8_t* bytes) { return bytes[0] << 16 | bytes[1] << 8 | bytes[2]; }

void TakeBaudByte(UploadReceiver& r, uint8_t byte, UploadRateHook setRate)
{
    // at counts 0 to 4 as baudBytesExpected counts down from 5.
    const int at = UploadBaudBlockLength - r.baudBytesExpected;
    r.baudWindow[at] = byte;
    if (--r.baudBytesExpected > 0) return;
    r.baudChangeActive = 0;
    const uint16_t sent = static_cast<uint16_t>(r.baudWindow[3] << 8 | r.baudWindow[4]);
    // The rate is set only when the CRC-16 of its three bytes matches the two bytes after them.
    if (Crc16(r.baudWindow, 3) == sent && setRate != nullptr) setRate(Value24(r.baudWindow));
}

void TakeHeader(UploadReceiver& r, int32_t value)
{
    r.productType = r.window[6];
    r.productCode = r.window[7];
    if (r.productType == UploadProductType && r.productCode == UploadProductCode) {
        r.wrongProduct = 0;
        // The two extra bytes are the trailing CRC-16; e.g. a length of 100 expects 102 bytes.
        r.expectedLength = value + 2;
        // May be refused (a length beyond what the arena has left): the block is then counted only.
        r.block = NewBuffer<uint8_t>(r.expectedLength);
        r.lastBlock = UploadBlockNone;
    } else {
        r.expectedLength = 0;
        r.wrongProduct = 1;
    }
    // Any header restarts the count and clears the block flags, whichever product it names.
    r.bytesReceived = 0;
    r.uploadHandled = 0;
    r.blockComplete = 0;
    r.headerReceived = 1;
}

// The window holds a whole frame: act on it.
void TakeFrame(UploadReceiver& r)
{
    const uint8_t* w = r.window;
    const int32_t value = Value24(w + 3);
    switch (w[2]) {
    case FrameBaudChange:
        // Every baud change frame overwrites expectedLength; only value 3 starts the rate block.
        r.expectedLength = value;
        if (value == BaudChangeValue) {
            r.baudChangeActive = 1;
            r.baudBytesExpected = UploadBaudBlockLength;
        }
        break;
    case FrameHeader:
        TakeHeader(r, value);
        break;
    case FrameLoopBack:
        if (value == 0 && w[6] == LoopBackMark0 && w[7] == LoopBackMark1) r.loopBackSeen = 1;
        break;
    default:
        break;
    }
}

// Step 1: frames, one byte at a time, until a header is pending; returns the bytes used.
int32_t ScanFrames(UploadReceiver& r, const uint8_t* bytes, int32_t count, UploadRateHook setRate)
{
    int32_t used = 0;
    // Stops once a header is pending, leaving the rest of the chunk for the block.
    while (used < count && !r.headerReceived) {
        const uint8_t byte = bytes[used++];
        if (r.baudChangeActive) {
            TakeBaudByte(r, byte, setRate);
            continue;
        }
        // Shifting left and appending keeps the last nine bytes in the window.
        std::memmove(r.window, r.window + 1, UploadFrameLength - 1);
        r.window[UploadFrameLength - 1] = byte;
        if (r.window[0] == FrameStart0 && r.window[1] == FrameStart1 &&
            Crc8(r.window, UploadFrameLength - 1) == r.window[UploadFrameLength - 1])
            TakeFrame(r);
    }
    return used;
}

// Step 2: the rest of the chunk to the block, up to its expected length.
void AppendToBlock(UploadReceiver& r, const uint8_t* bytes, int32_t count)
{
    // room is never negative; after a wrong-product header it is 0, so the first append completes
    // the block.
    const int32_t room = std::max(r.expectedLength - r.bytesReceived, 0);
    const int32_t taken = std::min(count, room);
    // Bytes are counted even when no buffer could be allocated.
    if (r.block && taken > 0) std::memcpy(r.block.Get() + r.bytesReceived, bytes, static_cast<size_t>(taken));
    r.bytesReceived += taken;
    // The block completes when this chunk reaches its end; bytes beyond it are dropped.
    if (count >= room) {
        r.blockComplete = 1;
        r.bytesReceived = r.expectedLength;
    }
}

}  // namespace

void UploadReceiverTake(UploadReceiver& receiver, uint8_t* buffer, int32_t count, UploadRateHook setRate)
{
    ByteArrayRef chunk;
    // Adopting the reference releases the chunk when this function returns.
    chunk.Adopt(buffer);
    // A null buffer or a negative count is treated as an empty chunk.
    if (buffer == nullptr || count < 0) count = 0;
    KernelLock();
    const int32_t used = ScanFrames(receiver, buffer, count, setRate);
    if (receiver.headerReceived && !receiver.blockComplete) AppendToBlock(receiver, buffer + used, count - used);
    KernelUnlock();
}
