// ByteBlock: a length and a counted byte buffer of its own.
//
// Every copy and every assignment allocates a fresh buffer, so two blocks never share bytes.
// When the heap has no room for the bytes the block is left empty (length 0). Element access does
// not check the index.
#pragma once

#include <cstdint>

#include "runtime/CountedBlock.h"

class ByteBlock : public ArenaObject {
public:
    ByteBlock() = default;
    // Copies length bytes from bytes; with bytes null the block holds length zero bytes.
    ByteBlock(const uint8_t* bytes, int length);
    ByteBlock(const ByteBlock& other);
    ByteBlock& operator=(const ByteBlock& other);

    uint8_t& operator[](int index) { return bytes_.Get()[index]; }
    const uint8_t& operator[](int index) const { return bytes_.Get()[index]; }
    int Length() const { return length_; }
    uint8_t* Data() { return bytes_.Get(); }
    const uint8_t* Data() const { return bytes_.Get(); }

    // Equal lengths and equal bytes.
    bool operator==(const ByteBlock& other) const;

private:
    int length_ = 0;
    ByteArrayRef bytes_;
};
