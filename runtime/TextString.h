// TextString: the text type of everything the firmware shows, a counted buffer of cells.
//
// The cells (character byte and font page, see FontPage.h) live in one heap buffer of capacity
// cells, of which length are in use; an empty string with capacity 0 holds no buffer. Copies
// share nothing: every copy allocates its own buffer, sized to exactly the text. Growing
// operations reallocate to exactly the size they need (appending one cell grows by one), so a
// text built cell by cell is reallocated at every step; callers that know the size set the
// capacity first. A failed allocation leaves the string as it was. Length and capacity are
// shorts: a text never holds more than TextMaxCells cells, and what would pass that is cut.
// Positions given to the editing operations are bounded to the text; CellAt is not checked.
//
// The stored form (WriteTextString, ReadTextString) is the markup text behind a 32-bit byte
// count, at most TextStoredBytes bytes; it is cut at a cell boundary, so a page marker is never
// split.
#pragma once

#include <cstdint>

#include "runtime/CountedBlock.h"
#include "runtime/FontPage.h"

class Stream;

inline void DestroyCellArray(void* p) { DestroyBuffer(p); }
using CellArrayRef = CountedRef<Cell, DestroyCellArray>;

constexpr int TextMaxCells = 32767;
constexpr int TextStoredBytes = 1024;

class TextString;

// Reads entry index of a sorted list into out; false when it cannot.
using TextListReader = bool (*)(void* context, int index, TextString& out);

class TextString : public ArenaObject {
public:
    TextString() = default;
    TextString(const TextString& other);
    TextString(TextString&& other) noexcept;
    TextString& operator=(const TextString& other);
    TextString& operator=(TextString&& other) noexcept;
    ~TextString() = default;

    // Construction. A null text is empty; a negative length takes the bytes up to the terminator;
    // with a length of 0 or more, trailing cells whose character is 0 are dropped.
    static TextString FromCString(const char* text, int length = -1);
    static TextString FromCell(Cell cell);
    static TextString FromChar(char c);
    static TextString FromCopy(const TextString& other);
    static TextString FromShort(int16_t value, bool group);
    static TextString FromInt(int32_t value, bool group);
    static TextString FromFloat(float value, int16_t decimals);
    static TextString FromDouble(double value, int16_t decimals);
    // value fitted into a field of 3, 4 or 5 places by clamping it and lowering the decimals.
    static TextString FromNumberFitted(double value, int16_t digits, int16_t decimals);
    // bytes in megabytes above 1048576, in bytes up to 1024, else in kilobytes, with the unit.
    static TextString FromByteSize(int32_t bytes, const TextString& megabyteUnit, const TextString& kilobyteUnit,
                                   const TextString& byteUnit);
    // Whole degrees 0 to 359 of an angle in radians, followed by the degree sign.
    static TextString FromAngle(double radians);

    // Change in place.
    void Assign(const TextString& other);
    void SetCapacity(int16_t n);
    void Append(const TextString& other);
    void AppendCell(Cell cell);
    void AppendChar(char c);
    void AppendInt(int32_t value);
    void AppendIntPadded(int32_t value, int16_t width, char fill);
    void InsertCells(int16_t count, Cell cell, int position);
    void InsertCell(Cell cell, int position);
    void Insert(const TextString& other, int position);
    void ReplaceCell(int position, Cell cell);
    // Cuts a longer text to width cells, puts copies of cell in front of a shorter one.
    void PadLeft(int width, Cell cell);
    void AssignIntPadded(int32_t value, int16_t width, char fill);
    // The point does not count in width.
    void AssignDoublePadded(double value, int16_t decimals, int16_t width, char fill);
    // Removes the cells first to last inclusive.
    void Erase(int first, int last);
    void Clear();
    void ToLower();
    void ToUpper();
    // The first letter of each word upper case, the rest lower case; a word starts after any
    // cell that has no case.
    void Capitalize();

