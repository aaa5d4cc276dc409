#include "Pictures.h"

#include <cstring>

#include "GlyphSheet.h"
#include "Scene.h"
#include "TextScene.h"

const Picture Pictures[3] = {
    {"scene", RenderScene},
    {"text", RenderTextScene},
    {"glyphs", RenderGlyphSheet},
};

const Picture* FindPicture(const char* name)
{
    for (const Picture& picture : Pictures) {
        if (std::strcmp(picture.name, name) == 0) return &picture;
    }
    return nullptr;
}
