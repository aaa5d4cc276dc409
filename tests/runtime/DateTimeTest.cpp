// The calendar: conversions against the standard library's calendar over the whole 32-bit range,
// its ends, the text forms and typed times, weekday transitions and the daylight offset, the
// stream forms, and the seconds clock's carry.
#include "runtime/DateTime.h"

#include <chrono>
#include <cstdint>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "runtime/RecordStream.h"
#include "runtime/SecondsClock.h"

namespace {

using namespace std::chrono;

// A negative count from ToCString becomes marker text, so a failed conversion still shows up in
// the message.
std::string Markup(const TextString& text)
{
    CharArrayRef bytes;
    const int count = text.ToCString(bytes);
    return count < 0 ? std::string("<no memory>") : std::string(bytes.Get(), static_cast<std::size_t>(count));
}

// The year is printed whole because FormatDate writes only its last two digits.
std::string Shown(const DateTime& t)
{
    TextString date;
    TextString time;
    t.FormatDate(date, DateOrderYearMonthDay);
    t.FormatTime(time, TimeStyle24Hour, '0');
    return std::to_string(t.year) + " " + Markup(date) + " " + Markup(time);
}

std::vector<uint8_t> Written(const Stream& stream) { return {stream.Data(), stream.Data() + stream.Length()}; }

TEST(DateTime, AnchorsConvertBothWays)
{
    struct Case {
        DateTime time;
        int32_t seconds;
    };
    // Seconds count from 2000-01-01 00:00:00. 2000 is a leap year, so 29 February is day 31 + 28 =
    // 59 and the year has 366 days. 2004-03-01 follows 1461 days (366 + 3 × 365) plus 60, and
    // INT32_MAX is the last second that fits.
    const Case cases[] = {
        {DateTime(2000, 1, 1), 0},
        {DateTime(2000, 1, 1, 0, 0, 59), 59},
        {DateTime(2000, 2, 29), 59 * SecondsPerDay},
        {DateTime(2000, 3, 1), 60 * SecondsPerDay},
        {DateTime(2000, 12, 31, 23, 59, 59), 366 * SecondsPerDay - 1},
        {DateTime(2001, 1, 1), 366 * SecondsPerDay},
        {DateTime(2004, 3, 1), (1461 + 60) * SecondsPerDay},
        {DateTime(2010, 5, 17, 13, 45, 30), 327419130},
        {DateTime(2068, 1, 19, 3, 14, 7), INT32_MAX},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(Shown(c.time));
        EXPECT_EQ(c.time.ToSeconds(), c.seconds);
        // Starts from an unrelated date, so FromSeconds has to overwrite every field.
        DateTime back(2050, 6, 6, 6, 6, 6);
        back.FromSeconds(c.seconds);
        EXPECT_EQ(back, c.time) << Shown(back);
    }
}

TEST(DateTime, EveryDayFrom2000To2067RoundTripsAndAgreesWithTheCalendar)
{
    const sys_days epoch = sys_days{year{2000} / January / 1};
    int checked = 0;
    for (sys_days day = epoch; day < sys_days{year{2068} / January / 1}; day += days{1}) {
        const year_month_day ymd{day};
        const int dayNumber = static_cast<int>((day - epoch).count());
        // A different time of day each day, so that every field takes many values.
        const int secondOfDay = (dayNumber * 7919) % SecondsPerDay;
        const DateTime t(static_cast<int16_t>(static_cast<int>(ymd.year())),
                         static_cast<int16_t>(static_cast<unsigned>(ymd.month())),
                         static_cast<int16_t>(static_cast<unsigned>(ymd.day())),
                         static_cast<int16_t>(secondOfDay / 3600), static_cast<int16_t>(secondOfDay / 60 % 60),
                         static_cast<int16_t>(secondOfDay % 60));
        const int32_t seconds = t.ToSeconds();
        // The largest value, 24836 days plus a second of day, stays below INT32_MAX, so the int
        // expression cannot overflow.
        ASSERT_EQ(seconds, dayNumber * SecondsPerDay + secondOfDay) << Shown(t);
        DateTime back;
        back.FromSeconds(seconds);
        ASSERT_EQ(back, t) << Shown(t) << " came back as " << Shown(back);
        // c_encoding counts Sunday as 0; 2000-01-01, a Saturday, must give 6.
        ASSERT_EQ(WeekdayOfSeconds(seconds), static_cast<int>(weekday{day}.c_encoding())) << Shown(t);
        const unsigned lastDay = static_cast<unsigned>(year_month_day_last{ymd.year() / ymd.month() / last}.day());
        ASSERT_EQ(DaysInMonth(t.month, t.year), static_cast<int16_t>(lastDay)) << Shown(t);
        ++checked;
    }
    // 68 years with 17 leap years among them: 68 × 365 + 17 = 24837 days.
    EXPECT_EQ(checked, 24837);
}

TEST(DateTime, DatesOutsideThe32BitRangeAreHeldAtItsEnds)
{
    // Past 2068-01-19 03:14:07 the seconds no longer fit 32 bits: later dates give that last
    // second instead of wrapping to a date in the past, and earlier than 2000 gives 0.
    const DateTime late[] = {DateTime(2068, 1, 19, 3, 14, 8), DateTime(2068, 2, 1), DateTime(2088, 12, 31),
                             DateTime(32767, 12, 31, 23, 59, 59)};
    for (const DateTime& t : late) EXPECT_EQ(t.ToSeconds(), INT32_MAX) << Shown(t);
    // Hour -1 on the first day lands before the epoch.
    const DateTime early[] = {DateTime(1999, 12, 31, 23, 59, 59), DateTime(1900, 1, 1), DateTime(2000, 1, 1, -1)};
    for (const DateTime& t : early) EXPECT_EQ(t.ToSeconds(), 0) << Shown(t);

    DateTime t(2030, 5, 5);
    // Negative seconds are held at the epoch, as dates before 2000 are.
    t.FromSeconds(-1);
    EXPECT_EQ(t, DateTime(2000, 1, 1));
    t.FromSeconds(INT32_MIN);
    EXPECT_EQ(t, DateTime(2000, 1, 1));
}

TEST(DateTime, FieldsOutOfRangeStayInsideTheMonthTable)
{
    // Out-of-range fields come from damaged stored records; they must never read past the table.
    const int16_t months[] = {-32768, -1, 0, 13, 14, 15, 99, 32767};
    for (int16_t month : months) {
        SCOPED_TRACE(month);
        const DateTime t(2003, month, 15, 12);
        const int32_t seconds = t.ToSeconds();
        EXPECT_GE(seconds, 0);
        // An invalid month has no days.
        EXPECT_EQ(DaysInMonth(month, 2003), 0);
        TextString text;
        t.FormatTime(text, TimeStyleElapsedHours, '0');
        // A bad month gives the same marker text as an elapsed time too long to show.
        EXPECT_EQ(Markup(text), "99:99:99");
        // Its result is ignored; it only has to run with the bad month.
        NthWeekdayTime(WeekdayLast, WeekdaySunday, month, 2003, 2, 1);
    }
    // 31 February is 3 March in a common year.
    EXPECT_EQ(DateTime(2003, 2, 31).ToSeconds(), DateTime(2003, 3, 3).ToSeconds());
}

TEST(DateTime, DaysInMonth)
{
    struct Case {
        int16_t month;
        int16_t year;
        int16_t days;
    };
    // 2000 is a leap year although it is a century; 2001 is not.
    const Case cases[] = {{2, 2004, 29}, {2, 2001, 28}, {12, 2001, 31}, {2, 2000, 29},
                          {4, 2003, 30}, {1, 2003, 31}, {0, 2003, 0},   {13, 2003, 0}};
    for (const Case& c : cases) EXPECT_EQ(DaysInMonth(c.month, c.year), c.days) << c.month << "/" << c.year;
}

TEST(DateTime, ParseTime)
{
    struct Case {
        const char* text;
        bool twelveHour;
        bool valid;
        int hour, minute, second;
    };
    // In twelve-hour form 12 AM is hour 0, 12 PM stays 12 and 01 PM is 13; hours 00 and 13 are
    // refused. In 24-hour form the text after the seconds is not read, so " PM" adds nothing.
    const Case cases[] = {
        {"07:05:09 PM", true, true, 19, 5, 9},
        {"07:05:09 AM", true, true, 7, 5, 9},
        {"12:00:00 AM", true, true, 0, 0, 0},
        {"12:30:00 PM", true, true, 12, 30, 0},
        {"01:00:00 PM", true, true, 13, 0, 0},
        {"13:00:00 PM", true, false, 0, 0, 0},
        {"00:10:00 AM", true, false, 0, 0, 0},
        {"07:05:09 PM", false, true, 7, 5, 9},
        {"23:59:59", false, true, 23, 59, 59},
        {"00:00:00", false, true, 0, 0, 0},
        {"24:00:00", false, false, 0, 0, 0},
        {"10:60:00", false, false, 0, 0, 0},
        {"10:00:60", false, false, 0, 0, 0},
        {"-1:00:00", false, false, 0, 0, 0},
        // Texts shorter than their form are invalid: nothing past their end is read.
        {"07:05", false, false, 0, 0, 0},
        {"07:05:0", false, false, 0, 0, 0},
        {"", false, false, 0, 0, 0},
        {"07:05:09", true, false, 0, 0, 0},
        {"07:05:09 P", true, false, 0, 0, 0},
    };
    const DateTime before(2010, 5, 17, 13, 45, 30);
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << '"' << c.text << "\" twelveHour " << c.twelveHour);
        DateTime t = before;
        ASSERT_EQ(t.ParseTime(TextString::FromCString(c.text), c.twelveHour), c.valid);
        // A valid parse sets the date to 2000-01-01; an invalid one leaves every field as it was.
        const DateTime expected = c.valid ? DateTime(2000, 1, 1, static_cast<int16_t>(c.hour),
                                                     static_cast<int16_t>(c.minute), static_cast<int16_t>(c.second))
                                          : before;
        EXPECT_EQ(t, expected) << Shown(t);
    }
}

