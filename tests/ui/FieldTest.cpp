// The field editor and its fields on the real fonts: the character sets, the value padded and
// cut to its format, the character cycle with its leading-digit test, the cursor walk, clearing,
// title case, the number setters with their clamps, committing and cancelling, and the keys the
// Screen refuses with the error tone (the last test runs on the harness).
#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "graphics/Font.h"
#include "tests/ui/ScreenHarness.h"
#include "ui/CharacterSets.h"
#include "ui/FieldEditor.h"
#include "ui/Fields.h"

namespace {

TextString Text(const char* s) { return TextString::FromCString(s); }

// Page-0 cells as their characters; the blank digit (cell 0) as '~', another page as '?'.
std::string Show(const TextString& text)
{
    // Show keeps one character per cell, so an index into its result is a cell index, which Steps
    // relies on when it reads the character at GetCursor().
    std::string out;
    for (int i = 0; i < text.Length(); ++i) {
        const Cell cell = *text.CellAt(i);
        if (CellPage(cell) != 0) out += '?';
        else out += CellCharacter(cell) == 0 ? '~' : static_cast<char>(CellCharacter(cell));
    }
    return out;
}

Point At(int x, int y) { return Point(static_cast<int16_t>(x), static_cast<int16_t>(y)); }

// Fields measure their cells on a surface-less control: only the fonts are needed.
const SurfaceRef NoSurface;

// The cursor's cell after each RIGHT press until one is refused, starting from Edit (true).
std::vector<int> CursorWalk(FieldEditor& field)
{
    // The starting cell is recorded before any press, so the list holds every cell the cursor
    // visits. A press returns true when refused; each accepted press is followed by its release so
    // the next one counts as fresh, which matters at least for LEFT, as the clearing test shows.
    // The guard of 40 ends the walk if a field never refuses RIGHT.
    std::vector<int> cells{field.GetCursor()};
    for (int guard = 0; guard < 40 && !field.OnRightKey(true); ++guard) {
        field.OnRightKey(false);
        cells.push_back(field.GetCursor());
    }
    return cells;
}

// The character of the cursor cell after each press of one key.
std::string Steps(FieldEditor& field, bool up, int presses)
{
    std::string out;
    for (int i = 0; i < presses; ++i) {
        // No release is sent between the presses, so the cycle keys are accepted as repeats; each
        // press must be accepted, and the cell under the cursor is read right after it.
        EXPECT_FALSE(up ? field.OnUpKey(true) : field.OnDownKey(true));
        out += Show(field.valueText)[field.GetCursor()];
    }
    return out;
}

void MoveRight(FieldEditor& field, int presses)
{
    // ASSERT_FALSE returns from this helper only: the calling test goes on, with the cursor short
    // of where it was meant to be.
    for (int i = 0; i < presses; ++i) {
        ASSERT_FALSE(field.OnRightKey(true));
        field.OnRightKey(false);
    }
}

}  // namespace

