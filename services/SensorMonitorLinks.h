// What the sensor monitor reaches in the layers above services: the sonar engine (its listeners,
// chart images, range record, feature flags and depth range table), the graphics server's display
// width and the alert queue, plus the host clock the distance is integrated on.
//
// The sonar side fills its part (SonarFillSensorMonitorLinks, sonar/SensorMonitorSonarLink.h);
// the program entry adds the display and the alert queue and installs the whole once before the
// tasks run (host/EventGeneratorWiring.cpp); a test installs recorders instead. An empty pointer
// leaves its step out: no listener, chart or range change, no alert, a display width of 0.
#pragma once

#include <cstdint>

#include "kernel/MailboxAddress.h"
#include "platform/PlatformClock.h"
#include "runtime/CountedObject.h"
#include "runtime/Point.h"

class SharedHandle;

// What the monitor reads of the sonar range record (key 7); depths in feet.
struct SensorMonitorRange {
    float rangeStart = 0.0f;
    float rangeEnd = 0.0f;
    bool autoRange = false;
};

struct SensorMonitorLinks {
    // A new client of the Sonar server for caller, or empty.
    CountedObject* (*makeSonarClient)(const MailboxAddress& caller) = nullptr;
    // Adds (removes) the depth, temperature, speed, samples (all 1280) and sensitivity listeners
    // with listener id 0 and address.
    void (*addListeners)(const MailboxAddress& address) = nullptr;
    void (*removeListeners)(const MailboxAddress& address) = nullptr;
    // The second-frequency selector of the stored feature flags.
    bool (*secondFrequencySelected)() = nullptr;
    // Registers a chart image; 0 when registered (the engine's result codes otherwise).
    int (*registerChart)(Point size, int16_t zoomLevel, int16_t windowRow, bool base, bool skip,
                         const MailboxAddress& owner, SharedHandle& out) = nullptr;
    void (*addChartListener)(int16_t id, const SharedHandle& image, const MailboxAddress& address) = nullptr;
    // Reads the range record; writes it back with this start and end, its other values as stored
    // (which applies it).
    void (*getRange)(SensorMonitorRange& out) = nullptr;
    void (*setRange)(float rangeStart, float rangeEnd) = nullptr;
    // The depth range table: 0.4 x range <= depth <= 0.95 x range, and the range of unit row
    // unit to show depth in, both in the depth unit.
    bool (*isDepthInRange)(float range, float depth) = nullptr;
    float (*selectDepthRange)(float range, float depth, int unit) = nullptr;
    // The display's width in pixels.
    int16_t (*displayWidth)() = nullptr;
    // The alert queue: raise and remove by AlertId.
    void (*raiseAlert)(int32_t alertId) = nullptr;
    void (*removeAlert)(int32_t alertId) = nullptr;
    // Host milliseconds, wrapping as a 32-bit number.
    uint32_t (*now)() = PlatformTickCount;
};

// Not locked: before the tasks start (or, in a test, while none runs).
void SetSensorMonitorLinks(const SensorMonitorLinks& links);
