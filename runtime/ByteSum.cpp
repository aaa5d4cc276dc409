/*
 * Both sums add in unsigned 32-bit arithmetic, so overflow wraps without undefined behaviour
 * before the cast to signed.
 */
#include "runtime/ByteSum.h"

int32_t ByteSum(const uint8_t* bytes, int length)
{
    uint32_t sum = 0;
    for (int i = 0; i < length; ++i) sum += bytes[i];
    return static_cast<int32_t>(sum);
}

int32_t WordSum(const uint16_t* words, int byteCount)
{
    uint32_t sum = 0;
    for (int i = 0; i < byteCount / 2; ++i) sum += words[i];
    return static_cast<int32_t>(sum);
}