TEST(CharacterSets, EveryRowHoldsSixteenSetsThatTheFontsDraw)
{
    // Every set exists in every row, on the two font pages only, with its blank first where it has one.
    for (int language = 0; language < LanguageCount; ++language) {
        for (int set = 0; set < CharacterSetCount; ++set) {
            const TextString& cells = CharacterSet(language, set);
            // Every set must hold more than one cell, so a cycle over it has somewhere to go.
            ASSERT_GT(cells.Length(), 1) << language << " " << set;
            for (int i = 0; i < cells.Length(); ++i) EXPECT_LT(CellPage(*cells.CellAt(i)), 2) << language << " " << set;
            // These three sets must start with a blank cell; the others may start with anything.
            if (set == CharacterSetBlankOrDigit || set == CharacterSetLetters || set == 15) {
                EXPECT_EQ(*cells.CellAt(0), CharCell(' ')) << language << " " << set;
            }
        }
        // For the sets listed, the Russian row must hold the very same cells as the English row;
        // the English row is compared with itself and passes trivially.
        if (language != LanguageEnglish && language != LanguageRussian) continue;
        for (int set : {0, 1, 3, 6, 7, 8, 9, 10, 13, 14, 15}) {
            EXPECT_TRUE(CharacterSet(language, set).Equals(CharacterSet(LanguageEnglish, set))) << set;
        }
    }
    EXPECT_EQ(Show(CharacterSet(LanguageEnglish, CharacterSetLetters)),
              " abcdefghijklmnopqrstuvwxyz!#&*()-/'.,0123456789");
    EXPECT_EQ(Show(CharacterSet(LanguageEnglish, CharacterSetSign)), "+-");
    EXPECT_EQ(Show(CharacterSet(LanguageSwedish, CharacterSetUpDown)), "UN");
    // An out-of-range language, an out-of-range set and the literal set all give an empty text
    // instead of failing.
    EXPECT_EQ(CharacterSet(LanguageCount, 0).Length(), 0);
    EXPECT_EQ(CharacterSet(0, CharacterSetCount).Length(), 0);
    EXPECT_EQ(CharacterSet(0, FieldLiteralSet).Length(), 0);

    // Russian: a blank, the 33 lower-case letters on page 1, then the English tail; the
    // initials are page-1 capitals.
    const TextString& russian = CharacterSet(LanguageRussian, CharacterSetLetters);
    // 21 is the length of the English tail "!#&*()-/'.,0123456789": 11 signs and 10 digits.
    ASSERT_EQ(russian.Length(), 1 + 33 + 21);
    // A lower-case cell is one that LowerCaseCell leaves unchanged and UpperCaseCell changes.
    for (int i = 1; i <= 33; ++i) {
        const Cell cell = *russian.CellAt(i);
        EXPECT_EQ(CellPage(cell), 1) << i;
        EXPECT_EQ(LowerCaseCell(cell), cell) << i;
        EXPECT_NE(UpperCaseCell(cell), cell) << i;
    }
    // Index 34 skips the blank and the 33 page-1 letters, leaving only the tail.
    EXPECT_EQ(Show(russian).substr(34), "!#&*()-/'.,0123456789");
    for (int set : {CharacterSetNorthSouth, CharacterSetWestEast, CharacterSetUpDown, CharacterSetRightLeft}) {
        const TextString& initials = CharacterSet(LanguageRussian, set);
        ASSERT_EQ(initials.Length(), 2) << set;
        // Lowering must change each initial, so each one is a capital.
        for (int i = 0; i < 2; ++i) EXPECT_NE(LowerCaseCell(*initials.CellAt(i)), *initials.CellAt(i)) << set;
    }

    // Czech: the marked letters come out as their base letters, no marker is left.
    EXPECT_EQ(Show(CharacterSet(LanguageCzech, CharacterSetLetters)),
              " a\xE1"
              "bccdde\xE9"
              "efghi\xED"
              "jklmnno\xF3"
              "pqrrssttu\xFA"
              "uvwxy\xFD"
              "zz!#&*()-/'.,0123456789");
}

TEST(FieldEditor, SetTextPadsAShortValueAndCutsALongOne)
{
    // Padding and cutting are measured in cells laid out with the fonts, so a build without them
    // cannot run this test.
    ASSERT_NE(FontByNumber(FieldEditFont), nullptr) << "needs the real fonts";
    TimeField time24(At(0, 0), At(120, 40), NoSurface);
    TimeField time12(At(0, 0), At(120, 40), NoSurface);
    time12.SetFormatIndex(TimeFormat12Hours);
    TimeField outside(At(0, 0), At(120, 40), NoSurface);
    // 7 names no time format; the field falls back to 24 hours, as the last check of this test
    // confirms.
    outside.SetFormatIndex(7);
    TextField name(At(0, 0), At(120, 40), NoSurface);
    // The cases below show the value padded with blanks to four cells and cut at four.
    name.SetLength(2, 4);
    struct Case {
        FieldEditor* field;
        const char* text;
        const char* value;
    };
    // A short value is completed from the format's fill (the minutes' second digit and the seconds
    // take '0'), a long one loses everything past the last cell, and an empty 12-hour value gets
    // AM.
    const Case cases[] = {
        {&time24, "", "00:00:00"},
        {&time24, "12:3", "12:30:00"},
        {&time24, "12:30:00:99", "12:30:00"},
        {&time12, "", "00:00:00 AM"},
        {&time12, "11:05:00 P", "11:05:00 PM"},
        {&outside, "1", "10:00:00"},
        {&name, "ab", "ab  "},
        {&name, "salmon", "salm"},
    };
    for (const Case& c : cases) {
        c.field->SetText(Text(c.text));
        EXPECT_EQ(Show(c.field->valueText), c.value) << c.text;
        // After every SetText the cell count must match the value's length, whether the text was
        // padded or cut.
        EXPECT_EQ(c.field->cellCount, c.field->valueText.Length()) << c.text;
    }
    EXPECT_EQ(outside.formatIndex, TimeFormat24Hours);
}

