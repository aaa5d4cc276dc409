// Loading and storing one settings record through a reader and a writer of its fields, the shape
// every record has: `Stream& write(Stream&, const Record&)` and `Stream& read(Stream&, Record&)`.
//
// A load reads over the caller's defaults, so a record that is missing keeps them all and one that
// is too short keeps them for the fields it lacks; a record counts as whole only when the read
// ended before the end of its data. Nothing here checks the values read: that is the record
// owner's part. Every function takes DataStorage's mutex for its one read or write (a task
// operation that may switch tasks; never on an interrupt path).
#pragma once

#include "runtime/RecordStream.h"
#include "services/DataStorage.h"

// Writes record to sub-index slot of key; the DataStorage status (0 when stored).
template <class Record, class Writer>
int StoreRecord(int key, int slot, const Record& record, Writer write)
{
    RecordStream stream;
    write(stream, record);
    return DataStorageWriteRecord(key, slot, stream);
}

// Reads sub-index slot of key over out, which holds the defaults. True when the record was there
// and held every field; otherwise out is as the read left it, defaults where nothing was read.
template <class Record, class Reader>
bool LoadRecord(int key, int slot, Record& out, Reader read)
{
    RecordStream stream;
    if (DataStorageReadRecord(key, slot, stream) != DataStorageDone) return false;
    read(stream, out);
    return !stream.EndOfData();
}

// LoadRecord, then, when the record was not whole, stores out as the read left it, so that every
// later reader finds the whole record in place.
template <class Record, class Reader, class Writer>
void LoadRecordOrDefault(int key, int slot, Record& out, Reader read, Writer write)
{
    if (!LoadRecord(key, slot, out, read)) StoreRecord(key, slot, out, write);
}
