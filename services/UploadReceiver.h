// The upload receiver: the bytes that arrive on serial port 1, scanned for the link's 9-byte
// frames, and the upload block that follows a header.
//
// A frame is AA 55, a type byte (2 upload header, 4 loop-back test, 5 baud change), a 24-bit
// value high byte first, two bytes (the product type and code of a header; BA BE for a loop-back
// frame) and the CRC-8 of the eight bytes before it. The last nine bytes are kept as a window
// and tested after every byte, so a frame is found at any offset. A baud change with value 3 is
// followed by five bytes: the rate, high byte first, and the CRC-16 of those three bytes, high
// byte first. A header for this product starts a block of its length + 2 bytes (the last two the
// CRC-16 of the rest); until the EventGenerator's tick has taken the block, every byte is block
// data and no frame is looked for, and bytes beyond the block are dropped.
//
// Outside input and its bounds: the header's length may ask for up to 16 MB, more than the
// arena holds. The block buffer is allocated at that length; when the arena refuses it the block
// is still counted to its end but not stored, and the tick drops it unchecked. Nothing else read
// from the wire is used as a size. A rate from the wire goes to the port, which may refuse it.
//
// Locks: the receiver is written on serial port 1's thread inside its interrupt section (kernel
// lock held, no task running) and read and cleared by tasks under the kernel lock.
#pragma once

#include <cstdint>

#include "runtime/CountedBlock.h"

constexpr int UploadFrameLength = 9;
constexpr int UploadBaudBlockLength = 5;
// The product this receiver takes uploads for.
constexpr uint8_t UploadProductType = 2;
constexpr uint8_t UploadProductCode = 0x37;

// What the tick found of the last block it took.
enum UploadBlockOutcome : uint8_t {
    UploadBlockNone = 0,
    UploadBlockVerified = 1,
    UploadBlockFailed = 2,
    // Counted to its end, but the arena had no room to store it.
    UploadBlockNotStored = 3,
};

// Sets serial port 1 to baud; false when the port refuses the rate. Called on the port's thread
// inside its interrupt section: it may take the kernel lock, never a mutex, never waits.
using UploadRateHook = bool (*)(int32_t baud);

struct UploadReceiver {
    uint8_t window[UploadFrameLength] = {};
    uint8_t loopBackSeen = 0;
    uint8_t headerReceived = 0;
    uint8_t uploadHandled = 0;
    uint8_t blockComplete = 0;
    // The block's length + 2 after a header for this product, 0 after one for another product;
    // a baud change frame stores its value here.
    int32_t expectedLength = 0;
    // Null when the arena had no room for the block.
    ByteArrayRef block;
    int32_t bytesReceived = 0;
    uint8_t wrongProduct = 0;
    uint8_t productType = 0;
    uint8_t productCode = 0;
    uint8_t baudChangeActive = 0;
    int32_t baudBytesExpected = 0;
    uint8_t baudWindow[UploadBaudBlockLength] = {};
    // Set by the tick; a header for this product clears it.
    uint8_t lastBlock = UploadBlockNone;
};

// One received chunk: takes over the reference to buffer (a counted byte buffer of count bytes,
// or bytes outside the arena, which are not counted) and releases it before it returns. Frames
// are scanned while no header is pending, then the rest goes to the block. setRate may be null.
// Kernel lock held (the port's interrupt section) or taken; never switches tasks; interrupt path.
void UploadReceiverTake(UploadReceiver& receiver, uint8_t* buffer, int32_t count, UploadRateHook setRate);
