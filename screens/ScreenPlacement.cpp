/*
 * Copies the factory's parameters, replacing position, size and centre flag with the form's own.
 */
#include "screens/ScreenPlacement.h"

ScreenCreateParams PlacedScreenParams(const ScreenCreateParams& params, Point size, uint8_t centre)
{
    ScreenCreateParams placed = params;
    placed.position = Point(0, 0);
    placed.size = size;
    placed.centre = centre;
    return placed;
}
