#include "screens/ScreenFactoryRows.h"

std::span<const FactoryRow> ScreenFactoryRows() { return {}; }
