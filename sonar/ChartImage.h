// A chart image: a bitmap the engine scrolls by one column per charted ping and a chart pane
// copies to the display, reached through a SharedHandle.
//
// The bitmap is a ring of columns: the write column receives the next charted column, so the
// newest column lies just before it. A base image takes the coloured ping itself, fitted to its
// height; a zoom image shows a window of its base image (its parent) with every 2^shift-th row,
// where the shift is the parent's zoom level less its own, and is a ring of rows as well: bitmap
// row (vertical origin + j) shows window row j, so moving the window copies only the rows that
// come into view. A zoom bitmap is 43 columns wider and 25 rows taller than its pane asked for,
// the margin in which fish symbols that overhang the window are drawn.
//
// Every field is guarded by the engine mutex. The last handle's release removes the image from
// the engine, which takes that mutex: it is never released on an interrupt path.
#pragma once

#include <cstdint>

#include "graphics/Bitmap.h"
#include "graphics/Surface.h"
#include "kernel/MailboxAddress.h"
#include "runtime/CountedBlock.h"
#include "runtime/SharedObject.h"
#include "services/SharedHandle.h"
#include "sonar/FishSymbolsDrawn.h"

class ChartImage;
void DestroyChartImage(void* p);
using ChartImageRef = CountedRef<ChartImage, DestroyChartImage>;

// The margin of a zoom bitmap beyond the size its pane asked for.
constexpr int16_t ChartZoomExtraColumns = 43;
constexpr int16_t ChartZoomExtraRows = 25;

class ChartImage : public SharedObject {
public:
    ~ChartImage() override = default;
    // Takes the engine mutex; task only.
    void OnLastHandle() override;

    // The parent's zoom level less this image's: each row covers 2^Shift() parent rows.
    int Shift() const { return parent ? parent->zoomLevel - zoomLevel : 0; }

    MailboxAddress owner;
    int16_t bitmapWidth = 0;
    int16_t bitmapHeight = 0;
    int16_t viewWidth = 0;
    int16_t viewHeight = 0;
    int16_t writeColumn = 0;
    int16_t verticalOrigin = 0;
    int16_t windowRow = 0;
    ChartImageRef parent;
    // The canvas of the bitmap, and the Surface the engine draws on it through.
    SharedHandle surface;
    Surface drawing;
    // The next column, one value a row, drawn at the write column: a base image's coloured ping,
    // a zoom image's window rows of its parent's (empty where it could not be made).
    BitmapRef column;
    int16_t zoomLevel = 0;
    float feetPerRow = 0.0f;
    int16_t channel = 0;
    bool base = true;
    // What a zoom bitmap holds of the fish symbols; cleared by whatever draws over more of it
    // than the scroll's one column.
    FishSymbolsDrawn fishDrawn;
};
