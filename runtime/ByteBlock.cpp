/*
 * Allocates and fills each block's buffer in the one constructor that copy construction and
 * assignment both go through; comparison checks lengths before bytes.
 */
#include "runtime/ByteBlock.h"

#include <cstring>

ByteBlock::ByteBlock(const uint8_t* bytes, int length)
{
    if (length <= 0) return;
    bytes_ = NewBuffer<uint8_t>(length);
    // The length is set only after the buffer exists, so a failed allocation leaves a consistent
    // empty block.
    if (!bytes_) return;
    length_ = length;
    if (bytes != nullptr) {
        std::memcpy(bytes_.Get(), bytes, static_cast<size_t>(length));
    } else {
        std::memset(bytes_.Get(), 0, static_cast<size_t>(length));
    }
}

ByteBlock::ByteBlock(const ByteBlock& other) : ByteBlock(other.Data(), other.Length()) {}

ByteBlock& ByteBlock::operator=(const ByteBlock& other)
{
    // Built before the old bytes go, so that assigning a block to itself keeps its bytes.
    ByteBlock copy(other);
    bytes_ = copy.bytes_;
    length_ = copy.length_;
    return *this;
}

bool ByteBlock::operator==(const ByteBlock& other) const
{
    if (length_ != other.length_) return false;
    // Empty blocks compare equal without calling memcmp, whose pointers may then be null.
    return length_ == 0 || std::memcmp(Data(), other.Data(), static_cast<size_t>(length_)) == 0;
}
