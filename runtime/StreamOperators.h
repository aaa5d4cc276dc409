// Stream forms shared by several records: points, pairs, quadruples and byte blocks.
//
// Each writes its fields in order in the Stream's encodings and returns the stream so that
// writes chain; a read that runs out of data leaves the fields it could not read unchanged. A
// byte block is its int length followed by the bytes; reading one whose length is negative or
// larger than what the stream can supply leaves the block unchanged, so a damaged record cannot
// make the reader allocate what it never holds.
#pragma once

#include <cstdint>

#include "runtime/ByteBlock.h"
#include "runtime/Point.h"
#include "runtime/Stream.h"

// x then y, as two shorts.
Stream& WritePoint(Stream& stream, const Point& point);
Stream& ReadPoint(Stream& stream, Point& point);

Stream& WriteIntPair(Stream& stream, const int32_t (&pair)[2]);
Stream& ReadIntPair(Stream& stream, int32_t (&pair)[2]);
Stream& WriteFloatPair(Stream& stream, const float (&pair)[2]);
Stream& ReadFloatPair(Stream& stream, float (&pair)[2]);
Stream& WriteShortQuad(Stream& stream, const int16_t (&quad)[4]);
Stream& ReadShortQuad(Stream& stream, int16_t (&quad)[4]);
Stream& WriteIntQuad(Stream& stream, const int32_t (&quad)[4]);
Stream& ReadIntQuad(Stream& stream, int32_t (&quad)[4]);

// Two ints stored as their low 16 bits; reading sign-extends.
Stream& WriteIntPairAsShorts(Stream& stream, const int32_t (&pair)[2]);
Stream& ReadIntPairAsShorts(Stream& stream, int32_t (&pair)[2]);

Stream& WriteByteBlock(Stream& stream, const ByteBlock& block);
Stream& ReadByteBlock(Stream& stream, ByteBlock& block);
