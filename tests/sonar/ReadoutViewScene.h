// The world of the readout, depth and blank view tests and pictures: the screen harness with the
// units record stored as a case asks, the sensor monitor's values and alarms, the EventGenerator's
// blink state and supply voltage set by hand, and a view opened on the harness surface.
//
// The depth is given as the sensor monitor keeps it: depth holds the transducer's depth, and the
// monitor's channel 0 depth is depth plus keelOffset, with the keel offset in its calibration too.
#pragma once

#include <cstdint>
#include <string>

#include "runtime/Point.h"
#include "tests/ui/ScreenHarness.h"

struct ReadoutWorld {
    int32_t speedUnit = 0;
    int32_t temperatureUnit = 0;
    int32_t depthUnit = 0;
    // Sensor monitor values: feet, knots, nautical miles, degrees Celsius.
    float depth = 61.5f;
    float keelOffset = 1.5f;
    bool depthValid = true;
    float speed = 5.0f;
    bool moving = true;
    double distance = 2.5;
    float temperatures[3] = {20.0f, 15.5f, -3.2f};
    bool temperaturesValid[3] = {true, true, true};
    float shallowDepth = 10.0f;
    float deepDepth = 100.0f;
    bool shallowRaised = false;
    bool deepRaised = false;
    // The EventGenerator's.
    int32_t supplyVoltage = 1250;  // hundredths of a volt
    bool blink = true;
};

// Stores the units record and sets the sensor monitor and the EventGenerator. On the harness task.
void SetReadoutWorld(const ReadoutWorld& world);
// Only the blink state, under the EventGenerator's mutex.
void SetBlinkState(bool on);

// A View of ViewKey {0, 8, viewId} on the harness surface, opened (ScreenEvent 0: load and
// refresh). On the harness task.
template <class View>
CountedRef<View, DestroyScreen> OpenReadoutView(ScreenHarness& harness, int32_t viewId, Point position, Point size,
                                                int32_t language = 0)
{
    ScreenCreateParams params = harness.Params(ViewKey{ViewTypeView, ViewKeyMiddle, viewId}, position, size);
    params.language = language;
    CountedRef<View, DestroyScreen> view = new View(params);
    view->HandleEvent(ScreenEventOpen);
    return view;
}

// The character byte of each cell of text, whatever its page, to compare with a literal.
std::string Characters(const TextString& text);
