/*
 * Returns the EventGenerator singleton's published chart slot, read while holding its mutex.
 */
#include "screens/ActiveChartSlot.h"

#include "kernel/Mutex.h"
#include "services/EventGeneratorServer.h"

int16_t ActiveChartSlot()
{
    EventGeneratorServer& generator = EventGeneratorServer::Instance();
    MutexGuard guard(generator.mutex);
    return generator.chartSlot;
}
