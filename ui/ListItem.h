// ListItem: one entry of a list box, a drop-down list or an option selector, a caption with its
// enabled flag, linked into an ItemList.
//
// An item that is not enabled is drawn greyed but can still be selected. Items live on the heap
// behind ListItemRef; the last release runs DestroyListItem, whose destructor releases prev,
// then next, then the caption (the member order).
#pragma once

#include <cstdint>

#include "runtime/CountedBlock.h"
#include "runtime/TextString.h"

class ListItem;

void DestroyListItem(void* p);
using ListItemRef = CountedRef<ListItem, DestroyListItem>;

class ListItem : public ArenaObject {
public:
    using Ref = ListItemRef;

    ListItem(const TextString& caption, uint8_t enabled);
    ListItem(const ListItem&) = delete;
    ListItem& operator=(const ListItem&) = delete;

    TextString caption;
    uint8_t enabled = 1;
    Ref next;
    Ref prev;
};
