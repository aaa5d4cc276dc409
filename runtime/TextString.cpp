/*
 * TextString keeps up to TextMaxCells font cells in an allocated buffer, with length_ and
 * capacity_ held as int16_t. Insertions and appends go through InsertRun. It clamps the position,
 * cuts the count at TextMaxCells and either shifts cells in place or moves to an exactly sized new
 * buffer; if that allocation fails, the string is left as it was. Number builders format into a
 * stack scratch through TextFormat and copy the result with AssignCells. Texts can be ordered
 * three ways: by raw cell value, by collation weight, or naturally, where digit runs rank by
 * value; SpinToMatch and SearchSorted step one cell through the collation order and binary-search
 * a sorted list read through a callback.
 */
#include "runtime/TextString.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>
#include <numbers>

#include "runtime/ByteSum.h"
#include "runtime/Crc.h"
#include "runtime/Rounding.h"
#include "runtime/Stream.h"
#include "runtime/TextFormat.h"

namespace {

constexpr Cell Blank = CharCell(' ');
constexpr Cell DegreeSign = MakeCell(0xB0);

void CopyCells(Cell* to, const Cell* from, int count)
{
    // memmove is needed because the in-place shifts in InsertRun and Erase overlap. A count of
    // zero or less copies nothing, so callers may pass an empty or negative tail length.
    if (count > 0) std::memmove(to, from, static_cast<std::size_t>(count) * sizeof(Cell));
}

int Sign(int x) { return (x > 0) - (x < 0); }

int BoundCells(int n) { return std::clamp(n, 0, TextMaxCells); }

bool IsCharacter(Cell cell, char c) { return cell == CharCell(c); }

int Digit(Cell cell) { return CellCharacter(cell) - '0'; }

// Weights for the type-ahead walk: cells without a place count as 1, just above character 0.
int SpinWeight(uint16_t weight) { return weight >= CollationUnplaced ? 1 : weight; }

// Turns a CollationTable index back into a cell by passing the index's low and high bytes to
// MakeCell.
Cell TableCell(int index) { return MakeCell(static_cast<uint8_t>(index & 0xFF), static_cast<uint8_t>(index >> 8)); }

// The scanning rules shared by both number parsers: which cell ends the scan. Returns the number
// of cells scanned; sets negative when a '-' came before the first digit and point to the first
// '.' (-1 without one) when points are taken.
int ScanNumber(const Cell* cells, int length, int maxCells, bool takePoint, bool& negative, int& point)
{
    // Worked example: " -1,234.5x" scans 9 cells with negative set and point at 7. The blank and
    // sign are taken before the first digit, a comma is skipped before any point, and 'x' ends the
    // scan.
    int limit = std::min(length, maxCells);
    int digits = 0;
    int scanned = 0;
    negative = false;
    point = -1;
    for (int i = 0; i < limit; ++i) {
        Cell cell = cells[i];
        // Any cell off page 0 ends the scan, whatever its byte.
        if (CellPage(cell) != 0) break;
        char c = static_cast<char>(CellCharacter(cell));
        if (c >= '0' && c <= '9') {
            ++digits;
        } else if (c == ' ' || c == '+' || c == '-') {
            // A blank or sign after a digit ends the number. Before the first digit, any '-' among
            // them sets negative.
            if (digits > 0) break;
            if (c == '-') negative = true;
        } else if (c == ',') {
            // A comma is ignored before the point and ends the scan after it, so "1,234.5" reads
            // whole but "1.2,3" stops at the comma.
            if (point >= 0) break;
        } else if (c == '.' && takePoint) {
            if (point >= 0) break;
            point = i;
        } else {
            break;
        }
        scanned = i + 1;
    }
    return scanned;
}

}  // namespace

TextString::TextString(const TextString& other)
{
    // The copy's capacity is the source's length, not its capacity. An empty source allocates
    // nothing.
    AssignCells(other.cells_.Get(), other.length_, other.length_);
}

