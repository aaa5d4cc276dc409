// The engine's side of the chart images: registration, drawing, window moves, the per-ping scroll
// and the removal of an image whose last handle went.
//
// Registration refuses every image until the echo-processing issue makes their bitmaps, so the
// array stays empty and the scroll, the drawing and the window moves have nothing to work on. The
// array, the feet per row that a range change gives each image and the removal of an image with
// the chart listeners that point at it are in place already.
#include <cmath>

#include "services/SharedHandle.h"
#include "sonar/SonarEngine.h"
#include "sonar/SonarEngineState.h"

int SonarEngine::RegisterChart(Point, int16_t, int16_t, bool, bool, const MailboxAddress&, SharedHandle& out)
{
    MutexGuard guard(State().mutex);
    out.Release();
    return 1;
}

int SonarEngine::DrawChart(Surface&, Point, Point, Point, int16_t, const SharedHandle&)
{
    MutexGuard guard(State().mutex);
    return 0;
}

int SonarEngine::MoveChartWindow(const SharedHandle&, int16_t)
{
    MutexGuard guard(State().mutex);
    return 1;
}

void SonarEngine::ScrollChartImages(int16_t, int16_t) {}

void SonarEngine::RescaleChartImages(bool, float)
{
    SonarEngineState& s = State();
    const float span = s.range.rangeEnd - s.range.rangeStart;
    for (int i = 0; i < s.imageCount; ++i) {
        ChartImage& image = *s.images[i];
        if (image.base && image.bitmapHeight > 0) image.feetPerRow = span / image.bitmapHeight;
    }
    for (int i = 0; i < s.imageCount; ++i) {
        ChartImage& image = *s.images[i];
        if (image.base || !image.parent) continue;
        const int shift = image.parent->zoomLevel - image.zoomLevel;
        image.feetPerRow = std::ldexp(1.0f, shift) * image.parent->feetPerRow;
    }
}

void SonarEngine::RemoveChart(ChartImage* image)
{
    SonarEngineState& s = State();
    MutexGuard guard(s.mutex);
    // Held until the end, so that the image outlives the listener entries that refer to it.
    ChartImageRef hold(image);
    for (int i = 0; i < s.imageCount; ++i) {
        if (s.images[i].Get() != image) continue;
        s.images[i] = s.images[s.imageCount - 1].Get();
        s.images[s.imageCount - 1].Release();
        --s.imageCount;
        break;
    }
    for (int16_t i = 0; i < s.chartListeners.Count(); ++i) {
        auto* link = static_cast<const ListenerChartLink*>(s.chartListeners.At(i).context.Get());
        if (link != nullptr && link->image.Get() == image) s.chartListeners.RemoveAt(i);
    }
}
