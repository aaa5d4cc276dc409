// DateTime: the calendar of the device's clock, counted in whole seconds from 2000-01-01 00:00:00,
// with its text forms, typed-time parsing and the daylight-saving rule.
//
// Every fourth year from 2000 is a leap year (a cycle of 1461 days); the century rule is not
// applied, which first matters in 2100, far past the range below. Seconds are a signed 32-bit
// count, so the calendar ends at 2068-01-19 03:14:07 (INT32_MAX): a later date converts to that
// last second and a date before 2000 to 0, rather than wrapping. Over the whole range the day
// count stays below 24856, well inside 16 bits.
// Fields outside their ranges are not normalised; they give arithmetic results (31 February is
// 2 March), and a month outside 1 to 12 never reads past the month table. Nothing here takes a
// lock: a DateTime and a DaylightRule are plain values owned by their caller.
#pragma once

#include <cstdint>

#include "runtime/Stream.h"
#include "runtime/TextString.h"

// Entry m is the day of the year, counted from 0, on which month m starts in a common year;
// entries 0, 13 and 14 only keep an out-of-range month inside the table.
inline constexpr int16_t MonthStartTable[15] = {0, 0, 31, 59, 90, 120, 151, 181, 212, 243, 273, 304, 334, 365, 0};

constexpr int32_t SecondsPerDay = 86400;

// The orders of FormatDate.
enum DateOrder : int {
    DateOrderMonthDayYear = 0,
    DateOrderDayMonthYear = 1,
    DateOrderYearMonthDay = 2,
};

// The styles of FormatTime.
enum TimeStyle : int {
    TimeStyle24Hour = 0,
    TimeStyle12Hour = 1,
    // Hours since 2000-01-01 (up to 99), then minutes and seconds: a duration on the clock's face.
    TimeStyleElapsedHours = 2,
};

// Which weekday of the month a daylight transition falls on.
enum WeekdayOrdinal : int {
    WeekdayFirst = 0,
    WeekdaySecond = 1,
    WeekdayThird = 2,
    WeekdayFourth = 3,
    WeekdayLast = 5,
};

constexpr int WeekdaySunday = 0;
constexpr int WeekdaySaturday = 6;

struct DateTime {
    int16_t second = 0;
    int16_t minute = 0;
    int16_t hour = 0;
    int16_t day = 1;
    int16_t month = 1;
    int16_t year = 2000;

    DateTime() = default;
    DateTime(int16_t year, int16_t month, int16_t day, int16_t hour = 0, int16_t minute = 0, int16_t second = 0)
        : second(second), minute(minute), hour(hour), day(day), month(month), year(year)
    {
    }
    bool operator==(const DateTime&) const = default;

    // Seconds since 2000-01-01 00:00:00, held to 0 .. INT32_MAX.
    int32_t ToSeconds() const;
    // A negative count is taken as 0.
    void FromSeconds(int32_t seconds);

    // Reads "hh:mm:ss" (cells 0-1, 3-4 and 6-7), or with twelveHour "hh:mm:ss AM" where a 'P' in
    // cell 9 means the afternoon and the hour must be 1 to 12. A text shorter than its form (8 or
    // 11 cells) is invalid. A valid time sets the fields, with the date 1/1/2000; an invalid one
    // changes nothing. The separators are not checked.
    bool ParseTime(const TextString& text, bool twelveHour);
    // Month and day unpadded, the year as two digits, joined by '/'; an unknown order gives an
    // empty text.
    void FormatDate(TextString& out, int order) const;
    // "h:mm:ss" in a style of TimeStyle; the hour is padded to two cells with fill unless fill is
    // 0. An unknown style shows the hour as TimeStyle24Hour does.
    void FormatTime(TextString& out, int style, char fill) const;
};

// 0 for a month outside 1 to 12.
int16_t DaysInMonth(int16_t month, int16_t year);

// 0 Sunday to 6 Saturday; 2000-01-01 was a Saturday.
int WeekdayOfSeconds(int32_t seconds);

struct DaylightTransition {
    int32_t which = WeekdayFirst;  // a WeekdayOrdinal
    int32_t weekday = WeekdaySunday;
    int16_t day = 1;  // the day of the month the count starts from
    int16_t month = 4;
};

// Default: from the first Sunday from 1 April to the last Sunday of October, both at 2:00.
struct DaylightRule {
    DaylightTransition start{WeekdayFirst, WeekdaySunday, 1, 4};
    DaylightTransition end{WeekdayLast, WeekdaySunday, 1, 10};
    int16_t hour = 2;
};

// The seconds of the transition at hour: for WeekdayFirst to WeekdayFourth the (which + 1)-th
// wanted weekday from day on (it may run into the next month); for WeekdayLast the last wanted
// weekday between day and the end of the month. Any other which or weekday, or no such day,
// gives the seconds of day itself.
int32_t NthWeekdayTime(int which, int weekday, int16_t month, int16_t year, int16_t hour, int16_t day);

// 3600 from the start transition of t's year up to (not including) its end transition, else 0.
// A rule whose start falls after its end (a southern summer) never applies.
int32_t DaylightOffset(const DateTime& t, const DaylightRule& rule);

// out = value padded on the left with fill to width cells.
void FormatPaddedNumber(TextString& out, int16_t value, int16_t width, char fill);

// Six shorts: second, minute, hour, day, month, year.
Stream& WriteDateTime(Stream& stream, const DateTime& time);
Stream& ReadDateTime(Stream& stream, DateTime& time);
// The seconds of the date as one int.
Stream& WriteDateTimeSeconds(Stream& stream, const DateTime& time);
// Leaves time unchanged when the stream holds no int.
Stream& ReadDateTimeSeconds(Stream& stream, DateTime& time);
// For each transition int which, int weekday, short day, short month; then the short hour (26
// bytes).
Stream& WriteDaylightRule(Stream& stream, const DaylightRule& rule);
Stream& ReadDaylightRule(Stream& stream, DaylightRule& rule);
