/*
 * Posts a raise-event message for the event; a null message posts nothing.
 */
#include "services/EventGeneratorClient.h"

#include "services/EventGeneratorMessages.h"

void EventGeneratorClient::RaiseEvent(int32_t event)
{
    MessageRef message = new EventGeneratorRaiseEventMessage(event);
    if (!message) return;
    Post(message);
}
