// A chart image: a bitmap the engine scrolls by one column per charted ping and a chart pane
// copies to the display, reached through a SharedHandle.
//
// This stand-in holds the image's fields but makes no bitmap and scrolls nothing until the
// echo-processing issue fills it; the engine's registration refuses every image meanwhile. The
// last handle's release removes the image from the engine, which takes the engine mutex: it is
// never released on an interrupt path.
#pragma once

#include <cstdint>

#include "kernel/MailboxAddress.h"
#include "runtime/CountedBlock.h"
#include "runtime/SharedObject.h"

class ChartImage;
void DestroyChartImage(void* p);
using ChartImageRef = CountedRef<ChartImage, DestroyChartImage>;

class ChartImage : public SharedObject {
public:
    ~ChartImage() override = default;
    // Takes the engine mutex; task only.
    void OnLastHandle() override;

    MailboxAddress owner;
    int16_t bitmapWidth = 0;
    int16_t bitmapHeight = 0;
    int16_t viewWidth = 0;
    int16_t viewHeight = 0;
    int16_t writeColumn = 0;
    int16_t verticalOrigin = 0;
    int16_t windowRow = 0;
    ChartImageRef parent;
    int16_t zoomLevel = 0;
    float feetPerRow = 0.0f;
    int16_t channel = 0;
    bool base = true;
};
