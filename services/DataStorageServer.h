// The "DataStorage" task: loads the store from the settings file, then registers server id 6, so
// that a server waiting for DataStorage finds every record in place. It serves no command.
#pragma once

// The task body.
void DataStorageTask();

// Loads the store from the settings file (bank 0, or bank 1 when bank 0's checksum fails, or
// nothing), then purges all but the demo records when the demo flag was loaded set. Takes the
// store's mutex; task only.
void DataStorageLoad();

// Empties the store (records and layout). Takes the store's mutex; task only.
void DataStorageReset();

// The bytes charged against the store's budget.
int DataStorageCharged();
