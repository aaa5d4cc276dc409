// Measuring, wrapping and fitting: one walk over the cells each, reading only the font data.
//
// Widths and heights are summed in int and saturated to the 16-bit Point only at the end, so a
// text of the longest length in the widest font reports the largest size a Point holds rather
// than a wrapped-around one. A line's width keeps the spacing after its last character while it
// is being summed; MeasureText takes one spacing off the widest line, WrapText off the last line
// only, so a wrapped text's width can exceed its measured width by one spacing.
//
// WrapText builds its result in a text of its own and hands it over at the end, so out may be the
// text being wrapped. It puts a line break in only after something on the line: a word that
// starts a line and is too wide for what follows it is left on that line rather than pushed down
// under an empty one, and a word is cut only once it holds a character.
#include "graphics/TextLayout.h"

#include <algorithm>
#include <climits>
#include <utility>

namespace {

constexpr uint8_t LineBreakCode = 10;
constexpr uint8_t SpaceCode = ' ';
constexpr uint8_t HyphenCode = '-';

// Pages 0 and 1 share the codes below 128, so both break at the same characters; a cell of any
// other page is no character at all.
bool IsCode(Cell cell, uint8_t code) { return CellPage(cell) < FontPageCount && CellCharacter(cell) == code; }

int16_t Saturate(int v) { return static_cast<int16_t>(std::clamp(v, int{INT16_MIN}, int{INT16_MAX})); }

Point SizeOf(int width, int height) { return Point(Saturate(width), Saturate(height)); }

int LineStep(const Font& font) { return font.lineHeight + font.lineGap - font.descent; }

int CharacterWidth(const Font& font, Cell cell) { return font.spacing + GlyphOfCell(font, cell).advance; }

// Bounds a highlighted span to the text; false when nothing of it is left.
bool BoundSpan(int length, int& first, int& last)
{
    first = std::max(first, 0);
    last = std::min(last, length - 1);
    return first <= last;
}

// The state of one WrapText walk. The current word is a run of the input, [wordStart, wordEnd).
class Wrapper {
public:
    Wrapper(const Font& font, const TextString& text, int width)
        : font_(font), text_(text), width_(width), step_(LineStep(font)), height_(font.lineHeight),
          space_(CharacterWidth(font, CharCell(' ')))
    {
        out_.SetCapacity(static_cast<int16_t>(std::min(2 * text.Length() + 1, TextMaxCells)));
    }

    void Run(TextString& out, Point& size)
    {
        for (int i = 0; i < text_.Length(); ++i) {
            Cell cell = *text_.CellAt(i);
            if (IsCode(cell, LineBreakCode)) {
                LineBreak(i, cell);
            } else if (IsCode(cell, SpaceCode) || IsCode(cell, HyphenCode)) {
                Separator(i, cell);
            } else {
                Character(i, cell);
            }
        }
        Finish();
        size = SizeOf(widest_, height_);
        out = std::move(out_);
    }

private:
    void NewLine()
    {
        out_.AppendCell(CharCell('\n'));
        height_ += step_;
    }

    void Widen(int lineWidth) { widest_ = std::max(widest_, lineWidth); }

    void AppendPending()
    {
        out_.AppendCell(pending_);
        L_ += space_;
        hasPending_ = false;
    }

    void FlushWord(int next)
    {
        for (int i = wordStart_; i < wordEnd_; ++i) out_.AppendCell(*text_.CellAt(i));
        wordStart_ = wordEnd_ = next;
        w_ = 0;
    }

    void LineBreak(int i, Cell cell)
    {
        if (width_ < space_ + w_ + L_ && L_ > 0) {
            NewLine();
            Widen(L_);
            hasPending_ = false;
            L_ = 0;
        }
        if (hasPending_) AppendPending();
        height_ += step_;
        Widen(L_ + w_);
        L_ = 0;
        FlushWord(i + 1);
        out_.AppendCell(cell);
        hasPending_ = false;
    }

    void Separator(int i, Cell cell)
    {
        int c = CharacterWidth(font_, cell);
        bool hyphen = IsCode(cell, HyphenCode);
        bool hyphenInWord = false;
        bool endedWithBreak = false;
        if (width_ >= c + space_ + w_ + L_) {
            // At the start of a line nothing is pending, so a hyphen there becomes the pending
            // separator itself instead of joining the word.
            if (hasPending_) {
                AppendPending();
                if (hyphen) {
                    wordEnd_ = i + 1;
                    w_ += c;
                    hyphenInWord = true;
                }
            }
            L_ += w_;
        } else {
            if (hyphen) {
                wordEnd_ = i + 1;
                w_ += c;
                hyphenInWord = true;
            }
            height_ += step_;
            if (L_ > 0) {
                out_.AppendCell(CharCell('\n'));
                Widen(L_);
                L_ = w_;
            } else {
                endedWithBreak = true;
                Widen(w_);
                L_ = 0;
            }
        }
        FlushWord(i + 1);
        if (endedWithBreak) out_.AppendCell(CharCell('\n'));
        hasPending_ = !(hyphenInWord || endedWithBreak);
        pending_ = cell;
    }

