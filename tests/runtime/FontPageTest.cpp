// Case mapping and collation over both font pages (Latin-1 and the Russian letters of page 1),
// natural comparison, the type-ahead walk and the sorted-list search.
#include "runtime/FontPage.h"

#include <string>

#include <gtest/gtest.h>

#include "runtime/ArenaHeap.h"
#include "runtime/TextString.h"

namespace {

// Renders a TextString back to its markup form, with page switches written as |n|, so expectations
// can be compared as plain strings. A negative count from ToCString becomes a marker text that no
// expectation matches.
std::string Markup(const TextString& text)
{
    CharArrayRef bytes;
    int count = text.ToCString(bytes);
    return count < 0 ? "<no memory>" : std::string(bytes.Get(), static_cast<std::size_t>(count));
}

// Every literal below goes through FromCString, so a leading |1| puts the bytes after it on page 1
// and |0| returns to page 0.
TextString Text(const char* markup) { return TextString::FromCString(markup); }

class FontPageTest : public testing::Test {
protected:
    // Each test starts and ends with an empty arena heap, so any TextString that keeps a block
    // fails the test that made it.
    void SetUp() override { ASSERT_EQ(HeapBytesInUse(), 0); }
    void TearDown() override { EXPECT_EQ(HeapBytesInUse(), 0) << "the test left blocks behind"; }
};

TEST_F(FontPageTest, EachPageHasItsOwnCasePairs)
{
    struct Case {
        Cell cell;
        uint8_t lower;
        uint8_t upper;
    };
    // Each case gives only the byte of the expected lower and upper cell. The page is taken from
    // the input cell, so mapping never moves a character to another page, and a page-5 cell comes
    // back unchanged.
    const Case cases[] = {
        {MakeCell('A'), 'a', 'A'},
        {MakeCell('z'), 'z', 'Z'},
        {MakeCell(0xC9), 0xE9, 0xC9},        // É
        {MakeCell(0xFE), 0xFE, 0xDE},        // þ
        {MakeCell(0xD7), 0xD7, 0xD7},        // × has no case
        {MakeCell(0xDF), 0xDF, 0xDF},        // ß
        {MakeCell(0xFF), 0xFF, 0xFF},        // ÿ: its capital is not in Latin-1
        {MakeCell('5'), '5', '5'},
        {MakeCell(0xC0, 1), 0xE0, 0xC0},     // А
        {MakeCell(0xFF, 1), 0xFF, 0xDF},     // я
        {MakeCell(0xD7, 1), 0xF7, 0xD7},     // Ч, where page 0 has ×
        {MakeCell(0xA8, 1), 0xB8, 0xA8},     // Ё
        {MakeCell(0xB8, 1), 0xB8, 0xA8},     // ё
        {MakeCell('a', 1), 'a', 'a'},        // page 1 knows only its own letters
        {MakeCell(0xC0, 5), 0xC0, 0xC0},     // no such page
    };
    for (const Case& c : cases) {
        EXPECT_EQ(LowerCaseCell(c.cell), MakeCell(c.lower, CellPage(c.cell))) << std::hex << c.cell;
        EXPECT_EQ(UpperCaseCell(c.cell), MakeCell(c.upper, CellPage(c.cell))) << std::hex << c.cell;
    }

    // Case mapping follows the page markup: the same byte maps differently after |1| than after
    // |0|. ToLower undoes ToUpper exactly here because every letter in the text has a pair on its
    // page.
    TextString text = Text("|1|\xE0\xB8\xFF|0|\xE9x");
    text.ToUpper();
    EXPECT_EQ(Markup(text), "|1|\xC0\xA8\xDF|0|\xC9X");
    text.ToLower();
    EXPECT_EQ(Markup(text), "|1|\xE0\xB8\xFF|0|\xE9x");

    struct CapitalCase {
        const char* text;
        const char* expected;
    };
    // A capital goes on each letter that starts the text or follows a non-letter, with digits
    // counting as non-letters ("3rd" becomes "3Rd"). Every other letter is lowered, and the empty
    // text stays empty.
    const CapitalCase capitals[] = {
        {"hello WORLD", "Hello World"},
        {"3rd-party", "3Rd-Party"},
        {"|1|\xCC\xCE\xD1\xCA\xC2\xC0 \xB8\xC6", "|1|\xCC\xEE\xF1\xEA\xE2\xE0 \xA8\xE6"},
        {"\xE9t\xE9", "\xC9t\xE9"},
        {"", ""},
    };
    for (const CapitalCase& c : capitals) {
        TextString t = Text(c.text);
        t.Capitalize();
        EXPECT_EQ(Markup(t), c.expected) << c.text;
    }
}

TEST_F(FontPageTest, CollationWeightsPlaceDigitsLettersAndRussian)
{
    struct Case {
        Cell cell;
        uint16_t weight;
    };
    // Weights run ten apart ('0' is 370, '9' is 460, 'A' 470 up to 'Z' 720), and a capital and its
    // small letter share one weight. 0xC9 at 513 sits just above E at 470 + 4 * 10 = 510. Page-1
    // letters start at 1470, and a cell with no place, such as '!' or any page-5 cell, gets 32767.
    const Case cases[] = {
        {MakeCell(0), 0},          {MakeCell(' '), 10},         {MakeCell('0'), 370},        {MakeCell('9'), 460},
        {MakeCell('A'), 470},      {MakeCell('a'), 470},        {MakeCell('B'), 480},        {MakeCell('Z'), 720},
        {MakeCell(0xC0), 472},     {MakeCell(0xC9), 513},       {MakeCell(0xE9), 513},       {MakeCell(0xDF), 652},
        {MakeCell('!'), 32767},    {MakeCell(0xC0, 1), 1470},   {MakeCell(0xC5, 1), 1520},   {MakeCell(0xA8, 1), 1530},
        {MakeCell(0xB8, 1), 1530}, {MakeCell(0xC6, 1), 1540},   {MakeCell(0xFF, 1), 1790},   {MakeCell('A', 1), 32767},
        {MakeCell('A', 5), 32767},
    };
    for (const Case& c : cases) EXPECT_EQ(CollationWeight(c.cell), c.weight) << std::hex << c.cell;
}

TEST_F(FontPageTest, CollatedOrderIsCaseBlindAndPutsRussianAfterLatin)
{
    // Each neighbouring pair must compare -1 one way and 1 the other. "\xC0" (weight 472) falls
    // between "abc" (first weight 470) and "b" (480), and page-1 texts follow all Latin ones.
    const char* ordered[] = {
        "",     "1",    "9",           "a",          "Ab",         "abc",         "\xC0", "b",
        "e",    "\xE9", "f",           "z",          "|1|\xC0",    "|1|\xC5",     "|1|\xA8", "|1|\xC6",
        "|1|\xFF",
    };
    const int count = sizeof ordered / sizeof ordered[0];
    for (int i = 0; i + 1 < count; ++i) {
        EXPECT_EQ(Text(ordered[i]).CompareCollated(Text(ordered[i + 1]), 100), -1) << i;
        EXPECT_EQ(Text(ordered[i + 1]).CompareCollated(Text(ordered[i]), 100), 1) << i;
    }

    struct Case {
        const char* a;
        const char* b;
        int maxLength;
        int expected;
    };
    // maxLength bounds how many cells are compared: "abcd" and "abcz" tie at 3. "ab" and "abc" tie
    // at 2, but at 3 the shorter one sorts first, and a limit of 0 makes any pair equal.
    const Case cases[] = {
        {"ABC", "abc", 10, 0},        {"|1|\xA8\xC6", "|1|\xB8\xE6", 10, 0}, {"abcd", "abcz", 3, 0},
        {"ab", "abc", 2, 0},          {"ab", "abc", 3, -1},                  {"abc", "ab", 3, 1},
        {"abc", "abd", 0, 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Text(c.a).CompareCollated(Text(c.b), c.maxLength), c.expected) << c.a << " " << c.b;
    }
}

TEST_F(FontPageTest, NaturalOrderComparesDigitRunsByValue)
{
    struct Case {
        const char* a;
        const char* b;
        int expected;
    };
    // Digit runs compare by value, so "a2" precedes "a10". Equal values with different leading
    // zeros are ordered by run length only when nothing later differs ("a010" after "a10", but
    // "x7y" before "x07z"). "ab" before "a1" puts a letter ahead of a digit.
    const Case cases[] = {
        {"a2", "a10", -1},   {"a10", "a2", 1},  {"file9", "file10", -1}, {"a10", "a10", 0}, {"A2b", "a2B", 0},
        {"a010", "a10", 1},  {"a0", "a00", -1}, {"x7y", "x07z", -1},     {"ab", "a1", -1},  {"2", "10", -1},
        {"a12b", "a12b", 0},
    };
    for (const Case& c : cases) EXPECT_EQ(Text(c.a).CompareNatural(Text(c.b), 100), c.expected) << c.a << " " << c.b;
    // Plain collation still compares digit by digit, so "2" sorts after "10".
    EXPECT_EQ(Text("2").CompareCollated(Text("10"), 100), 1);
}

TEST_F(FontPageTest, TheTypeAheadWalkStepsToTheNearestWeightAndWraps)
{
    struct Case {
        Cell cell;
        Cell next;
        Cell previous;
    };
    // Each step moves to the cell of the next higher or lower weight and ignores case: 'a' and 'A'
    // both step to 0xC0 at 472. From the highest weight the walk wraps to cell 0 and back again.
    // An unweighted cell such as '!' steps forward to ' ' and backward to cell 0.
    const Case cases[] = {
        {MakeCell('A'), MakeCell(0xC0), MakeCell('9')},
        {MakeCell('a'), MakeCell(0xC0), MakeCell('9')},
        {MakeCell('9'), MakeCell('A'), MakeCell('8')},
        {MakeCell(' '), MakeCell('0'), MakeCell(1)},
        {MakeCell(0), MakeCell(1), MakeCell(0xDF, 1)},
        {MakeCell('Z'), MakeCell(0xC0, 1), MakeCell(0xFF)},
        {MakeCell(0xC5, 1), MakeCell(0xA8, 1), MakeCell(0xC4, 1)},
        {MakeCell(0xA8, 1), MakeCell(0xC6, 1), MakeCell(0xC5, 1)},
        {MakeCell(0xFF, 1), MakeCell(0), MakeCell(0xDE, 1)},
        {MakeCell('!'), MakeCell(' '), MakeCell(0)},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(TextString::NextInCollation(c.cell), c.next) << std::hex << c.cell;
        EXPECT_EQ(TextString::PreviousInCollation(c.cell), c.previous) << std::hex << c.cell;
    }
}

// Kept in collated order, which SearchSorted relies on; the page-1 entry is last because page-1
// weights exceed every Latin one.
const char* const SortedNames[] = {"Alpha", "Bravo", "Charlie", "Delta", "|1|\xC0\xE1"};

// Reads the entry at index from the name array passed as context and reports every read as a
// success.
bool ReadName(void* context, int index, TextString& out)
{
    const auto* names = static_cast<const char* const*>(context);
    out = TextString::FromCString(names[index]);
    return true;
}

TEST_F(FontPageTest, SortedSearchFindsTheFirstEntryAtOrAfterTheKey)
{
    // SearchSorted takes an untyped context, so the const array is cast to void* and ReadName
    // casts it back.
    void* names = const_cast<const char**>(SortedNames);
    struct Case {
        const char* key;
        int expected;
    };
    // Comparison ignores case and stops at the key's length, so "ch" lands on Charlie at 2 and
    // "Bz" passes Bravo. The empty key gives 0, and a key past every entry, like "Z" or the page-1
    // 0xFF, yields the last index 4 rather than the count.
    const Case cases[] = {
        {"C", 2}, {"ch", 2}, {"Ca", 2}, {"B", 1}, {"Bz", 2}, {"", 0}, {"Z", 4}, {"|1|\xC0", 4}, {"|1|\xFF", 4},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(TextString::SearchSorted(Text(c.key), 5, ReadName, names), c.expected) << c.key;
    }
    // A count of 0 or a null reader gives -1.
    EXPECT_EQ(TextString::SearchSorted(Text("C"), 0, ReadName, names), -1);
    EXPECT_EQ(TextString::SearchSorted(Text("C"), 5, nullptr, names), -1);

    struct SpinCase {
        const char* text;
        int position;
        bool forward;
        const char* after;
        int expected;
    };
    // The cell at position steps one weight in the chosen direction and the text is cut after it
    // ("Bravo" at 1 becomes "BS"). The result is the sorted search for the new text, and a forward
    // spin at the end of the text appends '0'.
    const SpinCase spins[] = {
        {"B", 0, true, "C", 2},
        {"Bravo", 1, true, "BS", 2},
        {"B", 0, false, "\xC6", 1},
        {"D", 1, true, "D0", 3},
        {"", 0, true, "0", 0},
    };
    for (const SpinCase& c : spins) {
        TextString typed = Text(c.text);
        EXPECT_EQ(typed.SpinToMatch(c.position, c.forward, 5, ReadName, names), c.expected) << c.text;
        EXPECT_EQ(Markup(typed), c.after) << c.text;
    }
}

}  // namespace
