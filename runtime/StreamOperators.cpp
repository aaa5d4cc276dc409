/*
 * Each composite form writes or reads its fields one after another through the Stream's own calls,
 * so a short read stops changing fields where the data ends. The byte-block reader checks the
 * stored length against the stream before it allocates, and it swaps in the new block only after
 * filling it.
 */
#include "runtime/StreamOperators.h"

Stream& WritePoint(Stream& stream, const Point& point) { return stream.WriteShort(point.x).WriteShort(point.y); }

Stream& ReadPoint(Stream& stream, Point& point) { return stream.ReadShort(point.x).ReadShort(point.y); }

Stream& WriteIntPair(Stream& stream, const int32_t (&pair)[2]) { return stream.WriteInt(pair[0]).WriteInt(pair[1]); }

Stream& ReadIntPair(Stream& stream, int32_t (&pair)[2]) { return stream.ReadInt(pair[0]).ReadInt(pair[1]); }

Stream& WriteFloatPair(Stream& stream, const float (&pair)[2])
{
    return stream.WriteFloat(pair[0]).WriteFloat(pair[1]);
}

Stream& ReadFloatPair(Stream& stream, float (&pair)[2]) { return stream.ReadFloat(pair[0]).ReadFloat(pair[1]); }

Stream& WriteShortQuad(Stream& stream, const int16_t (&quad)[4])
{
    for (int16_t value : quad) stream.WriteShort(value);
    return stream;
}

Stream& ReadShortQuad(Stream& stream, int16_t (&quad)[4])
{
    for (int16_t& value : quad) stream.ReadShort(value);
    return stream;
}

Stream& WriteIntQuad(Stream& stream, const int32_t (&quad)[4])
{
    for (int32_t value : quad) stream.WriteInt(value);
    return stream;
}

Stream& ReadIntQuad(Stream& stream, int32_t (&quad)[4])
{
    for (int32_t& value : quad) stream.ReadInt(value);
    return stream;
}

Stream& WriteIntPairAsShorts(Stream& stream, const int32_t (&pair)[2])
{
    return stream.WriteIntAsShort(pair[0]).WriteIntAsShort(pair[1]);
}

Stream& ReadIntPairAsShorts(Stream& stream, int32_t (&pair)[2])
{
    return stream.ReadShortAsInt(pair[0]).ReadShortAsInt(pair[1]);
}

Stream& WriteByteBlock(Stream& stream, const ByteBlock& block)
{
    // The length goes first, so an empty block is just an int 0 with no bytes after it.
    stream.WriteInt(block.Length());
    for (int i = 0; i < block.Length(); ++i) stream.WriteByte(block[i]);
    return stream;
}

Stream& ReadByteBlock(Stream& stream, ByteBlock& block)
{
    // The -1 start matters: a read past the end leaves the target untouched, so the length stays
    // negative and the check below refuses it.
    int32_t length = -1;
    stream.ReadInt(length);
    if (length < 0) return stream;
    // Refill may run here. A length larger than the stream can supply returns before anything is
    // allocated.
    if (!stream.EnsureReadable(length)) return stream;
    ByteBlock read(nullptr, length);
    // If the new block did not get exactly length bytes, the caller's block stays as it was.
    if (read.Length() != length) return stream;
    stream.ReadBytes(read.Data(), length);
    // The caller's block changes only here, after all length bytes have been copied.
    block = read;
    return stream;
}
