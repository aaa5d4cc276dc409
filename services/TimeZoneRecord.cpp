/*
 * Writes and reads the time zone record as its int followed by the daylight rule. Wraps LoadRecord
 * and StoreRecord for record 88 at sub-index 0, each with a DataStorageClient for the caller held
 * across the call.
 */
#include "services/TimeZoneRecord.h"

#include "services/StoredRecord.h"

Stream& WriteTimeZoneRecord(Stream& stream, const TimeZoneRecord& record)
{
    stream.WriteInt(record.value);
    return WriteDaylightRule(stream, record.rule);
}

Stream& ReadTimeZoneRecord(Stream& stream, TimeZoneRecord& record)
{
    // The read order matches WriteTimeZoneRecord field for field; a change to one needs the same
    // change to the other.
    stream.ReadInt(record.value);
    return ReadDaylightRule(stream, record.rule);
}

bool LoadTimeZoneRecord(const MailboxAddress& caller, int32_t& value, DaylightRule& rule)
{
    DataStorageClient storage(caller);
    TimeZoneRecord record;
    const bool read = LoadRecord(TimeZoneRecordKey, 0, record, ReadTimeZoneRecord);
    // A short record is damaged; a rule half read from it would mix two rules.
    if (!read) record = TimeZoneRecord();
    value = record.value;
    rule = record.rule;
    return read;
}

int SaveTimeZoneRecord(const MailboxAddress& caller, int32_t value, const DaylightRule& rule)
{
    DataStorageClient storage(caller);
    return StoreRecord(TimeZoneRecordKey, 0, TimeZoneRecord{value, rule}, WriteTimeZoneRecord);
}
