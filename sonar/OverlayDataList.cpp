/*
 * Grows, shrinks and serialises the list's counted item array.
 */
#include "sonar/OverlayDataList.h"

bool OverlayDataList::Append(const OverlayDataItem& item)
{
    // A list of 3 items gets a new array of 4, copies items 0 to 2 and puts the new item at 3. A
    // failed allocation returns before items_ or count_ change.
    OverlayDataItem* grown = NewBuffer<OverlayDataItem>(count_ + 1);
    if (grown == nullptr) return false;
    for (int i = 0; i < count_; ++i) grown[i] = At(i);
    grown[count_] = item;
    items_ = grown;
    ++count_;
    return true;
}

void OverlayDataList::RemoveAt(int index)
{
    if (index < 0 || index >= count_) return;
    // The array keeps its length, so the slot after the new last item still holds an old copy.
    for (int i = index + 1; i < count_; ++i) At(i - 1) = At(i);
    --count_;
}

void OverlayDataList::Clear()
{
    items_.Release();
    count_ = 0;
}

Stream& WriteOverlayDataList(Stream& stream, const OverlayDataList& list)
{
    stream.WriteInt(list.Count());
    // The size is written before the field, which is the order the reader at 662 expects.
    for (int i = 0; i < list.Count(); ++i) stream.WriteIntAsShort(list.At(i).size).WriteIntAsShort(list.At(i).field);
    return stream;
}

Stream& ReadOverlayDataList(Stream& stream, OverlayDataList& list)
{
    int32_t count = 0;
    stream.ReadInt(count);
    // Clearing first means a rejected count also leaves the list empty.
    list.Clear();
    if (count <= 0 || count >= OverlayDataCountLimit) return stream;
    for (int i = 0; i < count; ++i) {
        OverlayDataItem item;
        stream.ReadShortAsInt(item.size).ReadShortAsInt(item.field);
        // On a failed allocation the remaining items stay unread, so the stream is left partway
        // through the record.
        if (!list.Append(item)) {
            list.Clear();
            return stream;
        }
    }
    return stream;
}
