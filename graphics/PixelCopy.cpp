// Block copies. Every row is cut at the destination's byte boundaries into an optional leading
// nibble (a row starting on a low nibble), whole destination bytes and an optional trailing
// nibble. The whole bytes move with memmove when source and destination share their parity;
// otherwise each destination byte is the low nibble of one source byte and the high nibble of the
// next. A mapped copy puts each whole source byte, formed the same way, through the NibbleMap's
// 256-entry tables of the two mapped nibbles and of the destination nibbles a transparent value
// keeps.
//
// Overlap: the plain copy runs backwards when the destination lies after an overlapping source,
// so a row shifted within itself (Scroll) is never read after it was written. The mapped copy
// keeps the forward order of a nibble-by-nibble walk. Byte by byte that gives the same pixels
// when both starts share their parity, since a byte is then read either before any of it was
// written or after all of it was; a shifted row that overlaps its source would read half-written
// bytes, so such a row still goes nibble by nibble. When both strides are even and the two
// rectangles share no byte (a glyph drawn onto a canvas), every row has the first row's cut and no
// overlap, so the cut is made once for the whole rectangle.
//
// The copy of one value works on words of up to eight bytes. The nibbles equal to the value are
// found by XOR with the value in every nibble: a nibble is equal when all four of its bits are
// then clear, which two shifts gather into its lowest bit without reaching the next nibble's.
// A row whose source and destination bytes each fit in one word (glyph rows up to 14 pixels
// always do) is one word each way, the byte at the lowest address at the top, so that pixel i of
// the word sits at bits 60 - 4i whatever the byte order: a shift by four bits aligns the source's
// parity to the destination's, and a mask of the row's nibbles leaves the destination's end
// nibbles beside it. Such a word is read and written as two loads or stores of 4, 2 or 1 bytes
// that overlap where the row's byte count is not that size; every row of the rectangle has the
// cut of the first when both strides are even. A wider row goes as whole destination bytes in
// words of eight, four, two and one with the byte at the lowest address in the low byte, a
// shifted source word formed from the next source byte as well, and its end nibbles one at a time.
#include "graphics/PixelCopy.h"

#include <bit>
#include <cstddef>
#include <cstring>
#include <type_traits>

namespace {

uintptr_t ByteAt(const uint8_t* bytes, int nibble) { return reinterpret_cast<uintptr_t>(bytes + (nibble >> 1)); }

// True when the destination row starts after the source row and they share bytes, so a forward
// copy would read what it has already written.
bool RunsBackwards(const uint8_t* dstBytes, int dstNibble, const uint8_t* srcBytes, int srcNibble, int width)
{
    uintptr_t dstFirst = ByteAt(dstBytes, dstNibble);
    uintptr_t srcFirst = ByteAt(srcBytes, srcNibble);
    return dstFirst >= srcFirst && dstFirst <= ByteAt(srcBytes, srcNibble + width - 1) &&
           (dstFirst > srcFirst || (dstNibble & 1) > (srcNibble & 1));
}

bool RowsShareBytes(const uint8_t* dstBytes, int dstNibble, const uint8_t* srcBytes, int srcNibble, int width)
{
    return ByteAt(dstBytes, dstNibble) <= ByteAt(srcBytes, srcNibble + width - 1) &&
           ByteAt(srcBytes, srcNibble) <= ByteAt(dstBytes, dstNibble + width - 1);
}

// One row cut at the destination's byte boundaries. dst and src point at the first whole
// destination byte and at the source byte that holds its first pixel.
struct RowCut {
    RowCut(uint8_t* dstBytes, int dstNibble, const uint8_t* srcBytes, int srcNibble, int width)
        : leading(dstNibble & 1), whole((width - leading) >> 1), trailing(width - leading - 2 * whole),
          shifted(((dstNibble ^ srcNibble) & 1) != 0), dst(dstBytes + ((dstNibble + leading) >> 1)),
          src(srcBytes + ((srcNibble + leading) >> 1))
    {
    }

    // The source pixels of destination byte k. Shifted, they are the low nibble of byte k and the
    // high nibble of byte k + 1; both lie inside the row.
    uint8_t SourceByte(int k) const
    {
        return shifted ? static_cast<uint8_t>((src[k] << 4) | (src[k + 1] >> 4)) : src[k];
    }