    // Read.
    int16_t Length() const { return length_; }
    int16_t Capacity() const { return capacity_; }
    Cell* CellAt(int index) { return cells_.At(index); }
    const Cell* CellAt(int index) const { return cells_.At(index); }
    bool Equals(const TextString& other) const;
    bool NotEquals(const TextString& other) const { return !Equals(other); }
    // Orders by the raw cell values; a text sorts after its own beginning.
    bool Less(const TextString& other) const { return CompareRaw(other) < 0; }
    bool LessOrEqual(const TextString& other) const { return CompareRaw(other) <= 0; }
    bool Greater(const TextString& other) const { return CompareRaw(other) > 0; }
    bool GreaterOrEqual(const TextString& other) const { return CompareRaw(other) >= 0; }
    int FindCell(Cell cell) const;
    // The first index at or after start where sub occurs, or -1.
    int Find(const TextString& sub, int start) const;
    void Substring(TextString& out, int first, int last) const;
    void Concat(TextString& out, const TextString& right) const;
    // The n-th word (from 0): words are separated by blanks, and '.' between words is skipped.
    void Word(TextString& out, int n) const;
    // out = the markup text, zero-terminated, in a buffer of length x 4 + 1 bytes. Returns the
    // bytes before the terminator, or -1 (out null) when the buffer cannot be had.
    int ToCString(CharArrayRef& out) const;
    int32_t ToInt() const { return ParseInt(cells_.Get(), length_); }
    double ToDouble() const { return ParseDouble(cells_.Get(), length_); }
    // The CRC-16 (reflected 0xA001, initial 0) and the byte sum of the cells, each cell's page
    // byte before its character byte.
    uint16_t Crc16() const;
    int32_t Checksum() const;

    // Collation: -1, 0 or 1. CompareCollated compares the first min(both lengths, maxLength)
    // cells; when they are equal and fewer than maxLength were compared, the longer text sorts
    // after. CompareNatural does the same but compares digit runs by their value.
    int CompareCollated(const TextString& other, int maxLength) const;
    int CompareNatural(const TextString& other, int maxLength) const;
    static int CompareCollatedCells(const Cell* a, const Cell* b, int count);
    // The page-0 digit run that starts at from (ending at end at the latest): returns its end and
    // sets significantFrom to its first significant digit (the last digit of a run of zeros).
    static int ScanDigitRun(const Cell* cells, int from, int end, int& significantFrom);
    // The cell with the nearest higher (lower) weight, wrapping around; cells without a place
    // count as weight 1, and of equal weights the first in table order is taken.
    static Cell NextInCollation(Cell cell);
    static Cell PreviousInCollation(Cell cell);
    // The index of the first of count sorted entries whose first key-length cells collate at or
    // after key, or of the last entry when none does; -1 for an empty list.
    static int SearchSorted(const TextString& key, int count, TextListReader read, void* context);
    // Type-ahead: the cell at position (a blank first when the text is shorter) becomes the next
    // or previous one in collation order, the text is cut after it, and the nearest entry of the
    // sorted list is returned as SearchSorted finds it.
    int SpinToMatch(int position, bool forward, int count, TextListReader read, void* context);

    // Number parsing over at most 14 (25) cells, stopping at a cell of another page. A sign
    // before the first digit counts; ',' is skipped (for ParseDouble only before the point).
    // ParseInt keeps at most ten digits, a tenth only when it is 0, 1 or 2, and wraps like an
    // unsigned 32-bit value, so "2147483648" gives the most negative int.
    static int32_t ParseInt(const Cell* cells, int length);
    static double ParseDouble(const Cell* cells, int length);

private:
    // Reallocates to exactly n cells, keeping the first min(length, n); false when out of memory.
    bool Reallocate(int n);
    void AppendCells(const Cell* cells, int count);
    void InsertRun(const Cell* cells, int count, Cell fill, int position);
    // Takes a fresh buffer of capacity cells holding the first count of cells; nothing changes
    // when capacity is 0 or the heap has no room.
    void AssignCells(const Cell* cells, int count, int capacity);
    int CompareRaw(const TextString& other) const;

    CellArrayRef cells_;
    int16_t length_ = 0;
    int16_t capacity_ = 0;
};

// The stored form: the markup byte count (at most TextStoredBytes) as an int, then the bytes.
void WriteTextString(Stream& stream, const TextString& text);
// A count of 1 to TextStoredBytes reads that many bytes, as far as the stream holds them; any
// other count gives an empty text and reads nothing more.
void ReadTextString(Stream& stream, TextString& text);
