/*
 * Keeps the installed serial calls in one file-local table and forwards each call to it, answering
 * false when that call is unset.
 */
#include "services/SerialLinks.h"

namespace {

SerialLinks links;

}  // namespace

void SetSerialLinks(const SerialLinks& newLinks) { links = newLinks; }

bool SerialSetRate(int slot, int32_t baud) { return links.setRate != nullptr && links.setRate(slot, baud); }

bool SerialSend(int slot, const uint8_t* data, int length)
{
    return links.send != nullptr && links.send(slot, data, length);
}