    int leading;
    int whole;
    int trailing;
    bool shifted;
    uint8_t* dst;
    const uint8_t* src;
};

void CopyRow(uint8_t* dstBytes, int dstNibble, const uint8_t* srcBytes, int srcNibble, int width)
{
    RowCut cut(dstBytes, dstNibble, srcBytes, srcNibble, width);
    bool backwards = RunsBackwards(dstBytes, dstNibble, srcBytes, srcNibble, width);
    auto copyNibble = [&](int i) { WriteNibble(dstBytes, dstNibble + i, ReadNibble(srcBytes, srcNibble + i)); };
    // The parts go in the order of the pixels, from the end when backwards, so no part reads a
    // source pixel that an earlier part has overwritten.
    if (!backwards && cut.leading != 0) copyNibble(0);
    if (backwards && cut.trailing != 0) copyNibble(width - 1);
    if (!cut.shifted) {
        if (cut.whole > 0) std::memmove(cut.dst, cut.src, static_cast<size_t>(cut.whole));
    } else if (backwards) {
        for (int k = cut.whole - 1; k >= 0; --k) cut.dst[k] = cut.SourceByte(k);
    } else {
        for (int k = 0; k < cut.whole; ++k) cut.dst[k] = cut.SourceByte(k);
    }
    if (backwards && cut.leading != 0) copyNibble(0);
    if (!backwards && cut.trailing != 0) copyNibble(width - 1);
}

void MapNibble(uint8_t* dstBytes, int dstNibble, const uint8_t* srcBytes, int srcNibble, const NibbleMap& map)
{
    uint8_t value = map.level[ReadNibble(srcBytes, srcNibble)];
    if (value != 1) WriteNibble(dstBytes, dstNibble, value);
}

// Maps one row whose cut has been made; the nibble indices place its end nibbles.
void MapCutRow(const RowCut& cut, uint8_t* dstBytes, int dstNibble, const uint8_t* srcBytes, int srcNibble, int width,
               const NibbleMap& map)
{
    if (cut.leading != 0) MapNibble(dstBytes, dstNibble, srcBytes, srcNibble, map);
    // The two loops keep the parity test out of the per-byte work; a shifted source byte is made
    // from the previous byte's low nibble, carried over, and the next byte's high nibble.
    auto put = [&](int k, uint8_t source) {
        cut.dst[k] = static_cast<uint8_t>((cut.dst[k] & map.keep[source]) | map.bytes[source]);
    };
    if (!cut.shifted) {
        for (int k = 0; k < cut.whole; ++k) put(k, cut.src[k]);
    } else if (cut.whole > 0) {
        unsigned carry = cut.src[0];
        for (int k = 0; k < cut.whole; ++k) {
            unsigned next = cut.src[k + 1];
            put(k, static_cast<uint8_t>((carry << 4) | (next >> 4)));
            carry = next;
        }
    }
    if (cut.trailing != 0) MapNibble(dstBytes, dstNibble + width - 1, srcBytes, srcNibble + width - 1, map);
}

void MapRow(uint8_t* dstBytes, int dstNibble, const uint8_t* srcBytes, int srcNibble, int width, const NibbleMap& map)
{
    RowCut cut(dstBytes, dstNibble, srcBytes, srcNibble, width);
    if (cut.shifted && RowsShareBytes(dstBytes, dstNibble, srcBytes, srcNibble, width)) {
        for (int i = 0; i < width; ++i) MapNibble(dstBytes, dstNibble + i, srcBytes, srcNibble + i, map);
        return;
    }
    MapCutRow(cut, dstBytes, dstNibble, srcBytes, srcNibble, width, map);
}

// The first and last byte that any of the rectangle's rows touches, whichever way the stride runs.
struct ByteSpan {
    ByteSpan(const uint8_t* bytes, int nibble, int width, int height, int stride)
    {
        int last = nibble + (height - 1) * stride;
        first = ByteAt(bytes, nibble < last ? nibble : last);
        end = ByteAt(bytes, (nibble > last ? nibble : last) + width - 1);
    }

    bool Meets(const ByteSpan& other) const { return first <= other.end && other.first <= end; }