TEST(DateTime, FormatTime)
{
    struct Case {
        DateTime time;
        int style;
        char fill;
        const char* expected;
    };
    // The fill character pads a one-digit hour, and fill 0 adds no padding. Style 7 formats as
    // 24-hour. Elapsed hours count whole days since 2000-01-01: the 2nd at 03:04:05 is 24 + 3 =
    // 27. Past 99:59:59, or with a minute or second of 60, the marker text appears.
    const Case cases[] = {
        {DateTime(2003, 9, 7, 0, 5, 0), TimeStyle12Hour, '0', "12:05:00 AM"},
        {DateTime(2003, 9, 7, 13, 30, 15), TimeStyle12Hour, '0', "01:30:15 PM"},
        {DateTime(2003, 9, 7, 12, 0, 0), TimeStyle12Hour, '0', "12:00:00 PM"},
        {DateTime(2003, 9, 7, 11, 59, 59), TimeStyle12Hour, 0, "11:59:59 AM"},
        {DateTime(2003, 9, 7, 23, 59, 59), TimeStyle24Hour, '0', "23:59:59"},
        {DateTime(2003, 9, 7, 5, 7, 9), TimeStyle24Hour, '0', "05:07:09"},
        {DateTime(2003, 9, 7, 5, 7, 9), TimeStyle24Hour, ' ', " 5:07:09"},
        {DateTime(2003, 9, 7, 5, 7, 9), TimeStyle24Hour, 0, "5:07:09"},
        {DateTime(2003, 9, 7, 5, 7, 9), 7, '0', "05:07:09"},
        {DateTime(2000, 1, 1, 0, 0, 0), TimeStyleElapsedHours, '0', "00:00:00"},
        {DateTime(2000, 1, 2, 3, 4, 5), TimeStyleElapsedHours, '0', "27:04:05"},
        {DateTime(2000, 1, 5, 3, 59, 59), TimeStyleElapsedHours, 0, "99:59:59"},
        {DateTime(2000, 1, 5, 4, 0, 0), TimeStyleElapsedHours, '0', "99:99:99"},
        {DateTime(2000, 1, 1, 1, 60, 0), TimeStyleElapsedHours, '0', "99:99:99"},
        {DateTime(2000, 1, 1, 1, 0, 60), TimeStyleElapsedHours, '0', "99:99:99"},
    };
    for (const Case& c : cases) {
        // Starts with text in it, to show that formatting replaces the contents rather than
        // appending.
        TextString out = TextString::FromCString("old text");
        c.time.FormatTime(out, c.style, c.fill);
        EXPECT_EQ(Markup(out), c.expected) << Shown(c.time) << " style " << c.style;
    }
}

