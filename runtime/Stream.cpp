/*
 * Implements a byte stream over one buffer, kept so that 0 ≤ readPosition_ ≤ length_ ≤ limit_.
 * Every typed write and read goes through WriteBits and ReadBits, which move count bytes
 * little-endian. Subclasses extend the buffer through Flush, when writes run out of room, and
 * through Refill, when reads run out of data. A write that still does not fit continues in a
 * scratch buffer with overflowed_ set. A read that cannot be completed leaves its target
 * untouched.
 */
#include "runtime/Stream.h"

#include <algorithm>
#include <bit>
#include <cstring>

namespace {

constexpr int ScratchBufferSize = 256;

}  // namespace

// A bool is one byte, 0 or 1.
Stream& Stream::WriteBool(bool value) { return WriteBits(value ? 1 : 0, 1); }
Stream& Stream::WriteByte(uint8_t value) { return WriteBits(value, 1); }
Stream& Stream::WriteChar(char value) { return WriteBits(static_cast<uint8_t>(value), 1); }
Stream& Stream::WriteShort(int16_t value) { return WriteBits(static_cast<uint16_t>(value), 2); }
Stream& Stream::WriteUShort(uint16_t value) { return WriteBits(value, 2); }
Stream& Stream::WriteInt(int32_t value) { return WriteBits(static_cast<uint32_t>(value), 4); }
// The same four bytes as WriteInt, so either reader takes it back.
Stream& Stream::WriteLong(int32_t value) { return WriteBits(static_cast<uint32_t>(value), 4); }
Stream& Stream::WriteFloat(float value) { return WriteBits(std::bit_cast<uint32_t>(value), 4); }
Stream& Stream::WriteDouble(double value) { return WriteBits(std::bit_cast<uint64_t>(value), 8); }
// Keeps the low 16 bits. For example, 70000 is written as 4464.
Stream& Stream::WriteIntAsShort(int32_t value) { return WriteBits(static_cast<uint16_t>(value), 2); }

Stream& Stream::ReadBool(bool& value)
{
    uint64_t bits = 0;
    // Any non-zero byte reads as true.
    if (ReadBits(bits, 1)) value = bits != 0;
    return *this;
}

Stream& Stream::ReadByte(uint8_t& value)
{
    uint64_t bits = 0;
    if (ReadBits(bits, 1)) value = static_cast<uint8_t>(bits);
    return *this;
}

Stream& Stream::ReadChar(char& value)
{
    uint64_t bits = 0;
    if (ReadBits(bits, 1)) value = static_cast<char>(static_cast<uint8_t>(bits));
    return *this;
}

Stream& Stream::ReadShort(int16_t& value)
{
    uint64_t bits = 0;
    if (ReadBits(bits, 2)) value = static_cast<int16_t>(static_cast<uint16_t>(bits));
    return *this;
}

Stream& Stream::ReadUShort(uint16_t& value)
{
    uint64_t bits = 0;
    if (ReadBits(bits, 2)) value = static_cast<uint16_t>(bits);
    return *this;
}

Stream& Stream::ReadInt(int32_t& value)
{
    uint64_t bits = 0;
    if (ReadBits(bits, 4)) value = static_cast<int32_t>(static_cast<uint32_t>(bits));
    return *this;
}

Stream& Stream::ReadLong(int32_t& value) { return ReadInt(value); }

Stream& Stream::ReadFloat(float& value)
{
    uint64_t bits = 0;
    if (ReadBits(bits, 4)) value = std::bit_cast<float>(static_cast<uint32_t>(bits));
    return *this;
}

Stream& Stream::ReadDouble(double& value)
{
    uint64_t bits = 0;
    if (ReadBits(bits, 8)) value = std::bit_cast<double>(bits);
    return *this;
}

Stream& Stream::ReadShortAsInt(int32_t& value)
{
    uint64_t bits = 0;
    // Sign-extends. For example, 0xFFFF becomes -1, not 65535.
    if (ReadBits(bits, 2)) value = static_cast<int16_t>(static_cast<uint16_t>(bits));
    return *this;
}

Stream& Stream::ReadBytes(uint8_t* out, int count)
{
    while (count > 0) {
        // Asks for only one byte, so it copies whatever each refill gives. When data runs out, the
        // rest of out is left as it was. A count of 0 or less reads nothing.
        if (!EnsureReadable(1)) break;
        const int chunk = std::min(count, Available());
        std::memcpy(out, buffer_ + readPosition_, static_cast<size_t>(chunk));
        readPosition_ += chunk;
        out += chunk;
        count -= chunk;
    }
    return *this;
}

bool Stream::EnsureReadable(int count)
{
    while (Available() < count) {
        const int before = Available();
        // Stops when Refill fails or adds nothing, so a hook that returns true without data cannot
        // loop forever.
        if (!Refill() || Available() <= before) return false;
    }
    return true;
}

void Stream::AttachBuffer(uint8_t* data, int size)
{
    // Positions are reset only when no buffer was attached. Otherwise they are kept, clamped by
    // ReplaceBuffer to the new size.
    if (buffer_ == nullptr) readPosition_ = length_ = 0;
    ReplaceBuffer(data, size);
}

void Stream::Reset(uint8_t* data, int size)
{
    readPosition_ = length_ = 0;
    overflowed_ = false;
    ReplaceBuffer(data, size);
}

void Stream::ReplaceBuffer(uint8_t* data, int size)
{
    // A null buffer or a negative size gives limit 0, so every write then goes through MakeRoom.
    if (data == nullptr || size < 0) size = 0;
    buffer_ = data;
    limit_ = size;
    SetPositions(readPosition_, length_);
}

void Stream::SetPositions(int readPosition, int length)
{
    // Length is clamped first, then the read position against it. For example, limit 100 with
    // SetPositions(150, 80) gives length 80 and read position 80.
    length_ = std::clamp(length, 0, limit_);
    readPosition_ = std::clamp(readPosition, 0, length_);
}

bool Stream::MakeRoom(int needed)
{
    // Flush is given a chance each time room runs short, and the room is checked again after it,
    // since Flush may have replaced the buffer.
    if (Flush() && buffer_ != nullptr && length_ + needed <= limit_) return true;
    // The record cannot take the value: go on in a scratch buffer so the caller's chain of writes
    // stays harmless, and remember that the stream no longer holds what was written.
    overflowed_ = true;
    // Each overflow allocates a fresh scratch buffer with positions 0, so the bytes written before
    // are not in it.
    ownBuffer_ = NewBuffer<uint8_t>(ScratchBufferSize);
    buffer_ = ownBuffer_.Get();
    limit_ = buffer_ != nullptr ? ScratchBufferSize : 0;
    readPosition_ = length_ = 0;
    // False when the scratch allocation failed and the limit is 0. The write is then dropped.
    return needed <= limit_;
}

Stream& Stream::WriteBits(uint64_t bits, int count)
{
    // The hook is asked only when fewer than count bytes remain.
    if (limit_ - length_ < count && !MakeRoom(count)) return *this;
    // Least significant byte first. For example, 0x1234 as two bytes is 0x34 then 0x12.
    for (int i = 0; i < count; ++i) buffer_[length_ + i] = static_cast<uint8_t>(bits >> (8 * i));
    length_ += count;
    return *this;
}

bool Stream::ReadBits(uint64_t& bits, int count)
{
    // On failure the position does not move, and bits and the caller's target stay as they were.
    if (!EnsureReadable(count)) return false;
    bits = 0;
    for (int i = 0; i < count; ++i) bits |= static_cast<uint64_t>(buffer_[readPosition_ + i]) << (8 * i);
    readPosition_ += count;
    return true;
}