    uintptr_t first;
    uintptr_t end;
};

constexpr uint64_t NibbleOnes = 0x1111111111111111;
constexpr uint64_t LowNibbles = 0x0F0F0F0F0F0F0F0F;

// N bytes from p, p[0] in the low byte. Written byte by byte, it compiles to one load.
template <int N>
uint64_t LoadBytes(const uint8_t* p)
{
    uint64_t word = 0;
    for (int i = 0; i < N; ++i) word |= uint64_t{p[i]} << (8 * i);
    return word;
}

template <int N>
void StoreBytes(uint8_t* p, uint64_t word)
{
    for (int i = 0; i < N; ++i) p[i] = static_cast<uint8_t>(word >> (8 * i));
}

// A level in every nibble of a word.
uint64_t Repeated(uint8_t level) { return level * NibbleOnes; }

// All four bits of every nibble of word that equals the same nibble of pattern.
uint64_t EqualNibbles(uint64_t word, uint64_t pattern)
{
    uint64_t differ = word ^ pattern;
    differ |= differ >> 1;
    differ |= differ >> 2;
    return (~differ & NibbleOnes) * 0x0F;
}

// N whole destination bytes from the source bytes at src; Shifted, each destination byte is the
// low nibble of one source byte and the high nibble of the next, so src[N] is read too.
template <int N, bool Shifted>
void PaintBytes(uint8_t* dst, const uint8_t* src, uint64_t value, uint64_t level)
{
    uint64_t source = LoadBytes<N>(src);
    if constexpr (Shifted) {
        source = ((source & LowNibbles) << 4) | ((source >> 12) & LowNibbles) | (uint64_t{src[N]} >> 4) << (8 * (N - 1));
    }
    uint64_t mask = EqualNibbles(source, value);
    if (mask != 0) StoreBytes<N>(dst, (LoadBytes<N>(dst) & ~mask) | (level & mask));
}

uint16_t ByteSwap(uint16_t word) { return __builtin_bswap16(word); }
uint32_t ByteSwap(uint32_t word) { return __builtin_bswap32(word); }

// Part bytes (1, 2 or 4) from p as a number, p[0] most significant: one load, and one byte swap
// where the host keeps the low byte first.
template <int Part>
uint64_t LoadHighFirst(const uint8_t* p)
{
    if constexpr (Part == 1) {
        return *p;
    } else {
        using Word = std::conditional_t<Part == 2, uint16_t, uint32_t>;
        Word word;
        std::memcpy(&word, p, sizeof word);
        if constexpr (std::endian::native == std::endian::little) word = ByteSwap(word);
        return word;
    }
}

// The low Part bytes of number to p, the highest first: the inverse of LoadHighFirst.
template <int Part>
void StoreHighFirst(uint8_t* p, uint64_t number)
{
    if constexpr (Part == 1) {
        *p = static_cast<uint8_t>(number);
    } else {
        using Word = std::conditional_t<Part == 2, uint16_t, uint32_t>;
        auto word = static_cast<Word>(number);
        if constexpr (std::endian::native == std::endian::little) word = ByteSwap(word);
        std::memcpy(p, &word, sizeof word);
    }
}

// Count bytes from p, p[0] at the top of the word: two loads of Part bytes, the second ending at
// the last byte, which is read twice where they overlap (Part <= count <= 2 Part).
template <int Part>
uint64_t LoadTop(const uint8_t* p, int count)
{
    return (LoadHighFirst<Part>(p) << (64 - 8 * Part)) | (LoadHighFirst<Part>(p + count - Part) << (64 - 8 * count));
}

// Writes the top count bytes of word to p, in the two stores of LoadTop; where they overlap both
// write the same bytes.
template <int Part>
void StoreTop(uint8_t* p, int count, uint64_t word)
{
    StoreHighFirst<Part>(p, word >> (64 - 8 * Part));
    StoreHighFirst<Part>(p + count - Part, word >> (64 - 8 * count));
}

// The rows of a rectangle that each lie in one word both ways and share their cut. sourceBytes
// and dstBytes count each row's bytes (1 to 8) and give SrcPart and DstPart; window holds the
// row's pixels in the destination word, and the source word moves left, then right, by the shifts.
struct WordRows {
    uint8_t* dst;
    const uint8_t* src;
    int dstStep;
    int srcStep;
    int dstBytes;
    int srcBytes;
    int leftShift;
    int rightShift;
    uint64_t window;
};

template <int SrcPart, int DstPart>
void PaintWordRows(const WordRows& rows, int height, uint64_t value, uint64_t level)
{
    uint8_t* dst = rows.dst;
    const uint8_t* src = rows.src;
    for (int row = 0; row < height; ++row, dst += rows.dstStep, src += rows.srcStep) {
        uint64_t source = (LoadTop<SrcPart>(src, rows.srcBytes) << rows.leftShift) >> rows.rightShift;
        uint64_t mask = EqualNibbles(source, value) & rows.window;
        if (mask != 0) StoreTop<DstPart>(dst, rows.dstBytes, (LoadTop<DstPart>(dst, rows.dstBytes) & ~mask) | (level & mask));
    }
}

constexpr int PartOf(int bytes) { return bytes >= 4 ? 4 : (bytes >= 2 ? 2 : 1); }

template <int SrcPart>
void PaintWordRowsFrom(const WordRows& rows, int height, uint64_t value, uint64_t level)
{
    switch (PartOf(rows.dstBytes)) {
    case 4: PaintWordRows<SrcPart, 4>(rows, height, value, level); break;
    case 2: PaintWordRows<SrcPart, 2>(rows, height, value, level); break;
    default: PaintWordRows<SrcPart, 1>(rows, height, value, level); break;
    }
}

// False, having drawn nothing, when the rows do not share their cut or a row does not fit a word.
bool PaintInWords(NibbleAddress dst, NibbleAddress src, int width, int height, int dstStride, int srcStride,
                  uint64_t value, uint64_t level)
{
    if ((dstStride & 1) != 0 || (srcStride & 1) != 0) return false;
    const int dstParity = dst.nibble & 1;
    const int srcParity = src.nibble & 1;
    WordRows rows;
    rows.dstBytes = (dstParity + width + 1) >> 1;
    rows.srcBytes = (srcParity + width + 1) >> 1;
    if (rows.dstBytes > 8 || rows.srcBytes > 8) return false;
    rows.dst = dst.bytes + (dst.nibble >> 1);
    rows.src = src.bytes + (src.nibble >> 1);
    rows.dstStep = dstStride / 2;
    rows.srcStep = srcStride / 2;
    rows.leftShift = srcParity > dstParity ? 4 : 0;
    rows.rightShift = dstParity > srcParity ? 4 : 0;
    // width is at most 16, and 15 when the destination starts on a low nibble.
    rows.window = (~uint64_t{0} << (64 - 4 * width)) >> (4 * dstParity);
    switch (PartOf(rows.srcBytes)) {
    case 4: PaintWordRowsFrom<4>(rows, height, value, level); break;
    case 2: PaintWordRowsFrom<2>(rows, height, value, level); break;
    default: PaintWordRowsFrom<1>(rows, height, value, level); break;
    }
    return true;
}

// A byte painted twice comes out as painted once, so a row of 8 bytes or more ends with the 8 that
// end it, over bytes already painted, instead of smaller steps.
template <bool Shifted>
void PaintWholeBytes(uint8_t* dst, const uint8_t* src, int whole, uint64_t value, uint64_t level)
{
    int k = 0;
    for (; k + 8 <= whole; k += 8) PaintBytes<8, Shifted>(dst + k, src + k, value, level);
    if (k > 0) {
        if (k < whole) PaintBytes<8, Shifted>(dst + whole - 8, src + whole - 8, value, level);
        return;
    }
    if (whole - k >= 4) {
        PaintBytes<4, Shifted>(dst + k, src + k, value, level);
        k += 4;
    }
    if (whole - k >= 2) {
        PaintBytes<2, Shifted>(dst + k, src + k, value, level);
        k += 2;
    }
    if (whole - k >= 1) PaintBytes<1, Shifted>(dst + k, src + k, value, level);
}

void PaintNibble(uint8_t* dstBytes, int dstNibble, const uint8_t* srcBytes, int srcNibble, uint8_t value, uint8_t level)
{
    if (ReadNibble(srcBytes, srcNibble) == value) WriteNibble(dstBytes, dstNibble, level);
}

}  // namespace

