// The sonar side of the sensor monitor's links: its listeners, chart images, range record,
// feature flags and the depth range table, through the flat sonar API. The monitor (services/)
// cannot call the engine directly, since the engine is built on services.
#pragma once

struct SensorMonitorLinks;

// Fills the sonar entries of links and leaves the others as they are. Not locked: before the
// tasks start, by whoever installs the links (the host, or a test).
void SonarFillSensorMonitorLinks(SensorMonitorLinks& links);