TextString::TextString(TextString&& other) noexcept : length_(other.length_), capacity_(other.capacity_)
{
    // The source is left empty, with no buffer and no capacity.
    cells_.Adopt(other.cells_.Detach());
    other.length_ = 0;
    other.capacity_ = 0;
}

TextString& TextString::operator=(const TextString& other)
{
    Assign(other);
    return *this;
}

TextString& TextString::operator=(TextString&& other) noexcept
{
    if (&other != this) {
        cells_.Adopt(other.cells_.Detach());
        length_ = other.length_;
        capacity_ = other.capacity_;
        other.length_ = 0;
        other.capacity_ = 0;
    }
    return *this;
}

void TextString::AssignCells(const Cell* cells, int count, int capacity)
{
    // A non-positive capacity or a failed allocation leaves the string unchanged. The caller must
    // keep count within capacity.
    if (capacity <= 0) return;
    Cell* fresh = NewBuffer<Cell>(capacity);
    if (fresh == nullptr) return;
    CopyCells(fresh, cells, count);
    cells_ = fresh;
    capacity_ = static_cast<int16_t>(capacity);
    length_ = static_cast<int16_t>(count);
}

bool TextString::Reallocate(int n)
{
    // n is bounded to 0..TextMaxCells. Zero releases the buffer; a smaller n cuts the text to n
    // cells. On allocation failure it returns false and changes nothing.
    n = BoundCells(n);
    if (n == 0) {
        Clear();
        return true;
    }
    Cell* fresh = NewBuffer<Cell>(n);
    if (fresh == nullptr) return false;
    int keep = std::min<int>(length_, n);
    CopyCells(fresh, cells_.Get(), keep);
    cells_ = fresh;
    capacity_ = static_cast<int16_t>(n);
    length_ = static_cast<int16_t>(keep);
    return true;
}

void TextString::InsertRun(const Cell* cells, int count, Cell fill, int position)
{
    if (count <= 0) return;
    // Cells that would push the length past TextMaxCells are dropped: with 3 cells of room,
    // inserting 5 inserts the first 3.
    position = std::clamp(position, 0, static_cast<int>(length_));
    count = std::min(count, TextMaxCells - length_);
    if (count <= 0) return;
    int newLength = length_ + count;
    // A new buffer is sized exactly to the new length. The prefix and suffix are copied around the
    // gap, so growth never shifts in place.
    if (newLength > capacity_) {
        Cell* fresh = NewBuffer<Cell>(newLength);
        if (fresh == nullptr) return;
        CopyCells(fresh, cells_.Get(), position);
        CopyCells(fresh + position + count, cells_.At(position), length_ - position);
        cells_ = fresh;
        capacity_ = static_cast<int16_t>(newLength);
    } else {
        // Moves the tail right by count; memmove handles the overlap.
        CopyCells(cells_.At(position + count), cells_.At(position), length_ - position);
    }
    Cell* at = cells_.At(position);
    // A null source means count copies of fill.
    if (cells != nullptr) CopyCells(at, cells, count);
    else std::fill(at, at + count, fill);
    length_ = static_cast<int16_t>(newLength);
}

void TextString::AppendCells(const Cell* cells, int count) { InsertRun(cells, count, 0, length_); }

TextString TextString::FromCString(const char* text, int length)
{
    TextString result;
    if (text == nullptr) return result;
    bool explicitLength = length >= 0;
    int bytes = 0;
    if (explicitLength) {
        // An explicit length is cut to TextMaxCells bytes; a negative length means read up to the
        // terminating zero, also within TextMaxCells.
        bytes = std::min(length, TextMaxCells);
    } else {
        while (bytes < TextMaxCells && text[bytes] != 0) ++bytes;
    }
    // The buffer is sized at one cell per markup byte. An empty text or a failed allocation
    // returns an empty string.
    if (bytes == 0 || !result.Reallocate(bytes)) return result;
    result.length_ = static_cast<int16_t>(DecodeFontMarkup(result.cells_.Get(), text, bytes));
    // Only with an explicit length are trailing cells whose character is zero dropped, such as the
    // zero-filled tail that ReadTextString passes.
    if (explicitLength) {
        while (result.length_ > 0 && CellCharacter(*result.CellAt(result.length_ - 1)) == 0) --result.length_;
    }
    return result;
}