void CopyPixels(NibbleAddress dst, NibbleAddress src, int width, int height, int dstStride, int srcStride)
{
    if (width <= 0 || height <= 0) return;
    for (int row = 0; row < height; ++row) {
        CopyRow(dst.bytes, dst.nibble + row * dstStride, src.bytes, src.nibble + row * srcStride, width);
    }
}

void CopyPixelsThroughMap(NibbleAddress dst, NibbleAddress src, int width, int height, int dstStride,
                          int srcStride, const NibbleMap& map)
{
    if (width <= 0 || height <= 0) return;
    // Even strides give every row the cut of the first, and rectangles that share no byte leave
    // every row free of overlap: the cut is made once and moved down a row at a time.
    if ((dstStride & 1) == 0 && (srcStride & 1) == 0 &&
        !ByteSpan(dst.bytes, dst.nibble, width, height, dstStride).Meets(ByteSpan(src.bytes, src.nibble, width, height, srcStride))) {
        RowCut cut(dst.bytes, dst.nibble, src.bytes, src.nibble, width);
        for (int row = 0; row < height; ++row) {
            MapCutRow(cut, dst.bytes, dst.nibble + row * dstStride, src.bytes, src.nibble + row * srcStride, width, map);
            cut.dst += dstStride / 2;
            cut.src += srcStride / 2;
        }
        return;
    }
    for (int row = 0; row < height; ++row) {
        MapRow(dst.bytes, dst.nibble + row * dstStride, src.bytes, src.nibble + row * srcStride, width, map);
    }
}

