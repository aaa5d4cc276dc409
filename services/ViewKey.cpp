/*
 * Writes and reads a ViewKey as three ints in field order (type, middle, id), returning the stream
 * for chaining.
 */
#include "services/ViewKey.h"

Stream& WriteViewKey(Stream& stream, const ViewKey& key)
{
    return stream.WriteInt(key.type).WriteInt(key.middle).WriteInt(key.id);
}

Stream& ReadViewKey(Stream& stream, ViewKey& key)
{
    return stream.ReadInt(key.type).ReadInt(key.middle).ReadInt(key.id);
}
