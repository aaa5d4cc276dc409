// The chart slot of the sonar chart view that last painted as the active pane: the chart setup
// screens edit that view's ChartOverlayOptions. The chart view publishes its slot in the
// EventGenerator object when it paints as the active pane; before any has, the slot is 0.
#pragma once

#include <cstdint>

// The published slot, read under the EventGenerator's mutex. Task only; may switch tasks; never
// on an interrupt path.
int16_t ActiveChartSlot();
