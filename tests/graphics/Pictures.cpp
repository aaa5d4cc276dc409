/*
 * Lists the four golden pictures with their render functions and finds one by name through a
 * linear strcmp search, giving null when none matches.
 */
#include "Pictures.h"

#include <cstring>

#include "GlyphSheet.h"
#include "IconScene.h"
#include "Scene.h"
#include "TextScene.h"

const Picture Pictures[4] = {
    {"scene", RenderScene},
    {"text", RenderTextScene},
    {"glyphs", RenderGlyphSheet},
    {"icons", RenderIconScene},
};

const Picture* FindPicture(const char* name)
{
    for (const Picture& picture : Pictures) {
        if (std::strcmp(picture.name, name) == 0) return &picture;
    }
    return nullptr;
}
