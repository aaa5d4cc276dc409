/*
 * Maps a pane's place (mode, group and, in two groups, view id) to an overlay slot number. It also
 * holds each slot's default item list and loads or stores a slot's list as a stored record. A load
 * starts from the default and, when the record cannot be read, rewrites the default so later loads
 * find it.
 */
#include "sonar/OverlayDataSlots.h"

#include "services/StoredRecord.h"

namespace {

// The view that has a slot of its own in groups 3 and 4 of mode 4.
constexpr int32_t OwnSlotViewId = 3002;

struct SlotRow {
    int mode;
    int group;
    int slot;
};

constexpr SlotRow SlotTable[] = {
    {3, 0, 6}, {3, 1, 7}, {3, 2, 8}, {3, 3, 9}, {3, 5, 12}, {4, 1, 1}, {4, 2, 2},
};

struct DefaultList {
    int slot;
    OverlayDataItem items[2];
    int count;
};

constexpr OverlayDataItem LargeDepth{OverlayFieldDepth, OverlaySizeLarge};
constexpr OverlayDataItem MediumDepth{OverlayFieldDepth, OverlaySizeMedium};
constexpr OverlayDataItem SmallTemperature{OverlayFieldWaterTemperature, OverlaySizeSmall};

constexpr DefaultList DefaultLists[] = {
    {6, {LargeDepth, SmallTemperature}, 2},  {7, {LargeDepth, SmallTemperature}, 2},
    {8, {LargeDepth, SmallTemperature}, 2},  {10, {MediumDepth, SmallTemperature}, 2},
    {11, {MediumDepth, SmallTemperature}, 2}, {12, {SmallTemperature, {}}, 1},
};

}  // namespace

int GetOverlayDataSlot(int mode, int group, const ViewKey& key)
{
    if (mode == 5) return 11;
    // Mode 4 groups 3 and 4 split by view: the one view gets slots 3 and 5, all others 4 and 10.
    if (mode == 4 && group == 3) return key.id == OwnSlotViewId ? 3 : 4;
    if (mode == 4 && group == 4) return key.id == OwnSlotViewId ? 5 : 10;
    // The first matching row wins; mode 3 group 4 has no row and gets 0.
    for (const SlotRow& row : SlotTable) {
        if (row.mode == mode && row.group == group) return row.slot;
    }
    return 0;
}

void GetDefaultOverlayDataList(int slot, OverlayDataList& out)
{
    out.Clear();
    // Slots without a row, such as 3 or 9, leave out empty; count limits slot 12 to its one item.
    for (const DefaultList& list : DefaultLists) {
        if (list.slot != slot) continue;
        for (int i = 0; i < list.count; ++i) out.Append(list.items[i]);
    }
}

void LoadOverlayDataList(const MailboxAddress& owner, int slot, OverlayDataList& out)
{
    DataStorageClient storage(owner);
    OverlayDataList list;
    GetDefaultOverlayDataList(slot, list);
    // The default is built again on failure because the failed read may have left the list partly
    // overwritten.
    if (!LoadRecord(OverlayDataRecordKey, slot, list, ReadOverlayDataList)) {
        GetDefaultOverlayDataList(slot, list);
        SaveOverlayDataList(owner, slot, list);
    }
    // out is written only once, with the final list.
    out = list;
}

int SaveOverlayDataList(const MailboxAddress& owner, int slot, const OverlayDataList& list)
{
    DataStorageClient storage(owner);
    return StoreRecord(OverlayDataRecordKey, slot, list, WriteOverlayDataList);
}
