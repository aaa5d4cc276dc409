// The text markup's inputs for the shared fuzz driver: a control byte, then a text; the pieces put
// in are characters of each kind the markup treats apart, page switches, and broken UTF-8.
#include <cstring>
#include <iterator>

#include "tests/FuzzDriver.h"

namespace {

void Character(FuzzRandom& random, FuzzBytes& out)
{
    static const char* const pieces[] = {
        "|", "1", "0", "a", "\xC3\xA9" /* é */, "\xC3\x9E" /* Þ */, "\xD0\x96" /* Ж */, "\xD1\x91" /* ё */,
        "\xE2\x9C\x93" /* ✓ */, "\xE2\x82\xAC" /* € */, "|1|", "|0|", "|9|", "\xC3", "\x80", "\xC1\x81",
        "\xF0\x9F\x98\x80",
    };
    const char* piece = pieces[random.Below(std::size(pieces))];
    out.assign(piece, piece + std::strlen(piece));
}

}  // namespace

const FuzzShape TargetFuzzShape = {1, Character};