TEST(FieldEditor, TheCycleRefusesLeadingDigitsOutsideTheRange)
{
    // 09:30:00: the first hour digit runs 0, 1, 2 and round (3 to 9 would exceed 23), the second
    // every digit whatever the first holds.
    TimeField time(At(0, 0), At(120, 40), NoSurface);
    time.SetText(Text("09:30:00"));
    ASSERT_TRUE(time.Edit(true));
    // From '0' each UP gives 1, 2, then wraps to 0 and 1, because a leading 3 to 9 would exceed
    // 23.
    EXPECT_EQ(Steps(time, true, 4), "1201");
    // DOWN from 1 gives 0, then wraps back to 2, the highest leading digit allowed.
    EXPECT_EQ(Steps(time, false, 2), "02");
    // 29 is kept although it is above 23: the test looks only at the leading digit, and the second
    // digit 9 was never changed.
    EXPECT_EQ(Show(time.valueText), "29:30:00");
    MoveRight(time, 1);
    // UP from 9 wraps to 0 first, so ten presses run 0 through 9.
    EXPECT_EQ(Steps(time, true, 10), "0123456789");
    EXPECT_EQ(Steps(time, false, 1), "8");
    EXPECT_EQ(Show(time.valueText), "28:30:00");

    // 12 hours: the first digit 0 and 1 only; the A/P cell flips.
    time.SetFormatIndex(TimeFormat12Hours);
    time.SetText(Text("09:30:00 AM"));
    ASSERT_TRUE(time.Edit(true));
    // From '0' the 12-hour leading digit alternates between 1 and 0.
    EXPECT_EQ(Steps(time, true, 3), "101");
    // Six presses pass cells 1, 3, 4, 6 and 7 and land on cell 9, the A/P cell, skipping the
    // colons and the space.
    MoveRight(time, 6);
    EXPECT_EQ(Steps(time, true, 2), "PA");

    // No leading digit of 15 to 19 passes the test on two cells (10 is below 15): after one
    // lap each cell keeps its character.
    const FieldSegment narrow[] = {{CharacterSetDigits, 2, 15, 19, CharCell('0')}};
    PlainField field(At(0, 0), At(120, 40), NoSurface);
    field.SetFormat(narrow, 1);
    field.SetText(Text("17"));
    ASSERT_TRUE(field.Edit(true));
    // Every candidate for the first cell is refused, so each press laps round back to '1'.
    EXPECT_EQ(Steps(field, true, 2), "11");
    EXPECT_EQ(Steps(field, false, 1), "1");
    MoveRight(field, 1);
    EXPECT_EQ(Steps(field, true, 1), "7");
    EXPECT_EQ(Show(field.valueText), "17");
}

// A minimum below 10 leaves the leading digit 0 open, since 5 to 99 are written with it; only the
// maximum limits the leading digit then.
TEST(FieldEditor, AMinimumBelowTenLimitsTheLeadingDigitOnlyByTheMaximum)
{
    NumberField field(At(0, 0), At(120, 40), NoSurface);
    field.SetRange(5, 200, 0, false);
    for (const char* value : {"005", "050", "099", "200"}) {
        SCOPED_TRACE(value);
        // Each target starts again from "200", so every cell is reached from 2, 0, 0 by at most
        // ten UP presses.
        field.SetValue(200);
        ASSERT_TRUE(field.Edit(true));
        for (int cell = 0; cell < 3; ++cell) {
            if (cell > 0) MoveRight(field, 1);
            // At most ten UP presses cover a whole digit cycle; if the target digit never comes
            // up, the assert below names the cell.
            for (int press = 0; press < 10 && Show(field.valueText)[cell] != value[cell]; ++press)
                field.OnUpKey(true);
            ASSERT_EQ(Show(field.valueText)[cell], value[cell]) << "cell " << cell << " never takes it";
        }
        // Leaving edit mode commits the typed cells, so GetValue must read back the target as a
        // number.
        EXPECT_FALSE(field.Edit(false));
        EXPECT_EQ(field.GetValue(), std::stoi(value));
    }

    // 3 to 9 would lead past 200.
    field.SetValue(5);
    ASSERT_TRUE(field.Edit(true));
    // From "005": 1, 2, then wraps to 0 and 1, since 3 to 9 in the leading cell would exceed 200.
    EXPECT_EQ(Steps(field, true, 4), "1201");
    EXPECT_EQ(Steps(field, false, 2), "02");
}

