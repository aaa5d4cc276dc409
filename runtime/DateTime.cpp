/*
 * Converts DateTime fields to and from a second count by splitting days into four-year cycles that
 * begin with a leap year. It also parses and formats times and dates, finds daylight-saving
 * transitions, and writes and reads these values on a Stream. ToSeconds and FromSeconds share
 * CycleYearStart and MonthStartTable and must agree on where the leap day falls.
 */
#include "runtime/DateTime.h"

#include <algorithm>
#include <cstdint>

namespace {

constexpr int DaysPerCycle = 1461;
// The first day of each year of a four-year cycle, which starts with a leap year.
constexpr int CycleYearStart[4] = {0, 366, 731, 1096};
constexpr int CycleFirstYear = 2000;

// Integer division truncates toward zero, so one is taken off when the remainder is non-zero and
// the signs differ: FloorDiv(-1, 4) is -1 and FloorMod(-1, 4) is 3.
int64_t FloorDiv(int64_t a, int64_t b) { return a / b - (a % b != 0 && (a < 0) != (b < 0) ? 1 : 0); }
int64_t FloorMod(int64_t a, int64_t b) { return a - FloorDiv(a, b) * b; }

// Floored, so years before 2000 such as 1996 still count as leap years.
bool IsLeapYear(int year) { return FloorMod(year - CycleFirstYear, 4) == 0; }

int MonthStart(int month) { return MonthStartTable[std::clamp(month, 0, 14)]; }

// Seconds held to what the 32-bit count can say.
int32_t HeldSeconds(int64_t seconds) { return static_cast<int32_t>(std::clamp<int64_t>(seconds, 0, INT32_MAX)); }

// The two-digit field of a time: value padded to 2 with '0'.
void AppendTwoDigits(TextString& out, int value) { out.AppendIntPadded(value, 2, '0'); }

}  // namespace

int32_t DateTime::ToSeconds() const
{
    const int64_t yearsIn = year - CycleFirstYear;
    const int yearOfCycle = static_cast<int>(FloorMod(yearsIn, 4));
    // Day and month start are 1-based and 0-based; in a leap year from March on the 1 that would
    // be taken off pays for February 29 instead.
    const int64_t dayOffset = (yearOfCycle == 0 && month >= 3) ? 0 : 1;
    // Example 2001-03-01: yearOfCycle 1, so days = 366 + 0 + 1 + 59 - 1 = 425; 2000-03-01 gives 0
    // + 1 + 59 - 0 = 60. A year before 2000 makes days negative, and HeldSeconds turns that into
    // 0.
    const int64_t days =
        CycleYearStart[yearOfCycle] + FloorDiv(yearsIn, 4) * DaysPerCycle + day + MonthStart(month) - dayOffset;
    return HeldSeconds(days * SecondsPerDay + int64_t{hour} * 3600 + int64_t{minute} * 60 + second);
}

void DateTime::FromSeconds(int32_t seconds)
{
    const int32_t s = std::max(seconds, 0);
    second = static_cast<int16_t>(s % 60);
    minute = static_cast<int16_t>(s / 60 % 60);
    hour = static_cast<int16_t>(s / 3600 % 24);
    const int32_t days = s / SecondsPerDay;
    int d = days % DaysPerCycle;
    int y = CycleFirstYear + 4 * (days / DaysPerCycle);
    // Tries the latest year start first, so the first match is the year within the cycle; 425 days
    // leaves y at 2001 and d at 59.
    for (int yearOfCycle = 3; yearOfCycle > 0; --yearOfCycle) {
        if (d >= CycleYearStart[yearOfCycle]) {
            y += yearOfCycle;
            d -= CycleYearStart[yearOfCycle];
            break;
        }
    }
    const bool leap = IsLeapYear(y);
    // In a leap year each month start from March on is one day later: d = 59 stops at m = 3 in
    // 2001, but in 2000 it stops at m = 2 and becomes February 29.
    int m = 1;
    while (m < 12 && d >= MonthStartTable[m + 1] + (leap && m >= 2 ? 1 : 0)) ++m;
    year = static_cast<int16_t>(y);
    month = static_cast<int16_t>(m);
    day = static_cast<int16_t>(d - MonthStartTable[m] + (leap && m >= 3 ? 0 : 1));
}

