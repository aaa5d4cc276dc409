/*
 * Forwards the tests' re-apply call to the engine's own start-up step.
 */
#include "tests/sonar/SonarReapply.h"

#include "sonar/SonarStartup.h"

void ReapplyStoredSonarSettings() { SonarReapplyStoredSettings(); }