void CopyPixelsOfValue(NibbleAddress dst, NibbleAddress src, int width, int height, int dstStride, int srcStride,
                       uint8_t value, uint8_t level)
{
    value &= 0x0F;
    level &= 0x0F;
    if (width <= 0 || height <= 0 || level == 1) return;
    const uint64_t values = Repeated(value);
    const uint64_t levels = Repeated(level);
    if (PaintInWords(dst, src, width, height, dstStride, srcStride, values, levels)) return;
    for (int row = 0; row < height; ++row) {
        int dstNibble = dst.nibble + row * dstStride;
        int srcNibble = src.nibble + row * srcStride;
        int left = width;
        if ((dstNibble & 1) != 0) {
            PaintNibble(dst.bytes, dstNibble++, src.bytes, srcNibble++, value, level);
            --left;
        }
        uint8_t* dstBytes = dst.bytes + (dstNibble >> 1);
        const uint8_t* srcBytes = src.bytes + (srcNibble >> 1);
        if ((srcNibble & 1) != 0) {
            PaintWholeBytes<true>(dstBytes, srcBytes, left >> 1, values, levels);
        } else {
            PaintWholeBytes<false>(dstBytes, srcBytes, left >> 1, values, levels);
        }
        if ((left & 1) != 0) PaintNibble(dst.bytes, dstNibble + left - 1, src.bytes, srcNibble + left - 1, value, level);
    }
}

void CopyPixelsMapped(NibbleAddress dst, NibbleAddress src, int width, int height, int dstStride,
                      int srcStride, uint8_t colourA, uint8_t colourB)
{
    CopyPixelsThroughMap(dst, src, width, height, dstStride, srcStride, NibbleMap(colourA, colourB));
}

int SplitWrappedRect(int x, int y, int width, int height, int areaWidth, int areaHeight, PieceRect (&out)[4])
{
    if (areaWidth <= 0 || areaHeight <= 0 || width <= 0 || height <= 0) return 0;
    x %= areaWidth;
    if (x < 0) x += areaWidth;
    y %= areaHeight;
    if (y < 0) y += areaHeight;
    if (width > areaWidth) width = areaWidth;
    if (height > areaHeight) height = areaHeight;
    int mainWidth = x + width > areaWidth ? areaWidth - x : width;
    int mainHeight = y + height > areaHeight ? areaHeight - y : height;
    int wrapWidth = width - mainWidth;
    int wrapHeight = height - mainHeight;
    int count = 0;
    out[count++] = PieceRect{x, y, mainWidth, mainHeight};
    if (wrapWidth > 0) out[count++] = PieceRect{0, y, wrapWidth, mainHeight};
    if (wrapHeight > 0) {
        out[count++] = PieceRect{x, 0, mainWidth, wrapHeight};
        if (wrapWidth > 0) out[count++] = PieceRect{0, 0, wrapWidth, wrapHeight};
    }
    return count;
}