TEST(DateTime, FormatDate)
{
    struct Case {
        DateTime date;
        int order;
        const char* expected;
    };
    // The year takes two digits, while month and day are unpadded; orders 3 and -1 give empty
    // text.
    const Case cases[] = {
        {DateTime(2003, 9, 7), DateOrderMonthDayYear, "9/7/03"},
        {DateTime(2003, 9, 7), DateOrderDayMonthYear, "7/9/03"},
        {DateTime(2003, 9, 7), DateOrderYearMonthDay, "03/9/7"},
        {DateTime(2010, 12, 25), DateOrderMonthDayYear, "12/25/10"},
        {DateTime(2000, 1, 1), DateOrderDayMonthYear, "1/1/00"},
        {DateTime(2003, 9, 7), 3, ""},
        {DateTime(2003, 9, 7), -1, ""},
    };
    for (const Case& c : cases) {
        TextString out = TextString::FromCString("old text");
        c.date.FormatDate(out, c.order);
        EXPECT_EQ(Markup(out), c.expected) << "order " << c.order;
    }
}

TEST(DateTime, FormatPaddedNumber)
{
    TextString out;
    FormatPaddedNumber(out, 7, 3, '0');
    EXPECT_EQ(Markup(out), "007");
    // Reusing the string shows that each call replaces what the last one wrote.
    FormatPaddedNumber(out, 42, 4, ' ');
    EXPECT_EQ(Markup(out), "  42");
}

