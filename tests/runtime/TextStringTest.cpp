// TextString: the page markup both ways, editing and its bounds, copies, parsing, the stored form
// with outside input, and running out of heap.
#include "runtime/TextString.h"

#include <climits>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "runtime/ArenaHeap.h"
#include "runtime/RecordStream.h"
#include "runtime/TextGroup.h"
#include "tests/runtime/HeapExhaustion.h"

namespace {

// Returns exactly the count bytes that ToCString reports, so zeros inside the markup are kept. It
// also checks that the count is not negative and that a zero byte sits right after the last
// counted byte.
std::string Markup(const TextString& text)
{
    CharArrayRef bytes;
    int count = text.ToCString(bytes);
    EXPECT_GE(count, 0);
    EXPECT_EQ(bytes.Get()[count], 0);
    return std::string(bytes.Get(), static_cast<std::size_t>(count));
}

TextString Text(const char* markup) { return TextString::FromCString(markup); }

// Copies Length() cells from CellAt(0) onward. An empty text can have a null CellAt(0) (see the
// Assign cases), and the range null..null+0 still gives an empty vector.
std::vector<Cell> Cells(const TextString& text) { return {text.CellAt(0), text.CellAt(0) + text.Length()}; }

// Each test must start and end with no heap bytes in use. The test's locals are destroyed before
// TearDown, so any block a TextString operation fails to release makes the test fail.
class TextStringTest : public testing::Test {
protected:
    void SetUp() override { ASSERT_EQ(HeapBytesInUse(), 0); }
    void TearDown() override { EXPECT_EQ(HeapBytesInUse(), 0) << "the test left blocks behind"; }
};

using FontMarkupTest = TextStringTest;
using TextEditTest = TextStringTest;
using TextParseTest = TextStringTest;
using TextStoredFormTest = TextStringTest;
using TextHeapTest = TextStringTest;

// A "|n|" marker with any digit other than 1, such as "|5|" or "|7|", switches back to page 0. The
// markup written back holds a marker only where the page of two neighbouring cells differs. For
// example, "x|1|y|1|z" comes back as "x|1|yz". A '|' that does not start a full marker stays a
// page-0 cell.
TEST_F(FontMarkupTest, MarkersSwitchPagesAndComeBackOnlyWhereThePageChanges)
{
    struct Case {
        const char* markup;
        std::vector<Cell> cells;
        const char* back;
    };
    const Case cases[] = {
        {"A|1|BC|0|D", {MakeCell('A'), MakeCell('B', 1), MakeCell('C', 1), MakeCell('D')}, "A|1|BC|0|D"},
        {"|5|x", {MakeCell('x')}, "x"},
        {"|1|a|7|b", {MakeCell('a', 1), MakeCell('b')}, "|1|a|0|b"},
        {"ab|", {MakeCell('a'), MakeCell('b'), MakeCell('|')}, "ab|"},
        {"a|1", {MakeCell('a'), MakeCell('|'), MakeCell('1')}, "a|1"},
        {"|x|", {MakeCell('|'), MakeCell('x'), MakeCell('|')}, "|x|"},
        {"||1|1", {MakeCell('|'), MakeCell('1', 1)}, "||1|1"},
        {"|1|", {}, ""},
        {"|1|\xC0\xA8|0| 5", {MakeCell(0xC0, 1), MakeCell(0xA8, 1), MakeCell(' '), MakeCell('5')}, "|1|\xC0\xA8|0| 5"},
        {"x|1|y|1|z", {MakeCell('x'), MakeCell('y', 1), MakeCell('z', 1)}, "x|1|yz"},
        {"", {}, ""},
    };
    for (const Case& c : cases) {
        TextString text = Text(c.markup);
        EXPECT_EQ(Cells(text), c.cells) << c.markup;
        EXPECT_EQ(Markup(text), c.back) << c.markup;
        // Capacity is the markup's byte count, not its cell count. For example, "A|1|BC|0|D" has
        // 10 bytes and 4 cells, and its capacity is 10.
        EXPECT_EQ(text.Capacity(), static_cast<int>(std::strlen(c.markup))) << c.markup;
    }
    EXPECT_EQ(TextString::FromCString(nullptr).Length(), 0);
}

// With an explicit length, the markup is cut before it is decoded. "|1|A" cut to 2 leaves "|1",
// which is not a full marker, so it becomes two page-0 cells.
TEST_F(FontMarkupTest, ExplicitLengthKeepsInnerZerosAndDropsTrailingOnes)
{
    struct Case {
        const char* bytes;
        int length;
        std::vector<Cell> cells;
    };
    const Case cases[] = {
        {"AB\0\0", 4, {MakeCell('A'), MakeCell('B')}},
        {"A\0B", 3, {MakeCell('A'), MakeCell(0), MakeCell('B')}},
        {"ABCD", 2, {MakeCell('A'), MakeCell('B')}},
        {"\0\0", 2, {}},
        {"|1|A|", 5, {MakeCell('A', 1), MakeCell('|', 1)}},
        {"|1|A", 2, {MakeCell('|'), MakeCell('1')}},
        {"ABC", 0, {}},
    };
    for (const Case& c : cases) {
        TextString text = TextString::FromCString(c.bytes, c.length);
        EXPECT_EQ(Cells(text), c.cells) << c.length;
    }
}

TEST_F(TextEditTest, CopiesOwnTheirCellsAndAssignReusesRoom)
{
    TextString original = Text("|1|\xC0\xC1");
    // A copy takes capacity equal to the length (2), not the 10 set here.
    original.SetCapacity(10);
    TextString copy(original);
    TextString made = TextString::FromCopy(original);
    for (TextString* c : {&copy, &made}) {
        EXPECT_TRUE(c->Equals(original));
        EXPECT_EQ(c->Capacity(), 2);
        EXPECT_NE(c->CellAt(0), original.CellAt(0));
    }
    *copy.CellAt(0) = MakeCell('x');
    EXPECT_EQ(Markup(original), "|1|\xC0\xC1");

    // Assign into a text with room enough keeps its buffer and capacity. A longer source regrows
    // the buffer to exactly its length, 18 here. An empty source releases the buffer, leaving
    // capacity 0 and a null CellAt(0).
    TextString target = Text("0123456789");
    const Cell* room = target.CellAt(0);
    target.Assign(Text("abc"));
    EXPECT_EQ(Markup(target), "abc");
    EXPECT_EQ(target.CellAt(0), room);
    EXPECT_EQ(target.Capacity(), 10);
    target.Assign(target);
    EXPECT_EQ(Markup(target), "abc");
    target.Assign(Text("a much longer text"));
    EXPECT_EQ(target.Capacity(), 18);
    target.Assign(TextString());
    EXPECT_EQ(target.Capacity(), 0);
    EXPECT_EQ(target.CellAt(0), nullptr);

    // Comparisons look at the page as well as the byte. A page-0 cell orders before the page-1
    // cell with the same byte, and a proper prefix orders before the longer text.
    EXPECT_TRUE(Text("ab").NotEquals(Text("|1|ab")));
    EXPECT_TRUE(Text("ab").Less(Text("abc")));
    EXPECT_TRUE(Text("ab").Less(Text("|1|ab")));
    EXPECT_TRUE(Text("b").Greater(Text("abc")));
    EXPECT_TRUE(Text("ab").LessOrEqual(Text("ab")));
    EXPECT_TRUE(Text("ab").GreaterOrEqual(Text("ab")));
}

// Appending one cell at a time grows the capacity by exactly one each time. Appending the text to
// itself doubles the capacity to 4.
TEST_F(TextEditTest, GrowingOperationsSizeTheBufferExactly)
{
    TextString text;
    text.AppendChar('a');
    text.AppendCell(MakeCell(0xC0, 1));
    EXPECT_EQ(text.Capacity(), 2);
    text.Append(text);
    EXPECT_EQ(Markup(text), "a|1|\xC0|0|a|1|\xC0");
    EXPECT_EQ(text.Capacity(), 4);
    // INT_MIN adds 11 cells, "-2147483648", yet the capacity rises by 14.
    text.AppendInt(INT_MIN);
    EXPECT_EQ(text.Capacity(), 4 + 14);
    EXPECT_EQ(Markup(text), "a|1|\xC0|0|a|1|\xC0|0|-2147483648");

    TextString spaced = Text("ad");
    // The first argument is the number of copies and the last is the position. Two '-' cells go in
    // at position 1, turning "ad" into "a--d". A count of 0 or a negative count inserts nothing.
    spaced.InsertCells(2, MakeCell('-'), 1);
    spaced.InsertCells(0, MakeCell('?'), 0);
    spaced.InsertCells(-3, MakeCell('?'), 0);
    EXPECT_EQ(Markup(spaced), "a--d");
    EXPECT_EQ(spaced.Capacity(), 4);
    // Inserting the text into itself at position 2 gives "a-" + "a--d" + "-d".
    spaced.Insert(spaced, 2);
    EXPECT_EQ(Markup(spaced), "a-a--d-d");
    spaced.InsertCell(MakeCell('>'), 0);
    spaced.ReplaceCell(1, MakeCell('A'));
    // An index past the end is ignored.
    spaced.ReplaceCell(99, MakeCell('!'));
    EXPECT_EQ(Markup(spaced), ">A-a--d-d");

    // Setting the capacity below the length cuts the text to that many cells. Setting it to 0
    // releases the buffer.
    TextString cut = Text("abcdef");
    cut.SetCapacity(3);
    EXPECT_EQ(Markup(cut), "abc");
    cut.SetCapacity(0);
    EXPECT_EQ(cut.Length(), 0);
    EXPECT_EQ(cut.CellAt(0), nullptr);
}

// A number wider than the width keeps its leading digits: 12345 in width 3 gives "123". Padding
// fills on the left. For INT_MIN, the 5 '*' fill cells stop ToInt before the sign, so it reads
// back 0.
TEST_F(TextEditTest, PaddingCutsOrFillsOnTheLeft)
{
    struct Case {
        int value;
        int width;
        char fill;
        const char* expected;
        int readBack;
    };
    const Case cases[] = {
        {7, 3, '0', "007", 7},
        {12345, 3, '0', "123", 123},
        {123, 3, '0', "123", 123},
        {-5, 4, ' ', "  -5", -5},
        {0, 1, '0', "0", 0},
        {INT_MIN, 16, '*', "*****-2147483648", 0},
    };
    for (const Case& c : cases) {
        TextString text;
        text.AssignIntPadded(c.value, static_cast<int16_t>(c.width), c.fill);
        EXPECT_EQ(Markup(text), c.expected) << c.value;
        EXPECT_EQ(text.ToInt(), c.readBack) << c.expected;
        TextString appended = Text("n=");
        appended.AppendIntPadded(c.value, static_cast<int16_t>(c.width), c.fill);
        EXPECT_EQ(Markup(appended), std::string("n=") + c.expected);
    }

    TextString fixed;
    fixed.AssignDoublePadded(3.14159, 2, 4, ' ');
    EXPECT_EQ(Markup(fixed), " 3.14");
    // With 0 decimals no point is written, so 7.0 in width 3 with '0' fill gives "007".
    fixed.AssignDoublePadded(7.0, 0, 3, '0');
    EXPECT_EQ(Markup(fixed), "007");

    TextString page1 = Text("|1|\xC0");
    // The fill cells are on page 1 like the text, so a single marker covers both the spaces and
    // \xC0.
    page1.PadLeft(3, MakeCell(' ', 1));
    EXPECT_EQ(Markup(page1), "|1|  \xC0");
}

// Erase and Substring take inclusive cell ranges. A negative first index is clamped to 0 and a
// last index past the end is clamped to the end. For example, Erase(-3, 1) removes "he". A first
// index after the last, or past the end, changes nothing.
TEST_F(TextEditTest, CutsAndSearchesStayInsideTheText)
{
    TextString text = Text("hello world");
    struct EraseCase {
        int first, last;
        const char* expected;
    };
    const EraseCase erases[] = {
        {0, 4, " world"}, {5, 5, "helloworld"}, {6, 99, "hello "}, {-3, 1, "llo world"}, {4, 3, "hello world"},
        {20, 30, "hello world"},
    };
    for (const EraseCase& c : erases) {
        TextString t(text);
        t.Erase(c.first, c.last);
        EXPECT_EQ(Markup(t), c.expected) << c.first << ".." << c.last;
    }

    struct SubCase {
        int first, last;
        const char* expected;
    };
    const SubCase subs[] = {{0, 4, "hello"}, {6, 10, "world"}, {6, 50, "world"}, {-5, 1, "he"}, {3, 2, ""}};
    for (const SubCase& c : subs) {
        TextString part;
        text.Substring(part, c.first, c.last);
        EXPECT_EQ(Markup(part), c.expected) << c.first << ".." << c.last;
        // The part gets a buffer sized exactly to its length.
        EXPECT_EQ(part.Capacity(), part.Length());
    }
    TextString self = Text("abcdef");
    // The source and the target may be the same text, both for Substring and for Concat. Concat
    // puts this text followed by the second argument into the first argument.
    self.Substring(self, 1, 3);
    EXPECT_EQ(Markup(self), "bcd");
    self.Concat(self, self);
    EXPECT_EQ(Markup(self), "bcdbcd");

    struct FindCase {
        const char* sub;
        int start;
        int expected;
    };
    // An empty needle matches at any start up to the length (11) and gives -1 past it. A negative
    // start is clamped to 0. A page-1 'o' never matches the page-0 'o' in the text.
    const FindCase finds[] = {
        {"o", 0, 4}, {"o", 5, 7}, {"world", 0, 6}, {"worlds", 0, -1}, {"", 3, 3}, {"", 11, 11}, {"", 12, -1},
        {"h", -4, 0}, {"|1|o", 0, -1},
    };
    for (const FindCase& c : finds) EXPECT_EQ(text.Find(Text(c.sub), c.start), c.expected) << c.sub << " " << c.start;
    EXPECT_EQ(text.FindCell(MakeCell('w')), 6);
    EXPECT_EQ(text.FindCell(MakeCell('w', 1)), -1);
}

// Words are runs of non-blank cells. A lone "." between blanks is skipped, while dots inside or at
// the end of a word stay. An out-of-range index empties the target, clearing "left over". The
// source and the target may be the same text.
TEST_F(TextEditTest, WordsAreSplitByBlanksWithDotsSkippedBetween)
{
    TextString text = Text("  Version 1.2 . build. 7 ");
    const char* words[] = {"Version", "1.2", "build.", "7"};
    for (int n = 0; n < 4; ++n) {
        TextString word;
        text.Word(word, n);
        EXPECT_EQ(Markup(word), words[n]) << n;
    }
    TextString past = Text("left over");
    text.Word(past, 4);
    EXPECT_EQ(past.Length(), 0);
    text.Word(past, -1);
    EXPECT_EQ(past.Length(), 0);
    text.Word(text, 1);
    EXPECT_EQ(Markup(text), "1.2");
}

// No operation takes a text past TextMaxCells cells. Once the text is full, the appended 'y' never
// lands anywhere.
TEST_F(TextEditTest, TextsStopAtTheShortLimit)
{
    std::string longText(40000, 'x');
    TextString text = Text(longText.c_str());
    EXPECT_EQ(text.Length(), TextMaxCells);
    text.AppendChar('y');
    text.AppendInt(5);
    text.Insert(Text("zz"), 0);
    text.Append(text);
    text.PadLeft(40000, MakeCell('-'));
    EXPECT_EQ(text.Length(), TextMaxCells);
    EXPECT_EQ(text.FindCell(MakeCell('y')), -1);
    TextString joined;
    text.Concat(joined, Text("tail"));
    EXPECT_EQ(joined.Length(), TextMaxCells);

    // With one cell of room left, only 'a' of "abc" is appended.
    TextString almost = TextString::FromCString(longText.c_str(), TextMaxCells - 1);
    almost.Append(Text("abc"));
    EXPECT_EQ(almost.Length(), TextMaxCells);
    EXPECT_EQ(*almost.CellAt(TextMaxCells - 1), MakeCell('a'));
}

// Blanks before the sign and between the sign and the digits are skipped. Commas are skipped. The
// first other cell stops the parse. Page-1 digits count as non-digits, so "|1|12" reads 0. The
// values past INT_MAX pin the exact result of the accumulation, so any change to it shows here.
TEST_F(TextParseTest, IntegersTakeSignsSeparatorsAndWrapPastTheTopAsUnsigned)
{
    struct Case {
        const char* text;
        int32_t expected;
    };
    const Case cases[] = {
        {"-1,234", -1234},
        {"12a4", 12},
        {"+7", 7},
        {"2147483648", INT_MIN},
        {"-2147483648", INT_MIN},
        {"2147483647", INT_MAX},
        {"-2147483647", -INT_MAX},
        {"2,147,483,648", INT_MIN},
        {"3000000000", 0},
        {"4294967295", 294967295},
        {"12345678901234567", 678901234},
        {"", 0},
        {"abc", 0},
        {"-", 0},
        {"  42", 42},
        {" -5", -5},
        {"- 5", -5},
        {"5 6", 5},
        {"7-", 7},
        {"1,2,3", 123},
        {"1.5", 1},
        {"|1|12", 0},
        {"12|1|3", 12},
        {"0042", 42},
    };
    for (const Case& c : cases) EXPECT_EQ(Text(c.text).ToInt(), c.expected) << c.text;
}

// Commas are skipped only before the point: "1.2,3" stops at the comma. A second point also stops
// the parse.
TEST_F(TextParseTest, DecimalsTakeOnePointAndSeparatorsOnlyBeforeIt)
{
    struct Case {
        const char* text;
        double expected;
    };
    const Case cases[] = {
        {"1,234.5", 1234.5},
        {"-0.25", -0.25},
        {"3.", 3},
        {".5", 0.5},
        {"1.2.3", 1.2},
        {"1.2,3", 1.2},
        {"  -7.5", -7.5},
        {"+2.50", 2.5},
        {"12x", 12},
        {"", 0},
        {"abc", 0},
        {"0.001", 0.001},
        {"4.|1|5", 4},
    };
    for (const Case& c : cases) EXPECT_DOUBLE_EQ(Text(c.text).ToDouble(), c.expected) << c.text;
    // Only 25 cells are scanned.
    EXPECT_NEAR(Text("1234567890123456789012345678").ToDouble(), 1.234567890123456789e24, 1e12);
}

// Writes text as a record and hands back the record's bytes.
std::vector<uint8_t> Stored(const TextString& text)
{
    // The record is written in full; Overflowed would mean the stream could not hold it.
    RecordStream stream;
    WriteTextString(stream, text);
    EXPECT_FALSE(stream.Overflowed());
    return {stream.Data(), stream.Data() + stream.Length()};
}

int32_t StoredCount(const std::vector<uint8_t>& record)
{
    // The count is the record's first four bytes, copied as they lie. The hand-made records below
    // write it low byte first.
    int32_t count = 0;
    std::memcpy(&count, record.data(), sizeof count);
    return count;
}

// The text starts as "old", so the tests can see that a refused record empties the target rather
// than leaving its old contents.
TextString ReadBack(const std::vector<uint8_t>& record, int* readPosition = nullptr)
{
    RecordStream stream;
    EXPECT_TRUE(stream.Load(record.data(), static_cast<int>(record.size())));
    TextString text = Text("old");
    ReadTextString(stream, text);
    if (readPosition != nullptr) *readPosition = stream.ReadPosition();
    return text;
}

// The stored form is a four-byte count of markup bytes followed by the markup itself, with no
// terminator. An empty text is therefore four bytes long.
TEST_F(TextStoredFormTest, TextsTravelAsCountedMarkup)
{
    const char* texts[] = {"", "Alarm", "A|1|\xD2\xF0\xE5|0| 5", "|1|\xA8\xB8"};
    for (const char* markup : texts) {
        std::vector<uint8_t> record = Stored(Text(markup));
        ASSERT_EQ(record.size(), 4 + std::strlen(markup)) << markup;
        EXPECT_EQ(StoredCount(record), static_cast<int>(std::strlen(markup)));
        EXPECT_EQ(std::string(record.begin() + 4, record.end()), markup);
        EXPECT_EQ(Markup(ReadBack(record)), markup);
    }
}

TEST_F(TextStoredFormTest, LongTextsAreCutAtTheLimitOnACellBoundary)
{
    std::string plain(1100, 'a');
    std::vector<uint8_t> record = Stored(Text(plain.c_str()));
    EXPECT_EQ(StoredCount(record), TextStoredBytes);
    EXPECT_EQ(record.size(), 4u + TextStoredBytes);
    EXPECT_EQ(ReadBack(record).Length(), TextStoredBytes);

    // The page-1 cell after 1022 plain ones needs four bytes: the marker is not split.
    const std::string mixed = std::string(1022, 'b').append("|1|\xC0\xC1");
    record = Stored(Text(mixed.c_str()));
    EXPECT_EQ(StoredCount(record), 1022);
    TextString back = ReadBack(record);
    EXPECT_EQ(back.Length(), 1022);
    EXPECT_EQ(back.FindCell(MakeCell('|')), -1);
}

// A count above the limit, a negative count or a zero count reads as empty, and reading stops
// after the four count bytes. A count larger than the bytes present reads what is there. A record
// shorter than four bytes reads nothing. A count of 3 reads three bytes and leaves the 'w'.
TEST_F(TextStoredFormTest, BadCountsReadAsEmptyAndNothingPastTheRecordIsRead)
{
    struct Case {
        std::vector<uint8_t> record;
        const char* expected;
        int readPosition;
    };
    const Case cases[] = {
        {{0xD0, 0x07, 0, 0, 'a', 'b'}, "", 4},              // 2000
        {{0x01, 0x04, 0, 0, 'a', 'b'}, "", 4},              // 1025
        {{0xFB, 0xFF, 0xFF, 0xFF, 'a'}, "", 4},             // -5
        {{0, 0, 0, 0x80, 'a'}, "", 4},                      // INT_MIN
        {{0, 0, 0, 0, 'a'}, "", 4},                         // 0
        {{10, 0, 0, 0, 'a', '|', '1', '|', 'b'}, "a|1|b", 9},  // fewer bytes than counted
        {{3, 0}, "", 0},                                    // not even a count
        {{3, 0, 0, 0, 'x', 'y', 'z', 'w'}, "xyz", 7},
    };
    for (const Case& c : cases) {
        int position = -1;
        EXPECT_EQ(Markup(ReadBack(c.record, &position)), c.expected);
        EXPECT_EQ(position, c.readPosition);
    }
}

TEST_F(TextStoredFormTest, RandomRecordsNeverReadPastTheirBytes)
{
    // The seed is fixed, so every run sees the same records. On even rounds the count is forced
    // into 0..1199, so both counts within the limit and counts past it occur.
    std::mt19937 random(1108);
    for (int round = 0; round < 2000; ++round) {
        std::vector<uint8_t> record(random() % 1100);
        for (uint8_t& byte : record) byte = static_cast<uint8_t>(random());
        if (record.size() >= 4 && round % 2 == 0) {
            int32_t count = static_cast<int32_t>(random() % 1200);
            std::memcpy(record.data(), &count, sizeof count);
        }
        RecordStream stream;
        ASSERT_TRUE(stream.Load(record.data(), static_cast<int>(record.size())));
        TextString text;
        ReadTextString(stream, text);
        EXPECT_LE(text.Length(), TextStoredBytes);
        EXPECT_LE(stream.ReadPosition(), static_cast<int>(record.size()));
        std::vector<uint8_t> again = Stored(text);
        EXPECT_TRUE(ReadBack(again).Equals(text)) << "round " << round;
    }
}

// Each cell adds its page and its byte. The checksum of "123456789" is 0x31 + ... + 0x39 = 477.
// The page-1 cell of "A|1|\xC0" adds 1 + 0xC0, and an empty text gives 0 for both sums.
TEST_F(TextStringTest, ChecksumsCoverEveryByteOfTheCells)
{
    TextString digits = Text("123456789");
    EXPECT_EQ(digits.Crc16(), 0xC0D0);  // CRC-16/ARC of 00 31 00 32 ... 00 39
    EXPECT_EQ(digits.Checksum(), 477);
    EXPECT_EQ(Text("A|1|\xC0").Crc16(), 0xD451);
    EXPECT_EQ(Text("A|1|\xC0").Checksum(), 0x41 + 1 + 0xC0);
    EXPECT_NE(Text("AB").Crc16(), Text("AC").Crc16());
    EXPECT_NE(Text("AB").Checksum(), Text("AC").Checksum());
    EXPECT_EQ(TextString().Crc16(), 0);
    EXPECT_EQ(TextString().Checksum(), 0);
}

// An index outside the table, either 11 or -1, a null entry, or a missing entry all fall back to
// the first text. A group with no texts at all gives "". String decodes the chosen markup, so the
// Russian entry holds 7 cells, the first of them on page 1.
TEST_F(TextStringTest, TextGroupsPickTheLanguageAndFallBackToEnglish)
{
    const TextGroup alarm = {{"Alarm", "Alarme", "Alarm", "Alarma", "Allarme", "Alarm", "Alarm",
                              "|1|\xD2\xF0\xE5\xE2\xEE\xE3\xE0", "Signalizace", "Alarm", "H\xE4lytys"}};
    const TextGroup partial = {{"Depth", nullptr}};
    const TextGroup none = {};
    EXPECT_STREQ(alarm.Text(LanguageFrench), "Alarme");
    EXPECT_STREQ(alarm.Text(LanguageFinnish), "H\xE4lytys");
    EXPECT_EQ(alarm.String(LanguageRussian).Length(), 7);
    EXPECT_EQ(*alarm.String(LanguageRussian).CellAt(0), MakeCell(0xD2, 1));
    EXPECT_STREQ(alarm.Text(11), "Alarm");
    EXPECT_STREQ(alarm.Text(-1), "Alarm");
    EXPECT_STREQ(partial.Text(LanguageCzech), "Depth");
    EXPECT_STREQ(none.Text(LanguageGerman), "");
}

// While `full` lives, every operation that would allocate leaves the text untouched, keeping
// length 3 and capacity 3. New texts come out empty, and ToCString reports -1 with a null buffer.
// Erase and ToUpper work in place, so "abc" ends as "BC".
TEST_F(TextHeapTest, AFullHeapLeavesTextsAsTheyWere)
{
    TextString text = Text("abc");
    TextString other = Text("defgh");
    TextString longer = Text("a longer text");
    {
        HeapExhaustion full;
        text.AppendChar('x');
        text.Append(other);
        text.Insert(other, 1);
        text.AppendInt(42);
        text.SetCapacity(100);
        text.Assign(longer);
        EXPECT_EQ(text.Length(), 3);
        EXPECT_EQ(text.Capacity(), 3);
        EXPECT_EQ(TextString::FromInt(5, false).Length(), 0);
        EXPECT_EQ(TextString(other).Length(), 0);
        CharArrayRef bytes;
        EXPECT_EQ(text.ToCString(bytes), -1);
        EXPECT_EQ(bytes.Get(), nullptr);
        text.Erase(0, 0);
        text.ToUpper();
    }
    EXPECT_EQ(Markup(text), "BC");
}

}  // namespace