TEST(FieldEditor, TheCursorWalksTheCellsAndSkipsLiterals)
{
    TimeField time24(At(0, 0), At(120, 40), NoSurface);
    TimeField time12(At(0, 0), At(120, 40), NoSurface);
    time12.SetFormatIndex(TimeFormat12Hours);
    NumberField number(At(0, 0), At(120, 40), NoSurface);
    // Range 0 to 50, two decimals, signed: six cells such as "+00.00", where the point at cell 3
    // is skipped.
    number.SetRange(0, 50, 2, true);
    PlainField leading(At(0, 0), At(120, 40), NoSurface);
    // A literal '$' in cell 0 ahead of three digits: the walk starts on cell 1 because a literal
    // cell cannot hold the cursor.
    const FieldSegment dollars[] = {{FieldLiteralSet, 1, 0, 0, CharCell('$')}, {CharacterSetDigits, 3, 0, 999, 0}};
    leading.SetFormat(dollars, 2);
    struct Case {
        FieldEditor* field;
        std::vector<int> cells;
    };
    // The 24-hour walk skips the colons at 2 and 5; the 12-hour walk adds the A/P cell at 9.
    const Case cases[] = {
        {&time24, {0, 1, 3, 4, 6, 7}},
        {&time12, {0, 1, 3, 4, 6, 7, 9}},
        {&number, {0, 1, 2, 4, 5}},
        {&leading, {1, 2, 3}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(Show(c.field->valueText));
        ASSERT_TRUE(c.field->Edit(true));
        EXPECT_EQ(CursorWalk(*c.field), c.cells) << "RIGHT on the last cell is refused";
        // The walk ends with the cursor on the last cell, so LEFT retraces from the second-to-last
        // entry down to cell 0.
        for (int i = static_cast<int>(c.cells.size()) - 2; i >= 0; --i) {
            EXPECT_FALSE(c.field->OnLeftKey(true));
            c.field->OnLeftKey(false);
            EXPECT_EQ(c.field->GetCursor(), c.cells[i]);
        }
    }

    // A value wider than the field scrolls to keep the cursor cell 10 pixels inside the right
    // edge, and back to the start.
    TextField name(At(0, 0), At(40, 40), NoSurface);
    // Ten wide letters in a 40-pixel field cannot all show at once, so moving right must scroll.
    name.SetText(Text("mmmmmmmmmm"));
    ASSERT_TRUE(name.Edit(true));
    MoveRight(name, 9);
    EXPECT_GT(name.scroll, 0);
    // The right edge of the cursor cell, minus the scroll, sits exactly 10 pixels inside the
    // field's width.
    EXPECT_EQ(name.cursorX + name.cursorW - name.scroll, name.width - 10);
    for (int i = 0; i < 9; ++i) {
        ASSERT_FALSE(name.OnLeftKey(true));
        name.OnLeftKey(false);
    }
    EXPECT_EQ(name.scroll, 0);

    // A cell outside its set is filled on arrival, except in a text field.
    const FieldSegment digits[] = {{CharacterSetDigits, 3, 0, 999, CharCell('0')}};
    PlainField plain(At(0, 0), At(120, 40), NoSurface);
    plain.SetFormat(digits, 1);
    // 'x' is not in the digit set, so moving onto cell 1 fills it with the segment's '0'.
    plain.SetText(Text("1x3"));
    name.SetText(Text("a%c"));
    for (FieldEditor* field : {static_cast<FieldEditor*>(&plain), static_cast<FieldEditor*>(&name)}) {
        ASSERT_TRUE(field->Edit(true));
        MoveRight(*field, 1);
    }
    // Only the cell the cursor reached was filled; cells 0 and 2 keep their digits.
    EXPECT_EQ(Show(plain.valueText), "103");
    EXPECT_EQ(Show(name.valueText).substr(0, 3), "a%c");
    EXPECT_EQ(Steps(name, true, 1), "a") << "UP on a cell outside the set starts from its first character";
}

TEST(FieldEditor, LeftOnTheFirstCellClearsOnAFreshPressOnly)
{
    NumberField number(At(0, 0), At(120, 40), NoSurface);
    // Clearing a number sets it to its minimum, so the first cell must turn into "005".
    number.SetRange(5, 200, 0, false);
    number.SetValue(123);
    TimeField time(At(0, 0), At(120, 40), NoSurface);
    time.SetText(Text("09:30:15"));
    PlainField blanks(At(0, 0), At(120, 40), NoSurface);
    const FieldSegment blankDigits[] = {{CharacterSetBlankOrDigit, 3, 0, 999, CharCell(' ')},
                                        {FieldLiteralSet, 1, 0, 0, CharCell('m')}};
    blanks.SetFormat(blankDigits, 2);
    // After clearing, a blank-or-digit group reads as a single 0 followed by blanks, in front of
    // the literal 'm'.
    blanks.SetText(Text("42 m"));
    TextField name(At(0, 0), At(120, 40), NoSurface);
    // The ten blanks expected below show that a text field without SetLength holds ten cells, all
    // cleared.
    name.SetText(Text("pike"));
    struct Case {
        FieldEditor* field;
        const char* cleared;
    };
    const Case cases[] = {
        {&number, "005"},
        {&time, "00:00:00"},
        {&blanks, "0  m"},
        {&name, "          "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.cleared);
        ASSERT_TRUE(c.field->Edit(true));
        // A fresh LEFT on cell 0 is accepted and clears the whole value.
        EXPECT_FALSE(c.field->OnLeftKey(true));
        EXPECT_EQ(Show(c.field->valueText), c.cleared);
        // A second press with no release between counts as auto-repeat: it is refused and clears
        // nothing more.
        EXPECT_TRUE(c.field->OnLeftKey(true)) << "an auto-repeated press is refused";
        EXPECT_FALSE(c.field->OnLeftKey(false));
        EXPECT_FALSE(c.field->OnLeftKey(true)) << "a fresh press clears again";
        EXPECT_EQ(c.field->GetCursor(), 0);
    }
}

TEST(FieldEditor, GetTextNormalisesTheValue)
{
    PlainField blanks(At(0, 0), At(120, 40), NoSurface);
    const FieldSegment blankDigits[] = {{CharacterSetBlankOrDigit, 3, 0, 999, CharCell(' ')},
                                        {FieldLiteralSet, 1, 0, 0, CharCell('m')}};
    // GetText moves the digits of a blank-or-digit group to the front, and an all-blank group
    // becomes "0" with its blanks.
    blanks.SetFormat(blankDigits, 2);
    TextField name(At(0, 0), At(120, 40), NoSurface);
    struct Case {
        FieldEditor* field;
        const char* value;
        const char* text;
    };
    // Text fields come back as they were set, inner blanks and an empty value included.
    const Case cases[] = {
        {&blanks, " 42m", "42 m"},
        {&blanks, "   m", "0  m"},
        {&name, "lake", "lake"},
        {&name, "o'neil  x", "o'neil  x"},
        {&name, "", ""},
    };
    for (const Case& c : cases) {
        c.field->SetText(Text(c.value));
        EXPECT_EQ(Show(c.field->GetText()), c.text) << c.value;
    }
}

TEST(FieldEditor, ALettersValueStaysInTitleCase)
{
    struct Case {
        const char* value;
        int cell;
        bool up;
        const char* text;
    };
    // Cases: the cell to step, the direction of the one press, and the text expected back.
    const Case cases[] = {
        {"lake", 3, true, "Lakf"},
        // A blank stepped away and back: only the title case changes the value.
        {"o'neil", 6, true, "O'neil"},
        {"jean-luc", 9, true, "Jean-Luc"},
        {"ANNA", 1, false, "Amna"},
    };
    for (const Case& c : cases) {
        TextField name(At(0, 0), At(120, 40), NoSurface);
        name.SetText(Text(c.value));
        ASSERT_TRUE(name.Edit(true));
        MoveRight(name, c.cell);
        Steps(name, c.up, 1);
        // Cells past the end of the value are blanks, so a press there is undone by the opposite
        // press, leaving only the title-case change.
        if (c.cell >= static_cast<int>(std::string(c.value).size())) Steps(name, !c.up, 1);
        EXPECT_EQ(Show(name.GetText()), c.text) << c.value;
    }
}

TEST(NumberField, SettersClampToTheRangeAndShowTheFill)
{
    // NaN and the infinities test the clamps of SetFloatValue; NaN gives the minimum in both cases
    // where it appears.
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float infinity = std::numeric_limits<float>::infinity();
    struct Case {
        int32_t min, max;
        int16_t decimals;
        bool isSigned;
        bool asFloat;
        float value;
        const char* edited;
        const char* shown;
        double read;
    };
    // Columns: range, decimals, sign, setter, the value given, the cells in edit mode, the cells
    // shown with leading zeros as '~', and the value read back. -infinity clamps to -50.99, the
    // magnitude of the maximum with all decimals at 9.
    const Case cases[] = {
        {0, 9999, 0, false, false, 42, "0042", "~~42", 42},
        {0, 9999, 0, false, false, 0, "0000", "~~~0", 0},
        {0, 9999, 0, false, false, 12345, "9999", "9999", 9999},
        {10, 500, 0, false, false, 3, "010", "~10", 10},
        {0, 100, 0, true, false, -500, "-100", "-100", -100},
        {0, 100, 0, true, false, 7, "+007", "+~~7", 7},
        {0, 100, 0, true, false, 0, "+000", "+~~0", 0},
        {0, 99, 1, false, false, 42, "42.0", "42.0", 42},
        {0, 99, 1, false, true, 250, "99.9", "99.9", 99.9},
        {0, 99, 1, false, true, 99.97f, "99.9", "99.9", 99.9},
        {0, 99, 1, false, true, infinity, "99.9", "99.9", 99.9},
        {5, 99, 1, false, true, nan, "05.0", "~5.0", 5},
        {5, 99, 1, false, true, -2, "05.0", "~5.0", 5},
        {0, 50, 2, true, true, -3.25f, "-03.25", "-~3.25", -3.25},
        {0, 50, 2, true, true, nan, "+00.00", "+~0.00", 0},
        {0, 50, 2, true, true, -infinity, "-50.99", "-50.99", -50.99},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.edited);
        NumberField field(At(0, 0), At(120, 40), NoSurface);
        field.SetRange(c.min, c.max, c.decimals, c.isSigned);
        if (c.asFloat) field.SetFloatValue(c.value);
        else field.SetValue(static_cast<int32_t>(c.value));
        // Outside edit mode the leading zeros are blank cells; in edit mode they are real '0'
        // cells.
        EXPECT_EQ(Show(field.displayText), c.shown);
        ASSERT_TRUE(field.Edit(true));
        // Editing shows every digit, so the fill has to be restored when the edit ends.
        EXPECT_EQ(Show(field.valueText), c.edited);
        EXPECT_FALSE(field.Edit(false));
        EXPECT_EQ(Show(field.displayText), c.shown);
        if (c.decimals > 0) EXPECT_DOUBLE_EQ(field.GetFloatValue(), c.read);
        else EXPECT_EQ(field.GetValue(), static_cast<int32_t>(c.read));
    }
    NumberField fresh(At(0, 0), At(120, 40), NoSurface);
    EXPECT_EQ(Show(fresh.displayText), "~~~0");
    // The integer part is padded on the left with the fill cell given, here a blank.
    EXPECT_EQ(Show(FormatFloat(2.5f, 4, 1, CharCell(' '))), "  2.5");
    EXPECT_EQ(Show(FormatFloat(123.5f, 2, 1, CharCell('0'))), "123.5") << "a longer text is kept whole";
}