TextString TextString::FromCell(Cell cell)
{
    TextString result;
    result.AssignCells(&cell, 1, 1);
    return result;
}

TextString TextString::FromChar(char c) { return FromCell(CharCell(c)); }

TextString TextString::FromCopy(const TextString& other) { return TextString(other); }

TextString TextString::FromShort(int16_t value, bool group)
{
    Cell scratch[ShortTextCells];
    TextString result;
    // The capacity is the widest short text rather than the digit count, so appends after it may
    // fit without a new buffer.
    result.AssignCells(scratch, FormatShortCells(scratch, value, group), ShortTextCells);
    return result;
}

TextString TextString::FromInt(int32_t value, bool group)
{
    Cell scratch[IntTextCells];
    TextString result;
    result.AssignCells(scratch, FormatIntCells(scratch, value, group), IntTextCells);
    return result;
}

TextString TextString::FromFloat(float value, int16_t decimals)
{
    Cell scratch[FixedTextCells];
    TextString result;
    int count = FormatFloatCells(scratch, value, decimals);
    // The capacity is the clamped decimals plus 15, which always holds the at most 14 formatted
    // cells. For 2 decimals that is 17 cells.
    result.AssignCells(scratch, count, std::clamp<int>(decimals, 0, FixedMaxDecimals) + 15);
    return result;
}

TextString TextString::FromDouble(double value, int16_t decimals)
{
    Cell scratch[FixedTextCells];
    TextString result;
    int count = FormatDoubleCells(scratch, value, decimals);
    result.AssignCells(scratch, count, std::clamp<int>(decimals, 0, FixedMaxDecimals) + 15);
    return result;
}

TextString TextString::FromNumberFitted(double value, int16_t digits, int16_t decimals)
{
    struct Fit {
        int16_t digits;
        double low, high;
        double wholeAbove, wholeBelow;  // beyond these no decimals are left
        double oneAbove, oneBelow;      // beyond these one decimal is left
    };
    // Only widths of 3, 4 and 5 digits have a fit; any other width formats the value unchanged.
    static constexpr Fit Fits[] = {
        {3, -99, 999, 99.9, -9.9, 9.99, -0.99},
        {4, -999, 9999, 999.9, -99.9, 99.99, -9.99},
        {5, -9999, 99999, 9999.9, -999.9, 999.99, -99.99},
    };
    for (const Fit& fit : Fits) {
        if (fit.digits != digits) continue;
        value = std::clamp(value, fit.low, fit.high);
        // Example with 4 digits and 2 decimals: 123.456 is above 99.99 and drops to 1 decimal,
        // giving "123.5". 12345 is clamped to 9999 and drops to 0 decimals, giving "9999".
        if (decimals > 0 && (value > fit.wholeAbove || value < fit.wholeBelow)) decimals = 0;
        else if (decimals >= 2 && (value > fit.oneAbove || value < fit.oneBelow)) decimals = 1;
        break;
    }
    return FromDouble(value, decimals);
}

