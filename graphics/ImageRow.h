// ImageEntry and ImageRow: the images the graphics resource server keeps, one row of them serving
// a canvas as its icon set.
//
// An entry holds the packed 4-bit image it is drawn from and, for images stored from colour
// numbers, the source bitmap it is rendered from again when the colour scheme changes. A row has
// entryCount columns and aliasCount aliases: icon id 10000 + k names the column alias k gives.
// Rows are changed only by the resource server under the graphics pixel mutex; drawing copies the
// entry it needs under that mutex and draws from the copy.
#pragma once

#include <cstdint>

#include "graphics/Bitmap.h"
#include "graphics/PixelBuffer.h"
#include "runtime/CountedBlock.h"
#include "runtime/Point.h"

// Icon ids from here up are aliases.
constexpr int IconAliasBase = 10000;

struct ImageEntry : ArenaObject {
    PixelBufferRef packed;
    BitmapRef source;
    Point hotSpot;
    int16_t byteSum = 0;
};

using ImageEntryArrayRef = CountedRef<ImageEntry, DestroyCounted<ImageEntry>>;

struct ImageRow {
    int16_t entryCount = 0;
    ImageEntryArrayRef entries;
    int16_t aliasCount = 0;
    IntArrayRef aliases;

    // The column icon id names, or -1 when it names none: a column outside 0..entryCount - 1,
    // an alias index not below aliasCount, or an alias that gives no valid column.
    int ColumnOf(int id) const;
    // The entry of a column that ColumnOf accepted.
    const ImageEntry& Entry(int column) const { return *entries.At(column); }
};
