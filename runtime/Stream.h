// Typed byte streams: the byte image through which every stored setting is written and read.
//
// One buffer serves both directions: writes append at the length, reads take from the read
// position up to the length. Values are little-endian with no padding and no tags: bool and byte
// 1 byte, short 2, int, long and float 4 (float as its IEEE single bits), double 8; an enumeration
// travels as a short. When a write does not fit, the stream asks its Flush for room; when Flush
// cannot give enough, the stream continues in a 256-byte scratch buffer of its own, whose bytes
// are no longer part of what was written before, and records that in Overflowed() so that the
// owner refuses to keep the result. A read past the end (after Refill has had its chance) leaves
// its target and the read position unchanged. A stream belongs to one task at a time; it takes no
// lock beyond the heap's.
#pragma once

#include <cstdint>
#include <type_traits>

#include "runtime/CountedBlock.h"

class StreamBase : public ArenaObject {
public:
    StreamBase() = default;
    StreamBase(const StreamBase&) = delete;
    StreamBase& operator=(const StreamBase&) = delete;
    virtual ~StreamBase() = default;
};

class Stream : public StreamBase {
public:
    Stream& WriteBool(bool value);
    Stream& WriteByte(uint8_t value);
    Stream& WriteChar(char value);
    Stream& WriteShort(int16_t value);
    Stream& WriteUShort(uint16_t value);
    Stream& WriteInt(int32_t value);
    // A long is 32 bits in the stored form.
    Stream& WriteLong(int32_t value);
    Stream& WriteFloat(float value);
    Stream& WriteDouble(double value);
    // The low 16 bits of value.
    Stream& WriteIntAsShort(int32_t value);
    Stream& WriteEnum(int value) { return WriteIntAsShort(value); }
    template <class E>
        requires std::is_enum_v<E>
    Stream& WriteEnum(E value)
    {
        return WriteIntAsShort(static_cast<int32_t>(value));
    }

    // Any non-zero byte reads as true.
    Stream& ReadBool(bool& value);
    Stream& ReadByte(uint8_t& value);
    Stream& ReadChar(char& value);
    Stream& ReadShort(int16_t& value);
    Stream& ReadUShort(uint16_t& value);
    Stream& ReadInt(int32_t& value);
    Stream& ReadLong(int32_t& value);
    Stream& ReadFloat(float& value);
    Stream& ReadDouble(double& value);
    // A short, sign-extended.
    Stream& ReadShortAsInt(int32_t& value);
    Stream& ReadEnum(int& value) { return ReadShortAsInt(value); }
    template <class E>
        requires std::is_enum_v<E>
    Stream& ReadEnum(E& value)
    {
        int32_t raw = static_cast<int32_t>(value);
        ReadShortAsInt(raw);
        value = static_cast<E>(raw);
        return *this;
    }
    // True when count bytes are readable, after as many Refills as bring more bytes.
    bool EnsureReadable(int count);
    // Copies up to count bytes to out, as many as the stream holds or Refill makes readable.
    Stream& ReadBytes(uint8_t* out, int count);

    // Works over an outside buffer of size bytes. When the stream had no buffer, both positions
    // start at 0; otherwise they are kept, cut back to size where they lie beyond it.
    void AttachBuffer(uint8_t* data, int size);
    // Attaches data and starts over: both positions 0, no overflow recorded.
    void Reset(uint8_t* data, int size);

    int ReadPosition() const { return readPosition_; }
    // The end of the valid data, where the next write goes.
    int Length() const { return length_; }
    // The size of the current buffer.
    int Limit() const { return limit_; }
    // The bytes between the read position and the length.
    int Available() const { return length_ - readPosition_; }
    // The current buffer (null until the stream has one).
    const uint8_t* Data() const { return buffer_; }
    // True once a write did not fit and went to the scratch buffer (or was dropped because not
    // even a scratch buffer could be had): what the stream holds is then not what was written.
    bool Overflowed() const { return overflowed_; }

protected:
    // Makes more bytes readable; false when there are none.
    virtual bool Refill() = 0;
    // Makes room for more bytes to be written; false when it cannot.
    virtual bool Flush() = 0;

    // Continues in data, of size bytes, keeping both positions (cut back to size).
    void ReplaceBuffer(uint8_t* data, int size);
    void SetPositions(int readPosition, int length);
    void ClearOverflowed() { overflowed_ = false; }
    uint8_t* MutableData() { return buffer_; }

private:
    // True when needed more bytes fit at the length afterwards.
    bool MakeRoom(int needed);
    // Stores the low count bytes of bits, least significant first.
    Stream& WriteBits(uint64_t bits, int count);
    // Takes count bytes, least significant first; false (nothing taken) at the end of the data.
    bool ReadBits(uint64_t& bits, int count);

    int readPosition_ = 0;
    int length_ = 0;
    int limit_ = 0;
    uint8_t* buffer_ = nullptr;
    ByteArrayRef ownBuffer_;
    bool overflowed_ = false;
};