TEST(NthWeekdayTime, FindsTheCountedOrLastWeekday)
{
    // April 2003 began on a Tuesday; October 2003 ended on a Friday.
    struct Case {
        int which;
        int weekday;
        int16_t month;
        int16_t day;
        DateTime expected;
    };
    // Arguments after the weekday are month, year, hour and start day; every result falls at
    // 02:00. In these cases weekday 2 is a Tuesday and 5 a Friday. The search runs forward from
    // the start day, and Last takes the final match before the month ends. An unknown which or
    // weekday, or no match left, gives the start day itself.
    const Case cases[] = {
        {WeekdayFirst, WeekdaySunday, 4, 1, DateTime(2003, 4, 6, 2)},
        {WeekdaySecond, WeekdaySunday, 4, 1, DateTime(2003, 4, 13, 2)},
        {WeekdayThird, WeekdaySunday, 4, 1, DateTime(2003, 4, 20, 2)},
        {WeekdayFourth, WeekdaySunday, 4, 1, DateTime(2003, 4, 27, 2)},
        {WeekdayFirst, 2, 4, 1, DateTime(2003, 4, 1, 2)},  // the start day itself counts
        {WeekdayFirst, WeekdaySunday, 4, 6, DateTime(2003, 4, 6, 2)},
        {WeekdayFirst, WeekdaySunday, 12, 29, DateTime(2004, 1, 4, 2)},  // runs into the next month
        {WeekdayLast, WeekdaySunday, 10, 1, DateTime(2003, 10, 26, 2)},
        {WeekdayLast, 5, 10, 1, DateTime(2003, 10, 31, 2)},   // the last day itself
        {WeekdayLast, WeekdaySunday, 10, 27, DateTime(2003, 10, 27, 2)},  // none left: the start day
        {4, WeekdaySunday, 4, 1, DateTime(2003, 4, 1, 2)},
        {WeekdayFirst, 7, 4, 1, DateTime(2003, 4, 1, 2)},
        {WeekdayFirst, -1, 4, 1, DateTime(2003, 4, 1, 2)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "which " << c.which << " weekday " << c.weekday << " from " << c.month
                                        << "/" << c.day);
        DateTime found;
        // NthWeekdayTime returns seconds since the epoch.
        found.FromSeconds(NthWeekdayTime(c.which, c.weekday, c.month, 2003, 2, c.day));
        EXPECT_EQ(found, c.expected) << Shown(found);
    }
}