TextString TextString::FromByteSize(int32_t bytes, const TextString& megabyteUnit, const TextString& kilobyteUnit,
                                    const TextString& byteUnit)
{
    double value = bytes;
    const TextString* unit = &kilobyteUnit;
    // Above 1048576 bytes the unit is megabytes, up to 1024 it is bytes, and in between it is
    // kilobytes; exactly 1048576 is shown as "1,024" kilobytes.
    if (bytes > 1048576) {
        value = bytes / 1048576.0;
        unit = &megabyteUnit;
    } else if (bytes <= 1024) {
        unit = &byteUnit;
    } else {
        value = bytes / 1024.0;
    }
    TextString text;
    // Values of 100 and over are shown as rounded grouped integers; values below 100 get 1 or 2
    // decimals, with zero decimals trimmed.
    if (value >= 100) {
        text = FromInt(RoundDoubleToInt(value), true);
    } else {
        auto endsInZero = [&text] { return text.length_ >= 2 && IsCharacter(*text.CellAt(text.length_ - 1), '0'); };
        if (value >= 10) {
            text = FromDouble(value, 1);
        } else {
            text = FromDouble(value, 2);
            // Below 10 a final '0' is dropped, and then a second final '0' drops together with the
            // point. So 2048 bytes gives "2.00", then "2.0", then "2" kilobytes, while 1536 bytes
            // gives "1.50", then "1.5".
            if (endsInZero()) --text.length_;
        }
        // The trimming only shortens length_; the cells stay in the buffer unseen.
        if (endsInZero()) text.length_ = static_cast<int16_t>(text.length_ - 2);
    }
    text.Append(*unit);
    return text;
}

TextString TextString::FromAngle(double radians)
{
    // fmod keeps the sign of its argument. Rounding can reach 360, so the % 360 and the +360 fold
    // the result into 0..359: -π/2 gives 270°, and 359.7° gives 0°.
    double degrees = std::fmod(radians * (180.0 / std::numbers::pi), 360.0);
    int whole = RoundDoubleToInt(degrees) % 360;
    if (whole < 0) whole += 360;
    TextString text = FromInt(whole, false);
    text.AppendCell(DegreeSign);
    return text;
}

void TextString::Assign(const TextString& other)
{
    // The existing buffer is reused when its capacity suffices. An empty source releases the
    // buffer; a failed allocation leaves the text unchanged.
    if (&other == this) return;
    if (other.length_ == 0) {
        Clear();
        return;
    }
    if (capacity_ < other.length_) {
        Cell* fresh = NewBuffer<Cell>(other.length_);
        if (fresh == nullptr) return;
        cells_ = fresh;
        capacity_ = other.length_;
    }
    CopyCells(cells_.Get(), other.cells_.Get(), other.length_);
    length_ = other.length_;
}

void TextString::SetCapacity(int16_t n)
{
    // A capacity below the length cuts the text, as Reallocate does.
    if (n != capacity_) Reallocate(n);
}

void TextString::Append(const TextString& other)
{
    // Self-append goes through a copy, because InsertRun may replace the buffer that the source
    // pointer would still point into.
    if (&other == this) {
        TextString copy(other);
        AppendCells(copy.cells_.Get(), copy.length_);
        return;
    }
    AppendCells(other.cells_.Get(), other.length_);
}

void TextString::AppendCell(Cell cell) { InsertRun(nullptr, 1, cell, length_); }

void TextString::AppendChar(char c) { AppendCell(CharCell(c)); }

void TextString::AppendInt(int32_t value)
{
    // Room for the widest int text is made first, capped at TextMaxCells. InsertRun then cuts the
    // digits at the cap.
    if (capacity_ - length_ < IntTextCells) SetCapacity(static_cast<int16_t>(BoundCells(length_ + IntTextCells)));
    Cell scratch[IntTextCells];
    AppendCells(scratch, FormatIntCells(scratch, value, false));
}

void TextString::AppendIntPadded(int32_t value, int16_t width, char fill)
{
    TextString text;
    text.AssignIntPadded(value, width, fill);
    Append(text);
}

void TextString::InsertCells(int16_t count, Cell cell, int position) { InsertRun(nullptr, count, cell, position); }

void TextString::InsertCell(Cell cell, int position) { InsertRun(nullptr, 1, cell, position); }

void TextString::Insert(const TextString& other, int position)
{
    // Self-insertion copies first, because the shift or the new buffer would move the cells being
    // inserted.
    if (&other == this) {
        TextString copy(other);
        InsertRun(copy.cells_.Get(), copy.length_, 0, position);
        return;
    }
    InsertRun(other.cells_.Get(), other.length_, 0, position);
}

