/*
 * Writes the six values as shorts followed by ten zero shorts, and reads back only the six values.
 */
#include "runtime/UnitsRecord.h"

Stream& WriteUnitsRecord(Stream& stream, const UnitsRecord& units)
{
    for (int32_t value : units.values) stream.WriteIntAsShort(value);
    for (int i = 0; i < UnitsRecordPaddingShorts; ++i) stream.WriteShort(0);
    return stream;
}

Stream& ReadUnitsRecord(Stream& stream, UnitsRecord& units)
{
    // Only six shorts are read, so the ten padding shorts stay unread in the stream.
    for (int32_t& value : units.values) stream.ReadShortAsInt(value);
    return stream;
}