TEST(DaylightOffset, DefaultRuleAppliesFromAprilToOctober)
{
    // The default rule runs from 02:00 on the first Sunday of April to 02:00 on the last Sunday of
    // October; both edges are checked one second apart.
    const DaylightRule rule;
    struct Case {
        DateTime time;
        int32_t offset;
    };
    const Case cases[] = {
        {DateTime(2003, 7, 1, 12), 3600},
        {DateTime(2003, 12, 1), 0},
        {DateTime(2003, 1, 15), 0},
        {DateTime(2003, 4, 6, 1, 59, 59), 0},
        {DateTime(2003, 4, 6, 2), 3600},
        {DateTime(2003, 10, 26, 1, 59, 59), 3600},
        {DateTime(2003, 10, 26, 2), 0},
        {DateTime(2004, 4, 4, 2), 3600},  // 1 April 2004 was a Thursday
        {DateTime(2004, 4, 3, 23, 59, 59), 0},
    };
    for (const Case& c : cases) EXPECT_EQ(DaylightOffset(c.time, rule), c.offset) << Shown(c.time);
}

TEST(DateTimeStreams, WriteAndReadTheStoredForms)
{
    const DateTime time(2010, 5, 17, 13, 45, 30);
    DaylightRule rule;
    // Fields in the order which, weekday, day and month, matching the checks after reading.
    rule.start = {WeekdaySecond, 6, 8, 3};
    rule.end = {WeekdayLast, WeekdaySunday, 1, 11};
    rule.hour = 3;

    RecordStream stream;
    WriteDateTime(stream, time);
    WriteDaylightRule(stream, rule);
    WriteDateTimeSeconds(stream, time);
    const std::vector<uint8_t> bytes = Written(stream);
    // A DateTime takes six 16-bit fields, a rule 26 bytes and the seconds form 4 bytes.
    ASSERT_EQ(bytes.size(), 12u + 26u + 4u);
    const std::vector<uint8_t> dateBytes(bytes.begin(), bytes.begin() + 12);
    // Little-endian shorts from seconds up to year: 0x07DA is 2010.
    EXPECT_EQ(dateBytes, (std::vector<uint8_t>{30, 0, 45, 0, 13, 0, 17, 0, 5, 0, 0xDA, 0x07}));
    const std::vector<uint8_t> ruleBytes(bytes.begin() + 12, bytes.begin() + 38);
    // Start and end take 12 bytes each, which and weekday as 32-bit words and day and month as
    // shorts; the hour follows as one more short.
    EXPECT_EQ(ruleBytes, (std::vector<uint8_t>{1, 0, 0, 0, 6, 0, 0, 0, 8, 0, 3, 0, 5, 0, 0, 0, 0, 0, 0, 0, 1, 0, 11,
                                               0, 3, 0}));

    // Load makes the stream read back the bytes that were written.
    ASSERT_TRUE(stream.Load(bytes.data(), static_cast<int>(bytes.size())));
    DateTime readTime;
    DaylightRule readRule;
    DateTime readSeconds;
    ReadDateTime(stream, readTime);
    ReadDaylightRule(stream, readRule);
    ReadDateTimeSeconds(stream, readSeconds);
    EXPECT_EQ(readTime, time);
    EXPECT_EQ(readSeconds, time);
    EXPECT_EQ(readRule.start.which, WeekdaySecond);
    EXPECT_EQ(readRule.start.weekday, 6);
    EXPECT_EQ(readRule.start.day, 8);
    EXPECT_EQ(readRule.start.month, 3);
    EXPECT_EQ(readRule.end.which, WeekdayLast);
    EXPECT_EQ(readRule.end.month, 11);
    EXPECT_EQ(readRule.hour, 3);
    // Reading exactly every loaded byte does not set EndOfData.
    EXPECT_FALSE(stream.EndOfData());

    // Running out of data leaves what could not be read as it was.
    ASSERT_TRUE(stream.Load(bytes.data(), 2));
    DateTime partial(2030, 6, 15, 8, 9, 10);
    ReadDateTime(stream, partial);
    // Two bytes hold only the first field, the seconds.
    EXPECT_EQ(partial, DateTime(2030, 6, 15, 8, 9, 30));
    ASSERT_TRUE(stream.Load(bytes.data(), 3));
    DateTime untouched(2030, 6, 15, 8, 9, 10);
    // Three bytes cannot hold the 4-byte seconds form, so nothing changes.
    ReadDateTimeSeconds(stream, untouched);
    EXPECT_EQ(untouched, DateTime(2030, 6, 15, 8, 9, 10));
}

