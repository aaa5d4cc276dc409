#include "services/EventGeneratorServer.h"

void EventGeneratorServer::PostTick() {}