bool DateTime::ParseTime(const TextString& text, bool twelveHour)
{
    const int formLength = twelveHour ? 11 : 8;
    if (text.Length() < formLength) return false;
    int h = TextString::ParseInt(text.CellAt(0), 2);
    const int m = TextString::ParseInt(text.CellAt(3), 2);
    const int s = TextString::ParseInt(text.CellAt(6), 2);
    if (twelveHour) {
        if (h < 1 || h > 12) return false;
        // 12 becomes 0 before the afternoon shift, so 12 AM is hour 0 and 12 PM is hour 12; any
        // letter but 'P' in cell 9 counts as morning.
        if (h == 12) h = 0;
        if (*text.CellAt(9) == CharCell('P')) h += 12;
    }
    // All checks come before the assignment, so an invalid text leaves the fields as they were.
    if (h < 0 || h > 23 || m < 0 || m > 59 || s < 0 || s > 59) return false;
    *this = DateTime(2000, 1, 1, static_cast<int16_t>(h), static_cast<int16_t>(m), static_cast<int16_t>(s));
    return true;
}

void DateTime::FormatDate(TextString& out, int order) const
{
    enum Field { Month, Day, Year };
    // The order value picks the row of fields, and the range check keeps it inside the table;
    // 2024-07-04 in month-day-year order gives 7/4/24.
    constexpr Field fields[3][3] = {{Month, Day, Year}, {Day, Month, Year}, {Year, Month, Day}};
    TextString text;
    if (order >= DateOrderMonthDayYear && order <= DateOrderYearMonthDay) {
        for (int i = 0; i < 3; ++i) {
            if (i > 0) text.AppendChar('/');
            const Field field = fields[order][i];
            if (field == Year) AppendTwoDigits(text, year % 100);
            else text.AppendInt(field == Month ? month : day);
        }
    }
    out = std::move(text);
}

void DateTime::FormatTime(TextString& out, int style, char fill) const
{
    int shownHour = hour;
    int shownMinute = minute;
    int shownSecond = second;
    // The 12-hour form maps 13 to 23 down to 1 to 11 and 0 to 12; AM or PM is chosen from the
    // unmapped hour.
    if (style == TimeStyle12Hour) {
        if (shownHour > 12) shownHour -= 12;
        else if (shownHour == 0) shownHour = 12;
    } else if (style == TimeStyleElapsedHours) {
        // Days since 2000-01-01 without leap days: 2000-01-02 05:00 gives 1 × 24 + 5 = 29 hours.
        // Past 99 hours, or with a minute or second out of range, every field shows 99.
        const int days = year * 365 + MonthStart(month) + day - 730001;
        shownHour = days * 24 + hour;
        if (shownHour > 99 || minute >= 60 || second >= 60) {
            shownHour = 99;
            shownMinute = 99;
            shownSecond = 99;
        }
    }
    TextString text;
    if (fill != 0) text.AppendIntPadded(shownHour, 2, fill);
    else text.AppendInt(shownHour);
    text.AppendChar(':');
    AppendTwoDigits(text, shownMinute);
    text.AppendChar(':');
    AppendTwoDigits(text, shownSecond);
    if (style == TimeStyle12Hour) text.Append(TextString::FromCString(hour < 12 ? " AM" : " PM"));
    out = std::move(text);
}

int16_t DaysInMonth(int16_t month, int16_t year)
{
    if (month < 1 || month > 12) return 0;
    const int leapDay = (month == 2 && IsLeapYear(year)) ? 1 : 0;
    // Next month's start minus this one's, plus February's leap day: February 2024 gives 59 - 31 +
    // 1 = 29.
    return static_cast<int16_t>(MonthStartTable[month + 1] - MonthStartTable[month] + leapDay);
}

int WeekdayOfSeconds(int32_t seconds)
{
    // Day 0 is a Saturday, so 6 is added before the modulus: second 86400 is day 1, weekday 0.
    return static_cast<int>(FloorMod(FloorDiv(seconds, SecondsPerDay) + WeekdaySaturday, 7));
}