void TextString::ReplaceCell(int position, Cell cell)
{
    // A position outside the text is ignored.
    if (position >= 0 && position < length_) *CellAt(position) = cell;
}

void TextString::PadLeft(int width, Cell cell)
{
    width = BoundCells(width);
    // A text longer than width is cut from the right, keeping its leftmost cells: "12345" at width
    // 3 becomes "123".
    if (length_ > width) length_ = static_cast<int16_t>(width);
    else InsertRun(nullptr, width - length_, cell, 0);
}

void TextString::AssignIntPadded(int32_t value, int16_t width, char fill)
{
    Cell scratch[IntTextCells];
    TextString text;
    // The capacity is at least width, so padding to width within TextMaxCells needs no new buffer.
    // For example, 42 at width 5 with ' ' becomes "   42".
    text.AssignCells(scratch, FormatIntCells(scratch, value, false), std::max<int>(width, IntTextCells));
    text.PadLeft(width, CharCell(fill));
    *this = std::move(text);
}

void TextString::AssignDoublePadded(double value, int16_t decimals, int16_t width, char fill)
{
    Cell scratch[FixedTextCells];
    int count = FormatDoubleCells(scratch, value, decimals);
    // Width counts the cells besides the point. For 3.14159 with 2 decimals and width 6, "3.14" is
    // padded to 7 cells: "   3.14".
    int padded = decimals > 0 ? width + 1 : width;
    TextString text;
    text.AssignCells(scratch, count, std::max(padded, count));
    text.PadLeft(padded, CharCell(fill));
    *this = std::move(text);
}

void TextString::Erase(int first, int last)
{
    first = std::max(first, 0);
    // The range is inclusive and clamped to the text: Erase(1, 3) on "abcdef" leaves "aef", and an
    // empty or inverted range does nothing.
    last = std::min(last, length_ - 1);
    if (last < first) return;
    CopyCells(cells_.At(first), cells_.At(last + 1), length_ - last - 1);
    length_ = static_cast<int16_t>(length_ - (last - first + 1));
}

void TextString::Clear()
{
    cells_.Release();
    length_ = 0;
    capacity_ = 0;
}

void TextString::ToLower()
{
    for (int i = 0; i < length_; ++i) *CellAt(i) = LowerCaseCell(*CellAt(i));
}

void TextString::ToUpper()
{
    for (int i = 0; i < length_; ++i) *CellAt(i) = UpperCaseCell(*CellAt(i));
}

void TextString::Capitalize()
{
    // Any cell whose lower and upper case are the same, such as a blank, digit or apostrophe,
    // starts a new word. So "o'neil" becomes "O'Neil".
    bool wordStart = true;
    for (int i = 0; i < length_; ++i) {
        Cell* cell = CellAt(i);
        Cell lower = LowerCaseCell(*cell);
        Cell upper = UpperCaseCell(*cell);
        if (lower == upper) {
            wordStart = true;
            continue;
        }
        *cell = wordStart ? upper : lower;
        wordStart = false;
    }
}

bool TextString::Equals(const TextString& other) const
{
    // This is exact cell equality with no case folding; two empty strings are equal without
    // touching either buffer.
    return length_ == other.length_ &&
           (length_ == 0 || std::memcmp(cells_.Get(), other.cells_.Get(), length_ * sizeof(Cell)) == 0);
}

int TextString::CompareRaw(const TextString& other) const
{
    // Cells are ordered by raw Cell value; when one text is a prefix of the other, the shorter
    // sorts first.
    int count = std::min(length_, other.length_);
    for (int i = 0; i < count; ++i) {
        Cell a = *CellAt(i);
        Cell b = *other.CellAt(i);
        if (a != b) return a < b ? -1 : 1;
    }
    return Sign(length_ - other.length_);
}

int TextString::FindCell(Cell cell) const
{
    for (int i = 0; i < length_; ++i) {
        if (*CellAt(i) == cell) return i;
    }
    return -1;
}

