#include "services/UnitsSettings.h"

#include "runtime/RecordStream.h"
#include "runtime/StreamOperators.h"
#include "services/DataStorage.h"

namespace {

struct UnitsRange {
    int index;
    int32_t highest;
};

// The values a screen edits, with the highest choice it offers; the lowest is always 0.
constexpr UnitsRange EditedUnits[] = {{UnitsSpeedDistance, 2}, {UnitsTemperature, 1}, {UnitsDepth, 2}};

// Reads record key with read; true when the record is there and holds every value read.
template <class Reader>
bool ReadStored(int key, Reader read)
{
    RecordStream stream;
    if (DataStorageReadRecord(key, 0, stream) != DataStorageDone) return false;
    read(stream);
    return !stream.EndOfData();
}

}  // namespace

bool LoadUnitsRecord(const MailboxAddress& caller, UnitsRecord& out)
{
    DataStorageClient storage(caller);
    const UnitsRecord defaults;
    UnitsRecord units;
    const bool read = ReadStored(UnitsRecordKey, [&units](Stream& stream) { ReadUnitsRecord(stream, units); });
    if (!read) {
        units = defaults;
        SaveUnitsRecord(caller, units);
    }
    for (const UnitsRange& range : EditedUnits) {
        int32_t& value = units.values[range.index];
        if (value < 0 || value > range.highest) value = defaults.values[range.index];
    }
    out = units;
    return read;
}

int SaveUnitsRecord(const MailboxAddress& caller, const UnitsRecord& units)
{
    DataStorageClient storage(caller);
    RecordStream stream;
    WriteUnitsRecord(stream, units);
    return DataStorageWriteRecord(UnitsRecordKey, 0, stream);
}

bool LoadOverlayShortPair(const MailboxAddress& caller, int32_t (&out)[2])
{
    DataStorageClient storage(caller);
    int32_t pair[2] = {OverlayShortPairDefaults[0], OverlayShortPairDefaults[1]};
    const bool read = ReadStored(OverlayShortPairKey, [&pair](Stream& stream) { ReadIntPairAsShorts(stream, pair); });
    if (!read) {
        pair[0] = OverlayShortPairDefaults[0];
        pair[1] = OverlayShortPairDefaults[1];
        SaveOverlayShortPair(caller, pair);
    }
    out[0] = pair[0];
    out[1] = pair[1];
    return read;
}

int SaveOverlayShortPair(const MailboxAddress& caller, const int32_t (&pair)[2])
{
    DataStorageClient storage(caller);
    RecordStream stream;
    WriteIntPairAsShorts(stream, pair);
    return DataStorageWriteRecord(OverlayShortPairKey, 0, stream);
}