    void Character(int i, Cell cell)
    {
        int c = CharacterWidth(font_, cell);
        if (width_ < c + w_ && wordEnd_ > wordStart_) {
            if (L_ > 0) {
                // The closed line counts too, so the size is never narrower than a line.
                NewLine();
                Widen(L_);
            }
            height_ += step_;
            Widen(w_);
            FlushWord(i);
            out_.AppendCell(CharCell('\n'));
            hasPending_ = false;
            L_ = 0;
        }
        wordEnd_ = i + 1;
        w_ += c;
    }

    void Finish()
    {
        int before = L_;
        L_ += w_;
        if (width_ < space_ + L_ && before > 0) {
            NewLine();
            Widen(L_ - w_);
            L_ = w_;
        } else if (hasPending_) {
            AppendPending();
        }
        FlushWord(wordEnd_);
        Widen(L_ - font_.spacing);
    }

    const Font& font_;
    const TextString& text_;
    const int width_;
    const int step_;
    int height_;
    const int space_;
    TextString out_;
    int wordStart_ = 0;
    int wordEnd_ = 0;
    int w_ = 0;
    int L_ = 0;
    int widest_ = 0;
    bool hasPending_ = false;
    Cell pending_ = 0;
};

}  // namespace

Point MeasureText(const Font& font, const TextString& text)
{
    Point size;
    Point spanOffset;
    Point spanSize;
    MeasureTextSpan(font, text, -1, -1, size, spanOffset, spanSize);
    return size;
}

void MeasureTextSpan(const Font& font, const TextString& text, int first, int last, Point& size, Point& spanOffset,
                     Point& spanSize)
{
    if (!BoundSpan(text.Length(), first, last)) first = last = -1;
    int height = font.lineHeight;
    int line = 0;
    int widest = 0;
    int offset = 0;
    int span = 0;
    for (int i = 0; i < text.Length(); ++i) {
        Cell cell = *text.CellAt(i);
        if (i == first) {
            offset = line;
            line += font.spacing;
        }
        if (IsCode(cell, LineBreakCode)) {
            height += LineStep(font);
            widest = std::max(widest, line);
            line = 0;
        } else {
            line += CharacterWidth(font, cell);
        }
        if (i == last) {
            span = line - offset;
            line += font.spacing;
        }
    }
    widest = std::max(widest, line);
    size = SizeOf(widest - font.spacing, height);
    spanOffset = SizeOf(offset, 0);
    spanSize = SizeOf(span, 0);
}

void WrapText(const Font& font, const TextString& text, int width, TextString& out, Point& size)
{
    Wrapper(font, text, width).Run(out, size);
}

int FitText(int n, const TextString& text, int width, int height, int& outFont, TextString& out, Point& size)
{
    const Font* font = FontByNumber(n);
    outFont = n;
    if (font == nullptr) {
        out = text;
        size = Point();
        return FitTextBadFont;
    }
    if (n >= FontFittingLimit) {
        size = MeasureText(*font, text);
        out = text;
        return FitTextDone;
    }
    size = MeasureText(*font, text);
    while (size.x > width && FontByNumber(n - 1) != nullptr) {
        font = FontByNumber(--n);
        size = MeasureText(*font, text);
    }
    outFont = n;
    if (size.x <= width) {
        out = text;
        return FitTextDone;
    }
    TextString wrapped;
    Point wrappedSize;
    WrapText(*font, text, width, wrapped, wrappedSize);
    if (wrappedSize.x < width && wrappedSize.y < height) {
        int previousFont = n;
        Point previous = wrappedSize;
        Point current = wrappedSize;
        while (current.y < height && FontHasNextSize(n)) {
            previousFont = n;
            previous = current;
            current = MeasureText(*FontByNumber(++n), wrapped);
            if (current.x >= width) break;
        }
        if (current.x >= width || current.y >= height) {
            n = previousFont;
            current = previous;
        }
        outFont = n;
        size = current;
        out = std::move(wrapped);
        return FitTextDone;
    }
    out = text;
    size = wrappedSize;
    return FitTextDone;
}
