#include "services/TimeZoneRecord.h"

#include "runtime/RecordStream.h"
#include "services/DataStorage.h"

Stream& WriteTimeZoneRecord(Stream& stream, const TimeZoneRecord& record)
{
    stream.WriteInt(record.value);
    return WriteDaylightRule(stream, record.rule);
}

Stream& ReadTimeZoneRecord(Stream& stream, TimeZoneRecord& record)
{
    stream.ReadInt(record.value);
    return ReadDaylightRule(stream, record.rule);
}

bool LoadTimeZoneRecord(const MailboxAddress& caller, int32_t& value, DaylightRule& rule)
{
    DataStorageClient storage(caller);
    TimeZoneRecord record;
    RecordStream stream;
    bool read = DataStorageReadRecord(TimeZoneRecordKey, 0, stream) == DataStorageDone;
    if (read) {
        ReadTimeZoneRecord(stream, record);
        // A short record is damaged; a rule half read from it would mix two rules.
        read = !stream.EndOfData();
        if (!read) record = TimeZoneRecord();
    }
    value = record.value;
    rule = record.rule;
    return read;
}

int SaveTimeZoneRecord(const MailboxAddress& caller, int32_t value, const DaylightRule& rule)
{
    DataStorageClient storage(caller);
    RecordStream stream;
    WriteTimeZoneRecord(stream, TimeZoneRecord{value, rule});
    return DataStorageWriteRecord(TimeZoneRecordKey, 0, stream);
}
