// FieldEditor: the control through which the user types a value with the arrow keys alone.
//
// The value is a row of character cells divided into the segments of a format: LEFT and RIGHT
// move a cursor from cell to cell, skipping literal segments; UP and DOWN step the cell under the
// cursor through its segment's character set (CharacterSets.h), wrapping around. A digits
// segment refuses a leading digit that would take its value out of its range; a letters segment
// keeps the whole value in title case. The text always spans the format: SetText pads a short
// text and cuts a long one, and SetFormat fits the current text to the new format, so every cell
// under the cursor exists. Outside edit mode the leading zeros of digits segments show as the
// segment's fill cell.
//
// Limits: at most FieldMaxSegments segments of at most 255 cells each; a segment whose set is not
// in the table edits nothing. Every operation runs on the task that holds the screen Mutex; UpdateCursor and Draw ask
// the graphics server for sizes (they may switch tasks; not on an interrupt path).
#pragma once

#include <cstdint>

#include "runtime/CountedBlock.h"
#include "runtime/FontPage.h"
#include "runtime/TextString.h"
#include "ui/Control.h"

// The set number of a literal segment: its cells come from the text and the cursor skips them.
constexpr int FieldLiteralSet = 17;
constexpr int FieldMaxSegments = 10;
constexpr int FieldEditFont = 18;

struct FieldSegment {
    // A set of the CharacterSetTable, or FieldLiteralSet.
    int32_t setIndex;
    int16_t width;
    // The range of a digits segment; for a letters segment max is the longest text.
    int32_t min;
    int32_t max;
    // A digits segment shows this cell for its leading zeros; a literal segment pads a short text
    // with it.
    Cell fill;
};

class FieldEditor : public FocusableControl {
public:
    FieldEditor(Point position, Point size, const SurfaceRef& surface);

    // Copies count segments (at most FieldMaxSegments) and fits the value to them.
    void SetFormat(const FieldSegment* format, int count);
    // A new value; a letters first segment grows to its max cells. Does not move the cursor.
    // It hides the caption's Control::SetText, which a caller holding a field names in full.
    void SetText(const TextString& value);
    // The value normalised: a letters value without its trailing blanks; elsewhere the blanks of
    // blank-or-digit segments moved to the segment's end.
    TextString GetText() const;
    int16_t GetCursor() const { return cursor; }
    // Resets the value to its minimum: digits segments to their min, blank-or-digit segments to
    // blanks (the first cell of the text to '0'), other sets to their first character.
    void Clear();
    // Steps the cursor cell by delta through its set, passing over refused leading digits; after a
    // whole lap with none allowed the cell keeps its character.
    void CycleCharacter(int delta);
    // The first cell and every cell after one that is neither a letter nor an apostrophe upper
    // case, the rest lower case.
    void ApplyTitleCase();
    // Measures the cursor cell and scrolls the value to keep it in view.
    void UpdateCursor();
    // The cells of the cursor's segment.
    TextString GetSegmentText() const;

    void Draw(bool active) override;
    bool OnDownKey(bool pressed) override;
    bool OnUpKey(bool pressed) override;
    bool OnLeftKey(bool pressed) override;
    bool OnRightKey(bool pressed) override;
    // A format without a segment to edit refuses to begin.
    bool Edit(bool begin) override;
    void CancelEdit() override;

    FieldSegment segments[FieldMaxSegments] = {};
    int16_t segmentCount = 0;
    int32_t charSetLanguage = 0;
    uint8_t fillOnArrival = 1;
    TextString valueText;
    TextString savedText;
    TextString displayText;
    int32_t editFont = FieldEditFont;
    // One entry a cell of valueText: its index in its segment's set, -1 when it is not in the set.
    ShortArrayRef cellIndex;
    int16_t cellCount = 0;
    int16_t cursorX = 0;
    int16_t cursorY = 0;
    int16_t cursorW = 0;
    int16_t cursorH = 0;
    int16_t scroll = 0;
    int16_t segmentIndex = 0;
    int16_t cursor = 0;
    int16_t segmentOffset = 0;
    uint8_t leftHeld = 0;

private:
    bool IsLiteral(int segment) const { return segments[segment].setIndex == FieldLiteralSet; }
    bool Enterable(int segment) const;
    int SegmentStart(int segment) const;
    int TotalCells() const;
    const TextString& SetOf(int segment) const;
    int16_t IndexAt(int cell) const;
    void SetIndexAt(int cell, int16_t index);
    void PlaceCursor(int segment, int offset);
    // With fillOnArrival, a cursor cell outside its set becomes the set's first character.
    void FillOnArrival();
    // The first cell of the set in value and display, index 0, when the cursor cell is outside it.
    void FillCursorCell();
};
