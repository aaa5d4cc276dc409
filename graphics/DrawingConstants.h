// Named values of the drawing calls: colour roles, text flags, line styles, box styles, circle and
// triangle modes.
//
// They are plain ints because callers combine text flags with bit-or and pass styles read from
// tables and records; a drawing call treats a value it does not know as described at the call.
#pragma once

// Colour roles of a CanvasState: each holds a 4-bit level.
constexpr int ColourRoleForeground = 0;
constexpr int ColourRoleTextBody = 1;
constexpr int ColourRoleTextOutline = 2;
constexpr int ColourRoleShadowFace = 3;
constexpr int ColourRoleShadow = 4;
constexpr int ColourRoleBackground = 5;
constexpr int ColourRoleBevelOuterBottomRight = 6;
constexpr int ColourRoleBevelInnerTopLeft = 7;
constexpr int ColourRoleBevelInnerBottomRight = 8;
constexpr int ColourRoleBevelOuterTopLeft = 9;
constexpr int ColourRoleText = 10;
constexpr int ColourRoleFillAlternate = 11;
constexpr int ColourRoleTextSecond = 12;
constexpr int ColourRoleFillSecond = 13;
constexpr int ColourRoleShadowedText = 14;
constexpr int ColourRoleShadowedTextSecond = 15;
constexpr int ColourRoleHalo = 16;
constexpr int ColourRoleCount = 17;

// Text flags (bits 0x001 to 0x800 of an int).
constexpr int TextCentreX = 0x001;
constexpr int TextCentreY = 0x002;
constexpr int TextRoleColour = 0x004;
constexpr int TextSecondRole = 0x010;
constexpr int TextShadow = 0x020;
constexpr int TextRightEdge = 0x040;
constexpr int TextBottomEdge = 0x080;
constexpr int TextBaselineAlign = 0x100;
constexpr int TextMiddleAlign = 0x200;
constexpr int TextTwoTone = 0x400;
constexpr int TextAboveDescent = 0x800;

// Line styles: the plotter used at each point of a line.
constexpr int LineStylePlain = 0;
constexpr int LineStyleThick = 1;
constexpr int LineStyleThicker = 2;
constexpr int LineStyleFillRight = 3;
constexpr int LineStyleFillLeft = 4;
constexpr int LineStyleCount = 5;

// Framed-box styles; any other value fills the box in the background role.
constexpr int BoxStyleBackground = 0;
constexpr int BoxStyleFillAlternate = 1;
constexpr int BoxStyleFillSecond = 2;
constexpr int BoxStyleRaised = 3;
constexpr int BoxStyleRaisedFillAlternate = 4;
constexpr int BoxStyleRaisedFillSecond = 5;
constexpr int BoxStyleSunken = 6;
constexpr int BoxStyleSunkenFillAlternate = 7;
constexpr int BoxStyleSunkenFillSecond = 8;
constexpr int BoxStyleSunkenFrame = 9;
constexpr int BoxStyleRaisedFrame = 10;
constexpr int BoxStyleEtched = 11;
constexpr int BoxStylePattern = 12;
constexpr int BoxStyleOutline = 13;
constexpr int BoxStyleRaisedThin = 14;
constexpr int BoxStyleRaisedThinFillAlternate = 15;
constexpr int BoxStyleRaisedThinFillSecond = 16;
constexpr int BoxStyleSunkenThin = 17;
constexpr int BoxStyleSunkenThinFillAlternate = 18;
constexpr int BoxStyleSunkenThinFillSecond = 19;
constexpr int BoxStyleOutlineFilled = 20;
constexpr int BoxStyleHorizontalSplit = 21;
constexpr int BoxStyleVerticalSplit = 22;
constexpr int BoxStyleDoubleBevel = 23;
constexpr int BoxStyleTwoRings = 24;
constexpr int BoxStyleNone = 25;
constexpr int BoxStyleCount = 26;

// Circle modes.
constexpr int CircleOutline = 0;
constexpr int CircleThickOutline = 1;
constexpr int CircleDisc = 2;
constexpr int CircleDiscOutlined = 3;
constexpr int CircleOutsideFilled = 4;

// Triangle modes.
constexpr int TriangleOutline = 0;
constexpr int TriangleFill = 1;
constexpr int TriangleFillOutlined = 2;
constexpr int TriangleFillOutlinedHighlight = 3;
constexpr int TriangleHighlight = 4;
