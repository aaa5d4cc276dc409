// User texts written as UTF-8 in the source, turned into font-page markup (FontPage.h) while the
// program is compiled.
//
// `Markup<"Français">` is a const char* to a static markup string. Characters on page 0 are the
// Latin-1 ones the widest font draws (and U+2713, the check mark, drawn at 0x80); the Russian
// letters go to page 1 at their Windows-1251 codes, each run of them behind "|1|" and the text
// after it behind "|0|". A character that no font draws, malformed UTF-8, or a '|' and a digit
// that would read as a page switch (followed by '|', or by a letter that needs the "|1|" marker,
// as in "|1Ж") stops the compilation, so every text table is checked where it is written.
// Czech letters outside Latin-1 are written as their base letter.
//
// `Utf8ToMarkup` is the same conversion at run time, for texts that are not constants.
//
// Limits: only the characters above; no escape for a '|' and a digit that would read as a page
// switch.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>

namespace text_markup {

// The page and byte of a code point, or page -1 when no font has it.
struct Placed {
    int page;
    uint8_t byte;
};

constexpr Placed Place(uint32_t c)
{
    if (c >= 0x20 && c <= 0x7E) return {0, static_cast<uint8_t>(c)};
    if (c == 0xA1 || c == 0xB0 || c == 0xBF) return {0, static_cast<uint8_t>(c)};
    if (c >= 0xC0 && c <= 0xFF && c != 0xD0 && c != 0xD7 && c != 0xDE && c != 0xF0 && c != 0xF7 && c != 0xFE)
        return {0, static_cast<uint8_t>(c)};
    if (c == 0x2713) return {0, 0x80};
    if (c >= 0x410 && c <= 0x44F) return {1, static_cast<uint8_t>(0xC0 + (c - 0x410))};
    if (c == 0x401) return {1, 0xA8};
    if (c == 0x451) return {1, 0xB8};
    return {-1, 0};
}

// Decodes the UTF-8 sequence at text[i] (length bytes in all) into c and advances i; false on
// malformed input.
constexpr bool Decode(const char* text, size_t length, size_t& i, uint32_t& c)
{
    const auto byte = [&](size_t k) { return static_cast<uint8_t>(text[k]); };
    const uint8_t lead = byte(i);
    size_t extra = 0;
    if (lead < 0x80) {
        c = lead;
    } else if ((lead & 0xE0) == 0xC0) {
        c = lead & 0x1F;
        extra = 1;
    } else if ((lead & 0xF0) == 0xE0) {
        c = lead & 0x0F;
        extra = 2;
    } else {
        return false;
    }
    for (size_t k = 1; k <= extra; ++k) {
        if (i + k >= length || (byte(i + k) & 0xC0) != 0x80) return false;
        c = c << 6 | (byte(i + k) & 0x3F);
    }
    if ((extra == 1 && c < 0x80) || (extra == 2 && c < 0x800)) return false;
    i += extra + 1;
    return true;
}

// Whether a '|' written just before text[i] would read back as a page switch: it does when a
// digit follows and the byte after the digit is a '|', either the character itself or the first
// byte of the marker that a character off page 0 needs (the digit leaves the page at 0).
constexpr bool ReadsAsPageSwitch(const char* text, size_t length, size_t i)
{
    if (i + 1 >= length || text[i] < '0' || text[i] > '9') return false;
    size_t next = i + 1;
    uint32_t c = 0;
    if (!Decode(text, length, next, c)) return false;
    return c == '|' || Place(c).page != 0;
}

// Converts length bytes of UTF-8; out receives the markup when it is not null. Returns the
// markup's length, or -1 when the text cannot be written.
constexpr long Convert(const char* text, size_t length, char* out)
{
    long n = 0;
    int page = 0;
    for (size_t i = 0; i < length;) {
        uint32_t c = 0;
        if (!Decode(text, length, i, c)) return -1;
        const Placed placed = Place(c);
        if (placed.page < 0) return -1;
        if (c == '|' && ReadsAsPageSwitch(text, length, i)) return -1;
        if (placed.page != page) {
            if (out != nullptr) {
                out[n] = '|';
                out[n + 1] = static_cast<char>('0' + placed.page);
                out[n + 2] = '|';
            }
            n += 3;
            page = placed.page;
        }
        if (out != nullptr) out[n] = static_cast<char>(placed.byte);
        ++n;
    }
    return n;
}

template <size_t N>
struct Utf8Literal {
    char bytes[N];
    consteval Utf8Literal(const char (&text)[N])
    {
        for (size_t i = 0; i < N; ++i) bytes[i] = text[i];
    }
};

template <Utf8Literal S>
consteval auto MarkupArray()
{
    constexpr long length = Convert(S.bytes, sizeof S.bytes - 1, nullptr);
    static_assert(length >= 0, "a user text holds a character that no font has, malformed UTF-8 or a page switch");
    std::array<char, length + 1> out{};
    Convert(S.bytes, sizeof S.bytes - 1, out.data());
    return out;
}

template <Utf8Literal S>
inline constexpr auto MarkupStorage = MarkupArray<S>();

}  // namespace text_markup

// The markup of a UTF-8 literal; refused at compile time when a character has no font.
template <text_markup::Utf8Literal S>
inline constexpr const char* Markup = text_markup::MarkupStorage<S>.data();

// The markup of a UTF-8 text into out; false, and out empty, when a character has no font or
// the text is not UTF-8.
bool Utf8ToMarkup(const std::string& utf8, std::string& out);
