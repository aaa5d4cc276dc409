// The setup screens' rows of the pane factory. The sonar application cannot name the screens
// built on it, so the host hands it this table at start (SonarApplicationInstallFactoryRows) and
// the factory looks here before its own table.
#pragma once

#include <span>

#include "sonar/SonarApplication.h"

// Every screen of this library, one row a ViewKey range. Constant data; any thread.
std::span<const FactoryRow> ScreenFactoryRows();
