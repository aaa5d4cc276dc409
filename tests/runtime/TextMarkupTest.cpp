// UTF-8 user texts to font-page markup: what each kind of character becomes, and what is refused,
// at run time and (through the same conversion) at compile time.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "runtime/FontPage.h"
#include "runtime/TextMarkup.h"

namespace {

constexpr long Length(const char* text)
{
    return text_markup::Convert(text, std::char_traits<char>::length(text), nullptr);
}

// The compile-time form refuses what the run-time one refuses.
static_assert(Length("Français") == 8);
static_assert(Length("č") < 0);
static_assert(Length("a|1|b") < 0);
static_assert(Length("|1Ж") < 0);

TEST(TextMarkup, EachCharacterGoesToItsPageAndByte)
{
    struct Case {
        const char* utf8;
        std::string markup;
    };
    const Case cases[] = {
        {"Sonar", "Sonar"},
        {"Tiefenmesser ÄÖÜäöüß", "Tiefenmesser \xC4\xD6\xDC\xE4\xF6\xFC\xDF"},
        {"¿Sí? ¡Sí! 10°", "\xBFS\xED? \xA1S\xED! 10\xB0"},
        {"Сонар", "|1|\xD1\xEE\xED\xE0\xF0"},
        {"Глубина 10 м", "|1|\xC3\xEB\xF3\xE1\xE8\xED\xE0|0| 10 |1|\xEC"},
        {"Ёж ёж", "|1|\xA8\xE6|0| |1|\xB8\xE6"},
        {"✓", "\x80"},
        {"", ""},
        {"a|b", "a|b"},
    };
    for (const Case& c : cases) {
        std::string out;
        ASSERT_TRUE(Utf8ToMarkup(c.utf8, out)) << c.utf8;
        EXPECT_EQ(out, c.markup) << c.utf8;
    }
    EXPECT_STREQ(Markup<"Сонар">, "|1|\xD1\xEE\xED\xE0\xF0");
}

TEST(TextMarkup, CharactersNoFontHasAndBrokenTextsAreRefused)
{
    const char* refused[] = {
        "č",          // Czech letters outside Latin-1 are written as their base letter
        "Þorn",       // Latin-1 letters the fonts leave out
        "÷",          //
        "€",          // outside Latin-1 and Cyrillic
        "\t",         // controls
        "😀",         // four-byte sequences
        "\xC3",       // cut off
        "\xC3(",      // a bad continuation byte
        "\xC1\x81",   // overlong
        "page |0| x", // would read back as a page switch
        "|1Ж",        // the "|1|" marker before Ж would close a page switch
        "ok |0Ёж",    //
    };
    for (const char* text : refused) {
        std::string out = "left";
        EXPECT_FALSE(Utf8ToMarkup(text, out)) << text;
        EXPECT_TRUE(out.empty()) << text;
    }
}

// The markup reads back as the cells the characters stand for.
TEST(TextMarkup, TheMarkupDecodesToTheCellsOfTheText)
{
    const char* markup = Markup<"Dybde: Глубина ✓">;
    Cell cells[32];
    const int count = DecodeFontMarkup(cells, markup, static_cast<int>(std::char_traits<char>::length(markup)));
    ASSERT_EQ(count, 16);
    EXPECT_EQ(cells[0], MakeCell('D'));
    EXPECT_EQ(cells[6], MakeCell(' '));
    EXPECT_EQ(cells[7], MakeCell(0xC3, 1));
    EXPECT_EQ(cells[13], MakeCell(0xE0, 1));
    EXPECT_EQ(cells[14], MakeCell(' '));
    EXPECT_EQ(cells[15], MakeCell(0x80));
}

// Every text made of '|', digits, a page-0 and a page-1 letter is either refused or reads back
// as exactly its characters: no marker the conversion writes can join with the characters
// before it into another page switch.
TEST(TextMarkup, EveryAcceptedTextReadsBackAsItsCharacters)
{
    struct Piece {
        const char* utf8;
        Cell cell;
    };
    const Piece pieces[] = {{"|", MakeCell('|')}, {"1", MakeCell('1')}, {"a", MakeCell('a')}, {"Ж", MakeCell(0xC6, 1)}};
    constexpr int PieceCount = 4;
    int accepted = 0;
    for (int length = 1; length <= 4; ++length) {
        int combinations = 1;
        for (int k = 0; k < length; ++k) combinations *= PieceCount;
        for (int code = 0; code < combinations; ++code) {
            std::string utf8;
            std::vector<Cell> expected;
            for (int k = 0, rest = code; k < length; ++k, rest /= PieceCount) {
                utf8 += pieces[rest % PieceCount].utf8;
                expected.push_back(pieces[rest % PieceCount].cell);
            }
            std::string markup;
            if (!Utf8ToMarkup(utf8, markup)) continue;
            ++accepted;
            std::vector<Cell> cells(markup.size() + 1);
            const int count = DecodeFontMarkup(cells.data(), markup.data(), static_cast<int>(markup.size()));
            cells.resize(static_cast<size_t>(count));
            EXPECT_EQ(cells, expected) << utf8;
        }
    }
    // Only the few texts holding '|', a digit and then '|' or a page-1 letter are refused.
    EXPECT_GT(accepted, 300);
    std::string markup;
    for (const char* text : {"|1", "|1a", "Ж|1", "Ж|1a", "||1", "|Ж1", "1|Ж", "Ж|a1|"})
        EXPECT_TRUE(Utf8ToMarkup(text, markup)) << text;
}

}  // namespace
