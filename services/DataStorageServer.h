// The "DataStorage" task: loads the store from the settings file, then registers server id 6, so
// that a server waiting for DataStorage finds every record in place. It serves no command.
#pragma once

// The task body.
void DataStorageTask();

// Loads the store from the settings file (bank 0, or bank 1 when bank 0's checksum fails, or
// nothing), then purges all but the demo records when the demo flag was loaded set. A file that
// cannot be opened or read is told on standard error ("settings will not be saved"); the store
// then starts empty and no save writes over the file until the next load. A file the system lets
// it only read (no write rights, a read-only file system) is loaded and told the same way; no
// save writes it until the next load. Takes the store's mutex; task only.
void DataStorageLoad();

// True when the last DataStorageSave did not write the settings whole (false before any). Any
// thread.
bool DataStorageLastSaveFailed();

// Empties the store (records and layout), as before any load. Takes the store's mutex; task only.
void DataStorageReset();

// The bytes charged against the store's budget.
int DataStorageCharged();
