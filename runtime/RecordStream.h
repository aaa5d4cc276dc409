// RecordStream: the stream over the in-memory copy of one DataStorage record.
//
// The record buffer grows as it is written: 256 bytes at the first write, then 4096, and no
// further, so a record holds at most 4096 bytes. A write that would pass that goes to the
// stream's scratch buffer and sets Overflowed(); the owner must then refuse to store the record,
// whose buffer still holds only the bytes written before. Reading never refills: reaching the end
// sets the end-of-data flag. A RecordStream lives for one load or save, on the stack of the task
// that does it.
#pragma once

#include <cstdint>

#include "runtime/Stream.h"

constexpr int RecordStreamFirstSize = 256;
constexpr int RecordStreamMaxSize = 4096;

class RecordStream : public Stream {
public:
    RecordStream() = default;

    // Grows the current buffer to n bytes when it is smaller: a new record buffer of n bytes takes
    // the current bytes and becomes the current buffer, positions kept. False when the heap has no
    // room (nothing changes).
    bool SetLength(int n);
    // Fills the stream with a stored record for reading: count bytes from bytes, read position 0,
    // end-of-data and overflow cleared. False for a negative count or when the heap has no room
    // (the stream is then empty).
    bool Load(const uint8_t* bytes, int count);

    bool EndOfData() const { return endOfData_ != 0; }
    // The record buffer and its size; after an overflow it still holds what fitted.
    const uint8_t* RecordData() const { return record_.Get(); }
    int RecordSize() const { return recordSize_; }

protected:
    bool Refill() override;
    bool Flush() override;

private:
    ByteArrayRef record_;
    int recordSize_ = 0;
    int endOfData_ = 0;
};
