// Helpers of the canvas tests: canvases filled with one level, pixel maps written as one hex
// digit a pixel, and a set of colour roles whose levels name them.
#pragma once

#include <string>
#include <vector>

#include "graphics/Canvas.h"
#include "graphics/ImageRow.h"
#include "graphics/PixelBuffer.h"

// A canvas with pixels of its own, every pixel (and the padding nibble) at level.
inline CanvasRef MakeCanvas(int width, int height, uint8_t level = 0xE)
{
    CanvasRef canvas = new Canvas(Point(static_cast<int16_t>(width), static_cast<int16_t>(height)), 0, 0);
    canvas->FillRectWithLevel(0, 0, width - 1, height - 1, level);
    return canvas;
}

// Rows of hex digits, one a pixel.
inline std::vector<std::string> PixelMap(const Canvas& canvas)
{
    std::vector<std::string> rows;
    for (int y = 0; y < canvas.Height(); ++y) {
        std::string row;
        for (int x = 0; x < canvas.Width(); ++x) row += "0123456789ABCDEF"[canvas.PixelAt(x, y)];
        rows.push_back(row);
    }
    return rows;
}

// Role 0 black, the bevel roles 6 to 9 at their own numbers, role 5 at A, 11 at B, 13 at D,
// role 16 at 4.
inline void SetNamedRoles(Canvas& canvas)
{
    const int levels[ColourRoleCount] = {0, 1, 2, 3, 4, 0xA, 6, 7, 8, 9, 0xC, 0xB, 0xC, 0xD, 0xC, 0xC, 4};
    for (int role = 0; role < ColourRoleCount; ++role) canvas.SetColourCode(role, 16 + levels[role]);
}

// An icon set of one 2 x 2 pattern: levels 1 2 over 3 4.
inline void MakePatternRow(ImageRow& row)
{
    row.entries = NewCountedArray<ImageEntry>(1);
    row.entryCount = 1;
    PixelBuffer* pattern = new PixelBuffer(Point(2, 2));
    pattern->Bytes()[0] = 0x12;
    pattern->Bytes()[1] = 0x34;
    row.entries.At(0)->packed = pattern;
}