int TextString::Find(const TextString& sub, int start) const
{
    // An empty sub matches at start, provided start does not pass the length; a start beyond the
    // length returns -1.
    start = std::max(start, 0);
    if (start > length_) return -1;
    for (int i = start; i + sub.length_ <= length_; ++i) {
        if (sub.length_ == 0 || std::memcmp(CellAt(i), sub.CellAt(0), sub.length_ * sizeof(Cell)) == 0) return i;
    }
    return -1;
}

void TextString::Substring(TextString& out, int first, int last) const
{
    // The range is inclusive and clamped. The result is built in a temporary, so out may be this
    // string.
    first = std::max(first, 0);
    last = std::min(last, length_ - 1);
    TextString part;
    if (last >= first) part.AssignCells(CellAt(first), last - first + 1, last - first + 1);
    out = std::move(part);
}

void TextString::Concat(TextString& out, const TextString& right) const
{
    TextString joined;
    // The capacity is bounded to TextMaxCells, so anything past the cap is cut by AppendCells.
    joined.AssignCells(cells_.Get(), length_, BoundCells(length_ + right.length_));
    joined.AppendCells(right.cells_.Get(), right.length_);
    out = std::move(joined);
}

void TextString::Word(TextString& out, int n) const
{
    int i = 0;
    // Words are zero-based and end only at a blank. Blanks and '.' are skipped before each word,
    // but a '.' inside a word is kept: word 1 of "a. b c" is "b", and word 0 is "a.". A negative n
    // or a missing word clears out.
    for (int word = 0; n >= 0; ++word) {
        while (i < length_ && (IsCharacter(*CellAt(i), ' ') || IsCharacter(*CellAt(i), '.'))) ++i;
        if (i >= length_) break;
        int start = i;
        while (i < length_ && !IsCharacter(*CellAt(i), ' ')) ++i;
        if (word == n) {
            Substring(out, start, i - 1);
            return;
        }
    }
    out.Clear();
}

int TextString::ToCString(CharArrayRef& out) const
{
    // The buffer is sized at four bytes per cell plus one. out receives it, and -1 is returned
    // when it could not be allocated.
    int bytes = length_ * 4 + 1;
    char* buffer = NewBuffer<char>(bytes);
    out = buffer;
    if (buffer == nullptr) return -1;
    return EncodeFontMarkup(buffer, bytes, cells_.Get(), length_);
}

// The bytes of the cell buffer as they lie in memory: each cell's page byte before its character.
static_assert(std::endian::native == std::endian::little);

uint16_t TextString::Crc16() const
{
    // Only the length_ cells count, never unused capacity, so texts that are equal by Equals give
    // the same checksum.
    return ::Crc16(reinterpret_cast<const uint8_t*>(cells_.Get()), static_cast<unsigned>(length_) * sizeof(Cell));
}

int32_t TextString::Checksum() const
{
    return ByteSum(reinterpret_cast<const uint8_t*>(cells_.Get()), length_ * static_cast<int>(sizeof(Cell)));
}

int TextString::CompareCollatedCells(const Cell* a, const Cell* b, int count)
{
    for (int i = 0; i < count; ++i) {
        // Cells are compared by collation weight, not by raw value, so cells with equal weights
        // compare equal.
        uint16_t wa = CollationWeight(a[i]);
        uint16_t wb = CollationWeight(b[i]);
        if (wa != wb) return wa < wb ? -1 : 1;
    }
    return 0;
}

int TextString::CompareCollated(const TextString& other, int maxLength) const
{
    maxLength = std::max(maxLength, 0);
    int count = std::min({static_cast<int>(length_), static_cast<int>(other.length_), maxLength});
    int order = CompareCollatedCells(cells_.Get(), other.cells_.Get(), count);
    // Texts equal over maxLength cells compare equal, which makes this a prefix match. With
    // maxLength 2, "Ab" and "Abc" compare equal; with maxLength 5, "Ab" sorts first.
    if (order != 0 || count >= maxLength) return order;
    return Sign(length_ - other.length_);
}