TEST(FieldEditor, CommitKeepsTheEditAndCancelRestoresTheValueFromBefore)
{
    NumberField field(At(0, 0), At(120, 40), NoSurface);
    field.SetValue(42);
    ASSERT_TRUE(field.Edit(true));
    // UP on cell 0 of "0042" makes it "1042"; three RIGHTs then reach the last cell, where DOWN
    // turns 2 into 1.
    field.OnUpKey(true);
    MoveRight(field, 3);
    field.OnDownKey(true);
    EXPECT_EQ(Show(field.valueText), "1041");
    // Cancel puts back 42, the value from before Edit(true), ends editing and returns the cursor
    // to cell 0.
    field.CancelEdit();
    EXPECT_EQ(field.editing, 0);
    EXPECT_EQ(field.GetCursor(), 0);
    EXPECT_EQ(field.GetValue(), 42);
    EXPECT_EQ(Show(field.displayText), "~~42");

    // This time the edit is committed: UP on cell 0 alone gives 1042.
    ASSERT_TRUE(field.Edit(true));
    field.OnUpKey(true);
    EXPECT_FALSE(field.Edit(false));
    EXPECT_EQ(field.GetValue(), 1042);
    // Outside edit mode there is no edit to cancel: a value set since stays.
    field.SetValue(7);
    field.CancelEdit();
    EXPECT_EQ(field.GetValue(), 7);

    // A format without a cell to edit refuses edit mode.
    PlainField label(At(0, 0), At(120, 40), NoSurface);
    // Three literal cells only: edit mode is refused and the value is the literal fill.
    const FieldSegment literal[] = {{FieldLiteralSet, 3, 0, 0, CharCell('-')}};
    label.SetFormat(literal, 1);
    EXPECT_FALSE(label.Edit(true));
    EXPECT_EQ(label.editing, 0);
    EXPECT_EQ(Show(label.valueText), "---");
    // With no format set, the field has no cell at all; edit mode and RIGHT are both refused.
    PlainField empty(At(0, 0), At(120, 40), NoSurface);
    EXPECT_FALSE(empty.Edit(true));
    EXPECT_TRUE(empty.OnRightKey(true));
}

