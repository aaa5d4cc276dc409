// Plain additive checksums, as the flash image uses for its banks.
//
// ByteSum adds the bytes as unsigned values, WordSum the unsigned 16-bit words of a byte count
// (an odd last byte is left out); both wrap around at 32 bits and are 0 for counts too small to
// hold a value.
#pragma once

#include <cstdint>

int32_t ByteSum(const uint8_t* bytes, int length);
int32_t WordSum(const uint16_t* words, int byteCount);
