/*
 * Defines the destroy callback that SonarClientRef uses for heap-held clients.
 */
#include "sonar/SonarClient.h"

void DestroySonarClient(void* p) { DestroyCounted<SonarClient>(p); }
