// TimeZoneRecord: the stored time zone (DataStorage record 88): an int that nothing interprets yet
// and the daylight-saving rule.
//
// Stored form: the int, then the rule as WriteDaylightRule writes it (30 bytes). Unlike the
// other settings records, a missing or short record is not written back with its defaults: the
// load gives the defaults and reports that it found nothing, and the record appears only when it
// is saved. The load and save take DataStorage's mutex (task operations that may switch tasks;
// never on an interrupt path).
#pragma once

#include <cstdint>

#include "kernel/MailboxAddress.h"
#include "runtime/DateTime.h"
#include "runtime/Stream.h"

constexpr int TimeZoneRecordKey = 88;
constexpr int32_t TimeZoneDefaultValue = -2;

struct TimeZoneRecord {
    int32_t value = TimeZoneDefaultValue;
    DaylightRule rule;
};

Stream& WriteTimeZoneRecord(Stream& stream, const TimeZoneRecord& record);
Stream& ReadTimeZoneRecord(Stream& stream, TimeZoneRecord& record);

// True when record 88 was read whole; otherwise value and rule are the defaults. The caller's
// address goes to the DataStorage client, which keeps nothing.
bool LoadTimeZoneRecord(const MailboxAddress& caller, int32_t& value, DaylightRule& rule);
// Stores record 88; the DataStorage status (0 when stored).
int SaveTimeZoneRecord(const MailboxAddress& caller, int32_t value, const DaylightRule& rule);
