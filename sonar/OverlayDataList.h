// OverlayDataList: which sensor values a chart or flasher view draws over its picture, in which
// order and how large, and its stored form (DataStorage record 84, one record per overlay slot).
//
// The items live in one counted heap array. Copying a list shares that array; Append makes a new
// array one item longer and leaves the old one to the copies that still hold it, while RemoveAt
// and writing through At change the array in place, so every copy sharing it sees the change.
// A failed allocation leaves the list as it was.
//
// The stored form is outside input (the settings file): an int32 count, then per item an int16
// size and an int16 field. A count outside 1..99 reads as an empty list; otherwise exactly count
// items are read, and a record shorter than that leaves the stream at its end, which the loader
// takes as an unreadable record. Field and size are not checked here: the painter and the
// screen skip an item whose field is outside 0..5 or whose size is outside 0..2, and keep its
// bytes. Task only; takes no lock but the heap's.
#pragma once

#include <cstdint>

#include "runtime/CountedBlock.h"
#include "runtime/Stream.h"

constexpr int OverlayDataRecordKey = 84;

// The rows of the field table.
enum OverlayField : int32_t {
    OverlayFieldDepth = 0,
    OverlayFieldWaterSpeed = 1,
    OverlayFieldWaterTemperature = 2,
    OverlayFieldTemperature2 = 3,
    OverlayFieldWaterDistance = 4,
    OverlayFieldVoltage = 5,
    OverlayFieldCount = 6,
};

enum OverlaySize : int32_t {
    OverlaySizeSmall = 0,
    OverlaySizeMedium = 1,
    OverlaySizeLarge = 2,
    OverlaySizeCount = 3,
};

// A stored count at or above this reads as an empty list.
constexpr int32_t OverlayDataCountLimit = 100;

struct OverlayDataItem {
    int32_t field = OverlayFieldDepth;
    int32_t size = OverlaySizeSmall;

    // Whether the painter and the screen can show the item: field 0..5 and size 0..2.
    bool Drawable() const
    {
        return field >= 0 && field < OverlayFieldCount && size >= 0 && size < OverlaySizeCount;
    }
    bool operator==(const OverlayDataItem&) const = default;
};

class OverlayDataList {
public:
    OverlayDataList() = default;

    int32_t Count() const { return count_; }
    // Item index; index must lie in 0..Count() - 1.
    OverlayDataItem& At(int index) const { return *items_.At(index); }
    // False (the list unchanged) when the heap has no room.
    bool Append(const OverlayDataItem& item);
    // Moves the later items down one place; nothing for an index outside the list.
    void RemoveAt(int index);
    // No items; the array is released.
    void Clear();

private:
    CountedRef<OverlayDataItem, DestroyBuffer> items_;
    int32_t count_ = 0;
};

// Record 84's byte form.
Stream& WriteOverlayDataList(Stream& stream, const OverlayDataList& list);
// Reads over list: an empty list for a count outside 1..99 (or when the heap has no room for
// the items), else the count items.
Stream& ReadOverlayDataList(Stream& stream, OverlayDataList& list);
