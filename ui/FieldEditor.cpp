// The field editor: the cell walk, the value's normalisation, the character cycle and drawing.
//
// Cell positions run through the segments in order; cursor is always segmentIndex's start plus
// segmentOffset. The keys only ever place the cursor on a cell of a segment that can be edited (not
// a literal, at least one cell wide), and a key that finds no such cell in its direction is
// refused. cellIndex is rebuilt with every SetText and kept by the cycle; cellCount bounds every
// look-up, so a cell outside the array (the heap had no room for it) reads as outside its set.
#include "ui/FieldEditor.h"

#include <algorithm>
#include <utility>

#include "graphics/DrawingConstants.h"
#include "graphics/GraphicsServer.h"
#include "ui/CharacterSets.h"

namespace {

// The value scrolls to keep this many pixels free right of the cursor cell.
constexpr int CursorMargin = 10;
// The value text starts this far right of the control's left edge (less the scroll).
constexpr int ValueIndent = 4;
// A segment never spans more cells than this.
constexpr int MaxSegmentWidth = 255;

constexpr Cell Blank = CharCell(' ');
constexpr Cell Zero = CharCell('0');
constexpr Cell Apostrophe = CharCell('\'');

// Both digit sets get the leading-zero display and the min/max check in CycleCharacter.
bool IsDigitsSet(int set) { return set == CharacterSetDigits || set == CharacterSetBlankOrDigit; }

// A cell counts as a letter only when its upper- and lower-case forms differ, so digits, spaces
// and punctuation do not.
bool IsLetter(Cell cell) { return UpperCaseCell(cell) != LowerCaseCell(cell); }

}  // namespace

FieldEditor::FieldEditor(Point position, Point size, const SurfaceRef& surface)
    : FocusableControl(position, size, surface)
{
}

// Any index outside the segments, including -1, is not enterable.
bool FieldEditor::Enterable(int segment) const
{
    return segment >= 0 && segment < segmentCount && !IsLiteral(segment) && segments[segment].width > 0;
}

// Sums the widths of the segments before segment; an index past the end gives the total. With
// widths 2, 1 and 2, segment 2 starts at cell 3.
int FieldEditor::SegmentStart(int segment) const
{
    int start = 0;
    for (int s = 0; s < segment && s < segmentCount; ++s) start += segments[s].width;
    return start;
}

int FieldEditor::TotalCells() const { return SegmentStart(segmentCount); }

const TextString& FieldEditor::SetOf(int segment) const
{
    return CharacterSet(charSetLanguage, segments[segment].setIndex);
}

// Gives -1 both for a literal cell and for any cell at or beyond cellCount.
int16_t FieldEditor::IndexAt(int cell) const
{
    return cell >= 0 && cell < cellCount ? *cellIndex.At(cell) : -1;
}

// Writes outside the cell array are dropped.
void FieldEditor::SetIndexAt(int cell, int16_t index)
{
    if (cell >= 0 && cell < cellCount) *cellIndex.At(cell) = index;
}

void FieldEditor::PlaceCursor(int segment, int offset)
{
    segmentIndex = static_cast<int16_t>(segment);
    segmentOffset = static_cast<int16_t>(offset);
    cursor = static_cast<int16_t>(SegmentStart(segment) + offset);
}

// A null format gives no segments. The current valueText is fitted again to the new format cell by
// cell, so characters carry over by position.
void FieldEditor::SetFormat(const FieldSegment* format, int count)
{
    segmentCount = static_cast<int16_t>(format != nullptr ? std::clamp(count, 0, FieldMaxSegments) : 0);
    for (int s = 0; s < segmentCount; ++s) {
        segments[s] = format[s];
        segments[s].width = static_cast<int16_t>(std::clamp<int>(segments[s].width, 0, MaxSegmentWidth));
    }
    PlaceCursor(0, 0);
    scroll = 0;
    SetText(TextString(valueText));
}

