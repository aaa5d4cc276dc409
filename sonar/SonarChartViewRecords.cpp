/*
 * Encodes the chart view's zoom state and overlay options to streams and back, and loads or saves
 * each record per owner and slot. Each Load first resets its output to the defaults and reads the
 * record over them. When LoadRecord fails, the Load saves whatever the output then holds. A
 * DataStorageClient for the owner stays alive for the whole of each Load or Save.
 */
#include "sonar/SonarChartViewRecords.h"

#include "services/StoredRecord.h"

namespace {

// The two factors are inverses (1 / 0.865625 ≈ 1.1552347), so each Compute function undoes the
// other.
constexpr float RangeEndPerLimit = 1.1552347f;
constexpr float LimitPerRangeEnd = 0.865625f;

}  // namespace

Stream& WriteChartZoomState(Stream& stream, const ChartZoomState& state)
{
    stream.WriteShort(state.zoomLevel).WriteBool(state.cursorShown).WriteShort(state.cursorRow);
    for (int16_t offset : state.rowOffsets) stream.WriteShort(offset);
    return stream;
}

Stream& ReadChartZoomState(Stream& stream, ChartZoomState& state)
{
    // The fields are read in the same order WriteChartZoomState writes them, so the two functions
    // must always change together.
    stream.ReadShort(state.zoomLevel).ReadBool(state.cursorShown).ReadShort(state.cursorRow);
    for (int16_t& offset : state.rowOffsets) stream.ReadShort(offset);
    return stream;
}

Stream& WriteChartOverlayOptions(Stream& stream, const ChartOverlayOptions& options)
{
    uint16_t bits = 0;
    for (int i = 0; i < ChartOverlayFlagCount; ++i) {
        // Flag i sets bit i. The default flags {false, true, false, false, true, false, true,
        // false, false} give bits 2 | 16 | 64 = 82.
        if (options.flags[i]) bits = static_cast<uint16_t>(bits | 1u << i);
    }
    return stream.WriteShort(options.depthSize).WriteUShort(bits);
}

Stream& ReadChartOverlayOptions(Stream& stream, ChartOverlayOptions& options)
{
    uint16_t bits = 0;
    for (int i = 0; i < ChartOverlayFlagCount; ++i) {
        if (options.flags[i]) bits = static_cast<uint16_t>(bits | 1u << i);
    }
    stream.ReadShort(options.depthSize).ReadUShort(bits);
    for (int i = 0; i < ChartOverlayFlagCount; ++i) options.flags[i] = (bits >> i & 1u) != 0;
    return stream;
}

void LoadChartZoomState(const MailboxAddress& owner, int slot, ChartZoomState& out)
{
    DataStorageClient storage(owner);
    out = ChartZoomState();
    if (!LoadRecord(ChartZoomStateKey, slot, out, ReadChartZoomState)) SaveChartZoomState(owner, slot, out);
}

void SaveChartZoomState(const MailboxAddress& owner, int slot, const ChartZoomState& state)
{
    DataStorageClient storage(owner);
    StoreRecord(ChartZoomStateKey, slot, state, WriteChartZoomState);
}

void LoadChartOverlayOptions(const MailboxAddress& owner, int slot, ChartOverlayOptions& out)
{
    DataStorageClient storage(owner);
    out = ChartOverlayOptions();
    if (!LoadRecord(ChartOverlayOptionsKey, slot, out, ReadChartOverlayOptions)) {
        SaveChartOverlayOptions(owner, slot, out);
    }
}

void SaveChartOverlayOptions(const MailboxAddress& owner, int slot, const ChartOverlayOptions& options)
{
    DataStorageClient storage(owner);
    StoreRecord(ChartOverlayOptionsKey, slot, options, WriteChartOverlayOptions);
    DataStorageNotifyChange(ChartOverlayOptionsKey, slot);
}

float ComputeRangeEndFromLimit(float upper, float lower) { return upper + (lower - upper) * RangeEndPerLimit; }

// Example: start 0 and end 100 give 86.5625, and ComputeRangeEndFromLimit(0, 86.5625) returns
// about 100 again.
float ComputeLimitFromRangeEnd(float start, float end) { return start + (end - start) * LimitPerRangeEnd; }
