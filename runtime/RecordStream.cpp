/*
 * Supplies the Stream hooks for a record held in memory. Flush grows the record buffer through
 * SetLength, first to 256 bytes, then to 4096. Refill never adds data. Load copies a stored record
 * into the record buffer and attaches it for reading.
 */
#include "runtime/RecordStream.h"

#include <cstring>

bool RecordStream::SetLength(int n)
{
    // A buffer already as large as n is kept untouched.
    if (Limit() >= n) return true;
    uint8_t* grown = NewBuffer<uint8_t>(n);
    if (grown == nullptr) return false;
    // Carries over the bytes of the current buffer, so a write chain can grow it mid-record.
    if (Limit() > 0) std::memcpy(grown, Data(), static_cast<size_t>(Limit()));
    record_ = grown;
    recordSize_ = n;
    ReplaceBuffer(grown, n);
    return true;
}

bool RecordStream::Load(const uint8_t* bytes, int count)
{
    endOfData_ = 0;
    ClearOverflowed();
    if (count < 0 || (count > 0 && bytes == nullptr)) {
        SetPositions(0, 0);
        return false;
    }
    // Load only ever grows the record buffer. A shorter record reuses it, and its end is set by
    // the length, not by the buffer size.
    if (recordSize_ < count) {
        uint8_t* fresh = NewBuffer<uint8_t>(count);
        if (fresh == nullptr) {
            SetPositions(0, 0);
            return false;
        }
        record_ = fresh;
        recordSize_ = count;
    }
    ReplaceBuffer(record_.Get(), recordSize_);
    if (count > 0) std::memcpy(MutableData(), bytes, static_cast<size_t>(count));
    SetPositions(0, count);
    return true;
}

bool RecordStream::Refill()
{
    endOfData_ = 1;
    return false;
}

bool RecordStream::Flush()
{
    if (recordSize_ >= RecordStreamMaxSize) return false;
    // The first growth, with no record buffer yet, asks for 256 bytes and any later one for 4096.
    // At 4096 it returns false, which makes the Stream move to its scratch buffer.
    return SetLength(record_ ? RecordStreamMaxSize : RecordStreamFirstSize);
}
