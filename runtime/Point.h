// Point: the position and size type of the whole user interface, two 16-bit coordinates.
//
// Two coordinates often travel packed in one 32-bit word, x in the low half; the packed form
// keeps both halves as raw 16-bit patterns, so negative coordinates survive the round trip.
#pragma once

#include <cstdint>

struct Point {
    int16_t x = 0;
    int16_t y = 0;

    constexpr Point() = default;
    constexpr Point(int16_t x, int16_t y) : x(x), y(y) {}
    constexpr explicit Point(int32_t packed)
        : x(static_cast<int16_t>(packed & 0xFFFF)), y(static_cast<int16_t>((packed >> 16) & 0xFFFF))
    {
    }
    constexpr int32_t Packed() const
    {
        return static_cast<int32_t>(static_cast<uint32_t>(static_cast<uint16_t>(y)) << 16 |
                                    static_cast<uint16_t>(x));
    }

    constexpr bool operator==(const Point&) const = default;

    // The sums and differences wrap like 16-bit values, as the packed form does.
    constexpr Point& Set(int16_t newX, int16_t newY)
    {
        x = newX;
        y = newY;
        return *this;
    }
    constexpr Point& Copy(const Point& other) { return Set(other.x, other.y); }
    constexpr Point Add(const Point& offset) const
    {
        return Point(static_cast<int16_t>(x + offset.x), static_cast<int16_t>(y + offset.y));
    }
    constexpr Point& Subtract(const Point& offset, Point& out) const
    {
        return out.Set(static_cast<int16_t>(x - offset.x), static_cast<int16_t>(y - offset.y));
    }
    constexpr Point& Translate(const Point& offset) { return Copy(Add(offset)); }
};
