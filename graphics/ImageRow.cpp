// ImageRow: icon id resolution. An alias is checked against the entry count as well, since an
// alias the server reserved but never set holds no column.
#include "graphics/ImageRow.h"

int ImageRow::ColumnOf(int id) const
{
    int column = id;
    if (id >= IconAliasBase) {
        int k = id - IconAliasBase;
        if (k >= aliasCount || aliases.Get() == nullptr) return -1;
        column = *aliases.At(k);
    }
    if (column < 0 || column >= entryCount || entries.Get() == nullptr) return -1;
    return column;
}