TEST(SecondsClock, CarriesOnlyPastExactly1000Milliseconds)
{
    SecondsClock clock;
    struct Step {
        int32_t add;
        int32_t seconds;
        int32_t milliseconds;
    };
    // Milliseconds are kept between 1 and 1000: 1000 is held, and only a higher value carries.
    // Take 1 ms plus 2500: 2501 carries twice to leave 501 and adds 2 seconds, giving 3. Take 1000
    // plus 3000: 4000 carries three times back down to 1000.
    const Step steps[] = {{999, 0, 999}, {1, 0, 1000}, {1, 1, 1}, {2500, 3, 501}, {499, 3, 1000},
                          {3000, 6, 1000}, {1, 7, 1}, {0, 7, 1}};
    for (const Step& step : steps) {
        clock.AddMilliseconds(step.add);
        EXPECT_EQ(clock.Seconds(), step.seconds) << "after adding " << step.add;
        EXPECT_EQ(clock.Milliseconds(), step.milliseconds) << "after adding " << step.add;
    }
    // Setting the seconds clears the milliseconds.
    clock.SetSeconds(500);
    EXPECT_EQ(clock.Seconds(), 500);
    EXPECT_EQ(clock.Milliseconds(), 0);

    clock.SetSeconds(INT32_MAX - 1);
    // The seconds saturate at INT32_MAX rather than wrapping; the milliseconds are checked only
    // for their range.
    clock.AddMilliseconds(INT32_MAX);
    EXPECT_EQ(clock.Seconds(), INT32_MAX);
    EXPECT_GE(clock.Milliseconds(), 1);
    EXPECT_LE(clock.Milliseconds(), 1000);
}

TEST(SecondsClock, StoredAsThreeShorts)
{
    SecondsClock clock;
    clock.SetSeconds(0x12345678);
    clock.AddMilliseconds(700);
    RecordStream stream;
    WriteSecondsClock(stream, clock);
    const std::vector<uint8_t> bytes = Written(stream);
    // The seconds go as two little-endian shorts, low half first, and then 700 as 0x02BC.
    EXPECT_EQ(bytes, (std::vector<uint8_t>{0x78, 0x56, 0x34, 0x12, 0xBC, 0x02}));

    ASSERT_TRUE(stream.Load(bytes.data(), static_cast<int>(bytes.size())));
    SecondsClock read;
    ReadSecondsClock(stream, read);
    EXPECT_EQ(read.Seconds(), 0x12345678);
    EXPECT_EQ(read.Milliseconds(), 700);

    // Only the low half present: the high half and the milliseconds stay.
    ASSERT_TRUE(stream.Load(bytes.data(), 2));
    SecondsClock partial;
    partial.SetSeconds(0x7FFF0000);
    partial.AddMilliseconds(5);
    ReadSecondsClock(stream, partial);
    // Only the low half, 0x5678, replaces its part of 0x7FFF0000.
    EXPECT_EQ(partial.Seconds(), 0x7FFF5678);
    EXPECT_EQ(partial.Milliseconds(), 5);
}

}  // namespace
