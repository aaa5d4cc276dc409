// The text markup helpers as a fuzz target. An input is one control byte, then a text. Checked
// (a failed check aborts):
// - the text as UTF-8: Utf8ToMarkup either refuses it and leaves its output empty, or gives
//   markup that reads back as one cell per character of the text, each on the character's page,
//   and that is exactly what the cells are written as again;
// - the text as markup (a stored text): it reads as at most one cell a byte, each on page 0 or
//   1, and written back into a buffer of the control byte's size (up to the room every cell
//   needs) it fills no more than the buffer, its terminator included.
// Built into the ctest driver (TextMarkupFuzzDriver) and, in the fuzz build, into a libFuzzer
// program (TextMarkupFuzzer).
#include <cstdint>
#include <string>
#include <vector>

#include "runtime/FontPage.h"
#include "runtime/TextMarkup.h"
#include "tests/FuzzCheck.h"

namespace {

// The code points of UTF-8 the markup takes (sequences of one to three bytes, none overlong);
// false for anything else.
bool CodePoints(const std::string& text, std::vector<uint32_t>& out)
{
    for (size_t i = 0; i < text.size();) {
        const auto lead = static_cast<uint8_t>(text[i]);
        const size_t extra = lead < 0x80 ? 0 : (lead & 0xE0) == 0xC0 ? 1 : (lead & 0xF0) == 0xE0 ? 2 : 3;
        if (extra == 3 || i + extra >= text.size()) return false;
        uint32_t c = extra == 0 ? lead : extra == 1 ? lead & 0x1Fu : lead & 0x0Fu;
        for (size_t k = 1; k <= extra; ++k) {
            const auto next = static_cast<uint8_t>(text[i + k]);
            if ((next & 0xC0) != 0x80) return false;
            c = c << 6 | (next & 0x3Fu);
        }
        if ((extra == 1 && c < 0x80) || (extra == 2 && c < 0x800)) return false;
        out.push_back(c);
        i += extra + 1;
    }
    return true;
}

std::vector<Cell> Decode(const std::string& markup)
{
    std::vector<Cell> cells(markup.size() + 1);
    cells.resize(static_cast<size_t>(DecodeFontMarkup(cells.data(), markup.data(), static_cast<int>(markup.size()))));
    return cells;
}

int Encode(std::vector<char>& out, const std::vector<Cell>& cells)
{
    return EncodeFontMarkup(out.data(), static_cast<int>(out.size()), cells.data(), static_cast<int>(cells.size()));
}

void CheckUtf8(const std::string& text)
{
    std::string markup = "left";
    if (!Utf8ToMarkup(text, markup)) {
        FuzzCheck(markup.empty(), "a refused text leaves output");
        return;
    }
    std::vector<uint32_t> characters;
    FuzzCheck(CodePoints(text, characters), "malformed UTF-8 is taken");
    const std::vector<Cell> cells = Decode(markup);
    FuzzCheck(cells.size() == characters.size(), "the markup reads back as more or fewer cells than characters");
    for (size_t i = 0; i < cells.size(); ++i) {
        const text_markup::Placed placed = text_markup::Place(characters[i]);
        FuzzCheck(placed.page >= 0, "a character no font has is taken");
        FuzzCheck(cells[i] == MakeCell(placed.byte, static_cast<uint8_t>(placed.page)),
                  "a character reads back as another cell");
    }
    std::vector<char> again(markup.size() + 1);
    const int written = Encode(again, cells);
    FuzzCheck(std::string(again.data(), static_cast<size_t>(written)) == markup,
              "the cells are written as other markup");
}

void CheckMarkup(const std::string& text, uint8_t control)
{
    const std::vector<Cell> cells = Decode(text);
    FuzzCheck(cells.size() <= text.size(), "markup reads as more cells than bytes");
    for (Cell cell : cells) FuzzCheck(CellPage(cell) < FontPageCount, "a cell on a page no font has");
    const size_t room = 4 * cells.size() + 1;
    std::vector<char> out(control % (room + 1));
    const int written = Encode(out, cells);
    if (out.empty())
        FuzzCheck(written == 0, "markup is written into no room");
    else
        FuzzCheck(written >= 0 && static_cast<size_t>(written) < out.size() && out[static_cast<size_t>(written)] == 0,
                  "written markup passes its buffer or lacks its terminator");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0) return 0;
    const std::string text(reinterpret_cast<const char*>(data) + 1, size - 1);
    CheckUtf8(text);
    CheckMarkup(text, data[0]);
    return 0;
}