TEST(FieldEditor, TheScreenTonesForTheRefusedKeys)
{
    // The form is built from this two-row table; afterBuild then puts a number field holding 42
    // into slot 0.
    static const TextGroup Caption{{"Depth"}};
    static const TextGroup Title{{"Alarm"}};
    static const ControlDescriptor table[] = {
        {ControlKindNone, 0, -1, -1, -1, -1, 0, 11, 0, 0, 0, 0, &Caption, nullptr},
        {ControlKindTitle, 1, 0, 0, 0, 0, 0, 9, 0, 0, 0, 0, &Title, nullptr},
    };
    ASSERT_TRUE(RunScreenScript([](ScreenHarness& harness) {
        FormScreenRef form = harness.MakeForm(ViewKey{1, ViewKeyMiddle, 1003}, table, 2);
        form->afterBuild = [&harness](FormScreen& screen) {
            auto* field = new NumberField(At(10, 30), At(120, 40), harness.surface);
            field->SetValue(42);
            screen.slots[0] = field;
        };
        form->HandleEvent(ScreenEventOpen);
        auto* field = static_cast<NumberField*>(form->slots[0].Get());
        ASSERT_EQ(field->editing, 1) << "a form of one field opens editing";
        // Takes what the opening recorded, so the tone counts below see only the key events.
        harness.TakeCalls();

        // A fresh LEFT on cell 0 clears with no tone; the default minimum is 0.
        form->HandleEvent(ScreenEventLeftPress);
        EXPECT_EQ(harness.TakeTones(), 0);
        EXPECT_EQ(field->GetValue(), 0) << "cleared to the minimum";
        // The same key pressed again with no release is the refused auto-repeat and sounds one
        // tone.
        form->HandleEvent(ScreenEventLeftPress);
        EXPECT_EQ(harness.TakeTones(), 1) << "held";
        form->HandleEvent(ScreenEventLeftRelease);
        // Three RIGHTs from cell 0 reach cell 3, the last of the four digits; UP there turns 0
        // into 1, giving "0001".
        for (int i = 0; i < 3; ++i) {
            form->HandleEvent(ScreenEventRightPress);
            form->HandleEvent(ScreenEventRightRelease);
        }
        form->HandleEvent(ScreenEventUpPress);
        form->HandleEvent(ScreenEventUpRelease);
        EXPECT_EQ(harness.TakeTones(), 0);
        form->HandleEvent(ScreenEventRightPress);
        form->HandleEvent(ScreenEventRightRelease);
        EXPECT_EQ(harness.TakeTones(), 1) << "RIGHT on the last cell";
        EXPECT_EQ(Show(field->valueText), "0001");
        // EXIT ends editing and keeps the edited 1 rather than restoring 42.
        form->HandleEvent(ScreenEventExitPress);
        form->HandleEvent(ScreenEventExitRelease);
        EXPECT_EQ(field->editing, 0);
        EXPECT_EQ(field->GetValue(), 1);
    }));
}