int TextString::ScanDigitRun(const Cell* cells, int from, int end, int& significantFrom)
{
    int runEnd = from;
    while (runEnd < end && IsPage0Digit(cells[runEnd])) ++runEnd;
    // Leading zeros are skipped, but the last digit of the run is kept: "007" starts at the '7',
    // and "000" at its final '0'. A cell that is not a digit gives an empty run at from.
    int significant = from;
    while (significant < runEnd - 1 && IsCharacter(cells[significant], '0')) ++significant;
    significantFrom = significant;
    return runEnd;
}

int TextString::CompareNatural(const TextString& other, int maxLength) const
{
    maxLength = std::max(maxLength, 0);
    int limitA = std::min<int>(length_, maxLength);
    int limitB = std::min<int>(other.length_, maxLength);
    const Cell* a = cells_.Get();
    const Cell* b = other.cells_.Get();
    int i = 0;
    int j = 0;
    while (i < limitA && j < limitB) {
        if (IsPage0Digit(a[i]) || IsPage0Digit(b[j])) {
            // A side without a digit here has an empty run, which sorts before any number.
            int significantA = 0;
            int significantB = 0;
            int endA = ScanDigitRun(a, i, limitA, significantA);
            int endB = ScanDigitRun(b, j, limitB, significantB);
            int digitsA = endA - significantA;
            int digitsB = endB - significantB;
            // Runs with more significant digits are larger, so "file9" sorts before "file10". Runs
            // of equal width are compared digit by digit.
            if (digitsA != digitsB) return digitsA < digitsB ? -1 : 1;
            int order = CompareCollatedCells(a + significantA, b + significantB, digitsA);
            if (order != 0) return order;
            i = endA;
            j = endB;
        } else {
            uint16_t wa = CollationWeight(a[i++]);
            uint16_t wb = CollationWeight(b[j++]);
            if (wa != wb) return wa < wb ? -1 : 1;
        }
    }
    if (i < limitA) return 1;
    if (j < limitB) return -1;
    // Reached only when both texts are used up. A tie in digit runs is broken here by length, so
    // "a07" sorts after "a7".
    return Sign(limitA - limitB);
}

Cell TextString::NextInCollation(Cell cell)
{
    int weight = SpinWeight(CollationWeight(cell));
    int next = -1;
    int lowest = 0;
    // Each call scans all FontPageCells table entries. On equal weights the lowest index wins;
    // with nothing above, it wraps to the lowest weight.
    for (int index = 0; index < FontPageCells; ++index) {
        int w = SpinWeight(CollationTable[index]);
        if (w > weight && (next < 0 || w < SpinWeight(CollationTable[next]))) next = index;
        if (w < SpinWeight(CollationTable[lowest])) lowest = index;
    }
    return TableCell(next >= 0 ? next : lowest);
}

Cell TextString::PreviousInCollation(Cell cell)
{
    int weight = SpinWeight(CollationWeight(cell));
    int previous = -1;
    int highest = 0;
    // This mirrors NextInCollation: it finds the largest weight below the cell's, and with none it
    // wraps to the highest weight.
    for (int index = 0; index < FontPageCells; ++index) {
        int w = SpinWeight(CollationTable[index]);
        if (w < weight && (previous < 0 || w > SpinWeight(CollationTable[previous]))) previous = index;
        if (w > SpinWeight(CollationTable[highest])) highest = index;
    }
    return TableCell(previous >= 0 ? previous : highest);
}

int TextString::SearchSorted(const TextString& key, int count, TextListReader read, void* context)
{
    if (count <= 0 || read == nullptr) return -1;
    int low = 0;
    int high = count;
    TextString entry;
    // This is a lower bound on the list, which must be sorted by collation. It finds the first
    // entry not below key over key's length; an unreadable entry counts as empty and so as below a
    // non-empty key. For "Apple", "Banana", "Cherry", the key "B" gives 1.
    while (low < high) {
        int middle = low + (high - low) / 2;
        if (!read(context, middle, entry)) entry.Clear();
        if (entry.CompareCollated(key, key.length_) < 0) low = middle + 1;
        else high = middle;
    }
    // When every entry is below the key, the last entry is returned instead of count.
    return low < count ? low : count - 1;
}

