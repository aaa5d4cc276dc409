/*
 * Frees chart images and removes one from the engine once its last handle goes.
 */
#include "sonar/ChartImage.h"

#include "sonar/SonarEngine.h"

void DestroyChartImage(void* p) { DestroyCounted<ChartImage>(p); }

void ChartImage::OnLastHandle() { SonarEngine::RemoveChart(this); }
