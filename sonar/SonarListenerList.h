// The engine's listener lists: a subscriber list of two entries per notice kind, keyed by the
// listener's id, with a counted context where the kind needs one.
//
// A third listener of a kind is refused. The lists have no lock: the engine mutex guards them.
#pragma once

#include <cstdint>

#include "kernel/SubscriberList.h"
#include "runtime/CountedObject.h"
#include "sonar/ChartImage.h"

constexpr int16_t SonarListenerCapacity = 2;

class SonarListenerList : public SubscriberList {
public:
    SonarListenerList() : SubscriberList(SonarListenerCapacity) {}
};

// The context of a chart listener: the image whose charted columns it is told about.
class ListenerChartLink : public CountedObject {
public:
    explicit ListenerChartLink(ChartImage* image) : image(image) {}
    ChartImageRef image;
};

// The context of a samples listener: the number of samples it wants, -1 for all of them.
class ListenerWidthFilter : public CountedObject {
public:
    explicit ListenerWidthFilter(int16_t width) : width(width) {}
    int16_t width;
};
