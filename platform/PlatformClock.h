// The host's monotonic millisecond clock.
#pragma once

#include <cstdint>

// Milliseconds since an arbitrary start, wrapping as a 32-bit number.
uint32_t PlatformTickCount();
