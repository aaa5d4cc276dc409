// The list item's construction and destroy function.
#include "ui/ListItem.h"

ListItem::ListItem(const TextString& caption, uint8_t enabled) : caption(caption), enabled(enabled) {}

void DestroyListItem(void* p) { DestroyCounted<ListItem>(p); }