int32_t NthWeekdayTime(int which, int weekday, int16_t month, int16_t year, int16_t hour, int16_t day)
{
    const int32_t start = DateTime(year, month, day, hour).ToSeconds();
    if (weekday < WeekdaySunday || weekday > WeekdaySaturday) return start;
    const int startWeekday = WeekdayOfSeconds(start);
    int64_t daysOn = 0;
    if (which >= WeekdayFirst && which <= WeekdayFourth) {
        // Days up to the first wanted weekday, then a week per later ordinal: if day falls on a
        // Wednesday and Sunday is wanted, FloorMod(0 - 3, 7) gives 4.
        daysOn = FloorMod(weekday - startWeekday, 7) + 7 * which;
    } else if (which == WeekdayLast) {
        const int daysToEnd = DaysInMonth(month, year) - day;
        if (daysToEnd < 0) return start;
        // How far the month's last day lies past the wanted weekday: 1 October on a Sunday gives
        // daysToEnd 30 and backFromEnd 2, so daysOn 28, which is 29 October.
        const int backFromEnd = static_cast<int>(FloorMod(startWeekday + daysToEnd - weekday, 7));
        if (backFromEnd > daysToEnd) return start;
        daysOn = daysToEnd - backFromEnd;
    }
    return HeldSeconds(start + daysOn * SecondsPerDay);
}

int32_t DaylightOffset(const DateTime& t, const DaylightRule& rule)
{
    const DaylightTransition& s = rule.start;
    const DaylightTransition& e = rule.end;
    const int32_t starts = NthWeekdayTime(s.which, s.weekday, s.month, t.year, rule.hour, s.day);
    const int32_t ends = NthWeekdayTime(e.which, e.weekday, e.month, t.year, rule.hour, e.day);
    const int32_t now = t.ToSeconds();
    // Both transitions are placed in t's year and the window is half-open, so the end second
    // itself gets no offset.
    return (starts <= now && now < ends) ? 3600 : 0;
}

void FormatPaddedNumber(TextString& out, int16_t value, int16_t width, char fill)
{
    out.AssignIntPadded(value, width, fill);
}

Stream& WriteDateTime(Stream& stream, const DateTime& time)
{
    return stream.WriteShort(time.second)
        .WriteShort(time.minute)
        .WriteShort(time.hour)
        .WriteShort(time.day)
        .WriteShort(time.month)
        .WriteShort(time.year);
}

Stream& ReadDateTime(Stream& stream, DateTime& time)
{
    return stream.ReadShort(time.second)
        .ReadShort(time.minute)
        .ReadShort(time.hour)
        .ReadShort(time.day)
        .ReadShort(time.month)
        .ReadShort(time.year);
}

Stream& WriteDateTimeSeconds(Stream& stream, const DateTime& time) { return stream.WriteInt(time.ToSeconds()); }

Stream& ReadDateTimeSeconds(Stream& stream, DateTime& time)
{
    if (!stream.EnsureReadable(4)) return stream;
    int32_t seconds = 0;
    stream.ReadInt(seconds);
    time.FromSeconds(seconds);
    return stream;
}

namespace {

// Two ints and two shorts, 12 bytes; ReadTransition takes them in the same order.
Stream& WriteTransition(Stream& stream, const DaylightTransition& t)
{
    return stream.WriteInt(t.which).WriteInt(t.weekday).WriteShort(t.day).WriteShort(t.month);
}

Stream& ReadTransition(Stream& stream, DaylightTransition& t)
{
    return stream.ReadInt(t.which).ReadInt(t.weekday).ReadShort(t.day).ReadShort(t.month);
}

}  // namespace

Stream& WriteDaylightRule(Stream& stream, const DaylightRule& rule)
{
    WriteTransition(stream, rule.start);
    WriteTransition(stream, rule.end);
    return stream.WriteShort(rule.hour);
}

Stream& ReadDaylightRule(Stream& stream, DaylightRule& rule)
{
    ReadTransition(stream, rule.start);
    ReadTransition(stream, rule.end);
    return stream.ReadShort(rule.hour);
}
