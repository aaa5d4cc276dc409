/*
 * Loads and saves two small settings records through DataStorage. When a record cannot be read,
 * the defaults are taken and stored at once. The file also maps depth and speed unit choices to
 * display factors. Each record access constructs a DataStorageClient for the caller around the
 * call.
 */
#include "services/UnitsSettings.h"

#include "runtime/StreamOperators.h"
#include "services/StoredRecord.h"

namespace {

// One edited units value: its index in the record and the highest choice the screen offers.
struct UnitsRange {
    int index;
    int32_t highest;
};

// The values a screen edits, with the highest choice it offers; the lowest is always 0.
constexpr UnitsRange EditedUnits[] = {{UnitsSpeedDistance, 2}, {UnitsTemperature, 1}, {UnitsDepth, 2}};

}  // namespace

bool LoadUnitsRecord(const MailboxAddress& caller, UnitsRecord& out)
{
    DataStorageClient storage(caller);
    const UnitsRecord defaults;
    UnitsRecord units;
    const bool read = LoadRecord(UnitsRecordKey, 0, units, ReadUnitsRecord);
    // A failed read stores the defaults at once, so later readers find the record.
    if (!read) {
        units = defaults;
        SaveUnitsRecord(caller, units);
    }
    for (const UnitsRange& range : EditedUnits) {
        int32_t& value = units.values[range.index];
        // An out-of-range value falls back to its default; e.g. a stored depth unit of 3 reads as
        // the default. The repaired record is not written back.
        if (value < 0 || value > range.highest) value = defaults.values[range.index];
    }
    out = units;
    // The result reports the read, even when values were repaired.
    return read;
}

int SaveUnitsRecord(const MailboxAddress& caller, const UnitsRecord& units)
{
    DataStorageClient storage(caller);
    return StoreRecord(UnitsRecordKey, 0, units, WriteUnitsRecord);
}

bool LoadOverlayShortPair(const MailboxAddress& caller, int32_t (&out)[2])
{
    DataStorageClient storage(caller);
    int32_t pair[2] = {OverlayShortPairDefaults[0], OverlayShortPairDefaults[1]};
    const bool read = LoadRecord(OverlayShortPairKey, 0, pair, ReadIntPairAsShorts);
    // As with units, a missing record becomes {1, 0} and is stored.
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
    return StoreRecord(OverlayShortPairKey, 0, pair, WriteIntPairAsShorts);
}

double UnitsDepthFactorDouble(int32_t depthUnit)
{
    // Unit 1 divides feet by 6 and unit 2 multiplies by 0.3048; any other value is taken as feet.
    if (depthUnit == 1) return 1.0 / FeetPerFathom;
    if (depthUnit == 2) return MetresPerFoot;
    return 1.0;
}

float UnitsDepthFactor(int32_t depthUnit) { return static_cast<float>(UnitsDepthFactorDouble(depthUnit)); }

double UnitsSpeedFactor(int32_t speedUnit)
{
    // Unit 1 is the base unit; values other than 1 and 2 take the statute factor.
    if (speedUnit == 1) return 1.0;
    if (speedUnit == 2) return 1.85200088832;
    return 1.15078;
}