void FieldEditor::SetText(const TextString& value)
{
    // A letters segment in first place takes its width from max on every call.
    if (segmentCount > 0 && segments[0].setIndex == CharacterSetLetters) {
        segments[0].width = static_cast<int16_t>(std::clamp<int>(segments[0].max, 0, MaxSegmentWidth));
    }
    const int total = TotalCells();
    TextString text;
    text.SetCapacity(static_cast<int16_t>(total));
    for (int s = 0; s < segmentCount; ++s) {
        const TextString& set = SetOf(s);
        // A literal pads with its fill character, any other segment with the first character of
        // its set (a blank for an empty set). A value longer than the format is cut off at the
        // total width.
        const Cell pad = IsLiteral(s) ? segments[s].fill : set.Length() > 0 ? *set.CellAt(0) : Blank;
        for (int k = 0; k < segments[s].width; ++k) {
            const int p = text.Length();
            text.AppendCell(p < value.Length() ? *value.CellAt(p) : pad);
        }
    }
    valueText = std::move(text);
    displayText = valueText;

    // A new index array on each call; if it could not be allocated, cellCount is 0 and every cell
    // reads as outside its set.
    cellIndex = total > 0 ? NewBuffer<int16_t>(total) : nullptr;
    cellCount = static_cast<int16_t>(cellIndex ? std::min<int>(total, valueText.Length()) : 0);
    int p = 0;
    for (int s = 0; s < segmentCount; ++s) {
        const FieldSegment& segment = segments[s];
        const TextString& set = SetOf(s);
        bool significant = false;
        for (int k = 0; k < segment.width && p < valueText.Length(); ++k, ++p) {
            const Cell cell = *valueText.CellAt(p);
            if (IsLiteral(s)) {
                SetIndexAt(p, -1);
                continue;
            }
            // The set is searched with the lower-case form, so an upper-case letter finds the same
            // index.
            const Cell key = segment.setIndex == CharacterSetLetters ? LowerCaseCell(cell) : cell;
            SetIndexAt(p, static_cast<int16_t>(set.FindCell(key)));
            if (!IsDigitsSet(segment.setIndex)) continue;
            const bool nextBlank = p + 1 < valueText.Length() && *valueText.CellAt(p + 1) == Blank;
            // Once significant, a segment stays so. A cell becomes significant when it is not '0',
            // is the segment's last cell or is followed by a blank. For width 3, "007" shows fill,
            // fill, 7, "000" shows fill, fill, 0, and "070" shows fill, 7, 0.
            if (cell != Zero || k == segment.width - 1 || nextBlank) significant = true;
            // Only the displayed copy changes; valueText keeps its zeros.
            if (!significant) displayText.ReplaceCell(p, segment.fill);
        }
    }
    UpdateCursor();
}

TextString FieldEditor::GetText() const
{
    // When the value runs past the letters segment, the whole value is returned. Otherwise
    // trailing cells whose index is 0 (the set's first character, used as padding) are trimmed.
    // Substring takes an inclusive end.
    if (segmentCount > 0 && segments[0].setIndex == CharacterSetLetters) {
        int length = std::min<int>(valueText.Length(), segments[0].width);
        if (length < valueText.Length()) return valueText;
        while (length > 0 && IndexAt(length - 1) == 0) --length;
        TextString out;
        valueText.Substring(out, 0, length - 1);
        return out;
    }
    TextString out;
    out.SetCapacity(static_cast<int16_t>(valueText.Length() + 1));
    int p = 0;
    int total = 0;
    for (int s = 0; s < segmentCount; ++s) {
        for (int k = 0; k < segments[s].width && p < valueText.Length(); ++k, ++p) {
            const Cell cell = *valueText.CellAt(p);
            // Blanks in a blank-or-digit segment are dropped and made up at the segment's end, so
            // the digits move left: " 5 " becomes "5  ", and a segment of all blanks becomes "0
            // ".
            if (segments[s].setIndex == CharacterSetBlankOrDigit && cell == Blank) continue;
            out.AppendCell(cell);
        }
        total += segments[s].width;
        // Tests the whole output, so the zero is added only while nothing has been written yet.
        if (out.Length() == 0) out.AppendCell(Zero);
        while (out.Length() < total) out.AppendCell(Blank);
    }
    return out;
}

void FieldEditor::Clear()
{
    TextString text;
    text.SetCapacity(static_cast<int16_t>(TotalCells()));
    for (int s = 0; s < segmentCount; ++s) {
        const FieldSegment& segment = segments[s];
        // A digits segment is reset to its min, padded with '0' to its width.
        if (segment.setIndex == CharacterSetDigits) {
            text.AppendIntPadded(segment.min, segment.width, '0');
            continue;
        }
        const TextString& set = SetOf(s);
        for (int k = 0; k < segment.width; ++k) {
            const int p = text.Length();
            Cell cell = set.Length() > 0 ? *set.CellAt(0) : Blank;
            if (IsLiteral(s)) cell = p < valueText.Length() ? *valueText.CellAt(p) : segment.fill;
            else if (segment.setIndex == CharacterSetBlankOrDigit) cell = p == 0 ? Zero : Blank;
            text.AppendCell(cell);
        }
    }
    SetText(text);
}