int TextString::SpinToMatch(int position, bool forward, int count, TextListReader read, void* context)
{
    position = std::clamp(position, 0, TextMaxCells - 1);
    // Blanks are added up to and including the position. The check below covers an InsertRun that
    // could not allocate.
    if (length_ <= position) InsertRun(nullptr, position + 1 - length_, Blank, length_);
    if (length_ > position) {
        Cell* cell = CellAt(position);
        *cell = forward ? NextInCollation(*cell) : PreviousInCollation(*cell);
        // Everything after the spun cell is dropped: "ABX" spun forward at position 1 becomes "A"
        // plus the cell after 'B' in collation.
        length_ = static_cast<int16_t>(position + 1);
    }
    return SearchSorted(*this, count, read, context);
}

int32_t TextString::ParseInt(const Cell* cells, int length)
{
    bool negative = false;
    int point = -1;
    int scanned = ScanNumber(cells, length, 14, false, negative, point);
    uint32_t value = 0;
    uint32_t place = 1;
    int digits = 0;
    // Only page-0 digits are collected, right to left, so commas are skipped: " -1,234" gives
    // -1234. No point is taken, so "12.5" stops at the point and gives 12.
    for (int i = scanned - 1; i >= 0 && digits < 10; --i) {
        if (!IsPage0Digit(cells[i])) continue;
        auto digit = static_cast<uint32_t>(Digit(cells[i]));
        // Only the ten rightmost digits count, and the tenth only when it is 0, 1 or 2.
        if (digits < 9 || digit <= 2) value += digit * place;
        place *= 10;
        ++digits;
    }
    return static_cast<int32_t>(negative ? 0u - value : value);
}

double TextString::ParseDouble(const Cell* cells, int length)
{
    bool negative = false;
    int point = -1;
    int scanned = ScanNumber(cells, length, 25, true, negative, point);
    // Without a point, every scanned digit belongs to the whole part.
    if (point < 0) point = scanned;
    double whole = 0;
    for (int i = 0; i < point; ++i) {
        if (IsPage0Digit(cells[i])) whole = whole * 10 + Digit(cells[i]);
    }
    // The fraction's digits as one integer over a power of ten: exact for the short fractions
    // people type, where summing 0.1, 0.01, ... would not be.
    double fraction = 0;
    double scale = 1;
    for (int i = point + 1; i < scanned; ++i) {
        if (!IsPage0Digit(cells[i])) continue;
        fraction = fraction * 10 + Digit(cells[i]);
        scale *= 10;
    }
    // Worked example: "-3.25" gives whole 3 and fraction 25 over scale 100, so the result is
    // -3.25.
    double value = whole + fraction / scale;
    return negative ? -value : value;
}

void WriteTextString(Stream& stream, const TextString& text)
{
    char markup[TextStoredBytes + 1];
    int count = EncodeFontMarkup(markup, sizeof markup, text.CellAt(0), text.Length());
    // The form is an int byte count followed by that many markup bytes. ReadTextString reads a
    // count of 0 back as the empty text.
    stream.WriteInt(count);
    for (int i = 0; i < count; ++i) stream.WriteChar(markup[i]);
}

void ReadTextString(Stream& stream, TextString& text)
{
    int32_t count = 0;
    stream.ReadInt(count);
    // A count of zero, a negative count or one above TextStoredBytes clears the text and reads no
    // further bytes.
    if (count < 1 || count > TextStoredBytes) {
        text.Clear();
        return;
    }
    uint8_t bytes[TextStoredBytes] = {};
    // A record that ends early leaves the rest zero, and FromCString drops trailing zeros.
    stream.ReadBytes(bytes, count);
    text = TextString::FromCString(reinterpret_cast<const char*>(bytes), count);
}
