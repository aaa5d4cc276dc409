// The captions and help of the two chart bar check boxes, "Zoom Bar" and "Zone Alarm Bar", which
// the Sonar Features and the Chart Data Shown screens both offer for the same two flags of the
// chart's overlay options.
#pragma once

#include "runtime/TextGroup.h"

extern const TextGroup ZoomBarCaption;
extern const TextGroup ZoomBarHelp;
extern const TextGroup ZoneAlarmBarCaption;
extern const TextGroup ZoneAlarmBarHelp;