TextString FieldEditor::GetSegmentText() const
{
    TextString out;
    if (segmentIndex < 0 || segmentIndex >= segmentCount) return out;
    // cursor less segmentOffset is the start of the cursor's segment.
    const int first = cursor - segmentOffset;
    valueText.Substring(out, first, first + segments[segmentIndex].width - 1);
    return out;
}

void FieldEditor::FillCursorCell()
{
    const TextString& set = SetOf(segmentIndex);
    // Fills only a cell whose character is not in the set (or lies outside the index array) and
    // only from a set that is not empty.
    if (IndexAt(cursor) != -1 || set.Length() == 0) return;
    valueText.ReplaceCell(cursor, *set.CellAt(0));
    displayText.ReplaceCell(cursor, *set.CellAt(0));
    SetIndexAt(cursor, 0);
}

void FieldEditor::FillOnArrival()
{
    if (fillOnArrival != 0) FillCursorCell();
}

void FieldEditor::CycleCharacter(int delta)
{
    // A cycle on a literal, an empty segment or a cursor past the value does nothing.
    if (!Enterable(segmentIndex) || cursor >= valueText.Length()) return;
    const FieldSegment& segment = segments[segmentIndex];
    const TextString& set = SetOf(segmentIndex);
    const int n = set.Length();
    if (n == 0) return;
    // After the fill, the cell's index is at least 0 unless it lies outside the array, which the
    // max guards.
    FillCursorCell();
    int index = std::max<int>(IndexAt(cursor), 0);
    bool allowed = false;
    // n candidates at most: the n-th is the cell's own character again, kept when none passes.
    for (int step = 0; step < n && !allowed; ++step) {
        // The double modulo keeps the index in range for a negative delta: index 0, delta -1, n 10
        // gives 9.
        index = ((index + delta) % n + n) % n;
        valueText.ReplaceCell(cursor, *set.CellAt(index));
        allowed = true;
        if (IsDigitsSet(segment.setIndex)) {
            TextString lead = GetSegmentText();
            for (int k = 1; k < lead.Length(); ++k) lead.ReplaceCell(k, Zero);
            const int32_t v = lead.ToInt();
            // Only the segment's first cell counts, since every later cell is read as 0. For width
            // 2, min 1 and max 12, cycling the first cell to 2 reads 20 and is refused. A min
            // below 10 is not checked, because a leading 0 would always read below it.
            allowed = !((v < segment.min && segment.min >= 10) || v > segment.max);
        }
    }
    SetIndexAt(cursor, static_cast<int16_t>(index));
    // Title case runs over the whole value, not just the letters segment.
    if (segment.setIndex == CharacterSetLetters) ApplyTitleCase();
    UpdateCursor();
}

void FieldEditor::ApplyTitleCase()
{
    bool upper = true;
    for (int p = 0; p < valueText.Length(); ++p) {
        const Cell cell = *valueText.CellAt(p);
        valueText.ReplaceCell(p, upper ? UpperCaseCell(cell) : LowerCaseCell(cell));
        // The next cell is upper-cased after anything that is neither a letter nor an apostrophe,
        // so "o'neil smith" becomes "O'neil Smith".
        upper = !IsLetter(cell) && cell != Apostrophe;
    }
}

void FieldEditor::UpdateCursor()
{
    Point size;
    Point offset;
    Point span;
    // Measures the cursor cell alone in editFont for its offset, width and line height.
    GraphicsMeasureTextSpan(editFont, valueText, cursor, cursor, size, offset, span);
    cursorX = offset.x;
    cursorY = offset.y;
    cursorW = static_cast<int16_t>(span.x - 1);
    // The cell's highlight runs the height of the line.
    cursorH = static_cast<int16_t>(size.y - 1);
    if (scroll > cursorX) scroll = cursorX;
    // Scrolls right so the cell ends CursorMargin pixels before the right edge: width 100, cursorX
    // 120 and cursorW 7 give a scroll of 37.
    if (scroll + width - CursorMargin < cursorX + cursorW) {
        scroll = static_cast<int16_t>(cursorX + cursorW - width + CursorMargin);
    }
}

