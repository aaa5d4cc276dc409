/*
 * Defines the role-to-colour table and applies it to a surface: each role is set in table order,
 * then the standard icon set.
 */
#include "windowing/StandardColours.h"

#include "graphics/DrawingConstants.h"

// Entries follow application order, not role or colour order. Any entry missing below the declared
// count would be zero-filled.
const StandardColour StandardColours[StandardColourCount] = {
    {ColourRoleBevelInnerTopLeft, 1},
    {ColourRoleBevelOuterBottomRight, 2},
    {ColourRoleBevelOuterTopLeft, 3},
    {ColourRoleBevelInnerBottomRight, 4},
    {ColourRoleBackground, 6},
    {ColourRoleFillAlternate, 10},
    {ColourRoleText, 9},
    {ColourRoleTextBody, 7},
    {ColourRoleShadowFace, 15},
    {ColourRoleShadow, 16},
    {ColourRoleTextSecond, 13},
    {ColourRoleFillSecond, 14},
    {ColourRoleShadowedText, 17},
    {ColourRoleShadowedTextSecond, 18},
};

void ApplyStandardColours(Surface& surface)
{
    // Each SetColour call takes the graphics resource lock separately, so the roles change one at
    // a time.
    for (const StandardColour& entry : StandardColours) surface.SetColour(entry.role, entry.colour);
    surface.SetIconSet(StandardIconSet);
}
