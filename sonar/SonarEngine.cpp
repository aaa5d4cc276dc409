#include "sonar/SonarEngine.h"

void SonarEngine::Tick() {}