bool FieldEditor::OnUpKey(bool pressed)
{
    // Up steps forward through the set and Down steps back. A release does nothing, and neither
    // key is ever refused.
    if (pressed) CycleCharacter(1);
    return false;
}

bool FieldEditor::OnDownKey(bool pressed)
{
    if (pressed) CycleCharacter(-1);
    return false;
}

bool FieldEditor::OnLeftKey(bool pressed)
{
    // repeated is true when the previous left event was a press with no release since, so the key
    // is being held.
    const bool repeated = leftHeld != 0;
    leftHeld = pressed ? 1 : 0;
    if (!pressed) return false;
    if (segmentOffset > 0 && Enterable(segmentIndex)) {
        PlaceCursor(segmentIndex, segmentOffset - 1);
    } else {
        int previous = segmentIndex - 1;
        while (previous >= 0 && !Enterable(previous)) --previous;
        if (previous < 0) {
            // With no enterable segment to the left, the first press clears the value and is
            // taken; further presses while the key is held are refused.
            if (repeated) return true;
            Clear();
            return false;
        }
        PlaceCursor(previous, segments[previous].width - 1);
    }
    UpdateCursor();
    return false;
}

bool FieldEditor::OnRightKey(bool pressed)
{
    if (!pressed) return false;
    if (Enterable(segmentIndex) && segmentOffset + 1 < segments[segmentIndex].width) {
        PlaceCursor(segmentIndex, segmentOffset + 1);
    } else {
        int next = segmentIndex + 1;
        while (next < segmentCount && !Enterable(next)) ++next;
        // At the last enterable cell the key is refused, so the Screen can handle it.
        if (next >= segmentCount) return true;
        PlaceCursor(next, 0);
    }
    FillOnArrival();
    UpdateCursor();
    return false;
}

bool FieldEditor::Edit(bool begin)
{
    if (begin) {
        int first = 0;
        while (first < segmentCount && !Enterable(first)) ++first;
        // A format with no enterable segment never enters edit mode, and the flag is returned
        // unchanged.
        if (first >= segmentCount) return editing != 0;
        editing = 1;
        scroll = 0;
        leftHeld = 0;
        // Kept for CancelEdit in GetText's normalised form.
        savedText = GetText();
        PlaceCursor(first, 0);
        FillOnArrival();
        UpdateCursor();
        return true;
    }
    editing = 0;
    PlaceCursor(0, 0);
    scroll = 0;
    // Passing the value through GetText and SetText normalises it on commit: blank-or-digit cells
    // move left and leading zeros are shown as fill again.
    SetText(GetText());
    return false;
}

void FieldEditor::CancelEdit()
{
    if (editing == 0) return;
    editing = 0;
    PlaceCursor(0, 0);
    scroll = 0;
    // Restores the value saved when editing began and rebuilds its indexes and display.
    SetText(savedText);
}

void FieldEditor::Draw(bool screenActive)
{
    Surface* s = surface.Get();
    if (visible == 0 || s == nullptr) return;
    const int boxTop = y + textHeight + 4;
    DrawCaptionLine(*s, screenActive, boxTop - 1);

    s->SetClip(ToClipRect(x + 2, boxTop + 2, right - 2, bottom - 2));
    DrawOnValueBackground(*s, x, boxTop, right, bottom, BoxStyleSunken);
    s->SetFont(editFont);
    // The line is centred in the value box using cursorH from the last UpdateCursor: boxTop 20,
    // bottom 39 and cursorH 13 give a lineTop of 24 and a lineBottom of 37.
    const int lineTop = boxTop + (bottom - boxTop + 1) / 2 - cursorH / 2;
    const int lineBottom = lineTop + cursorH;
    const int left = x - scroll + ValueIndent;
    // While editing, the raw value is shown with the cursor cell highlighted, in the second role
    // colour when the screen is not active; otherwise displayText is shown, with leading zeros
    // replaced by fill.
    if (editing != 0) {
        s->DrawTextInBox(Point(static_cast<int16_t>(left), static_cast<int16_t>(lineTop)), valueText,
                         TextRoleColour | (screenActive ? 0 : TextSecondRole), cursor, cursor, lineTop - boxTop - 2,
                         bottom - lineBottom - 2);
    } else {
        s->DrawText(left, lineTop, displayText, 0, 0);
    }
    // Leaves the clip over the whole control.
    s->SetClip(ToClipRect(x, y, right, bottom));
}
