// DataStorage: every persistent setting of the device, kept in memory and written to the
// settings flash only when DataStorageSave is called.
//
// Two kinds of content: keyed records (key 0 to 199, sub-index 0 to 14, each value a byte string
// of at most 4096 bytes, travelling in RecordStreams) and the stored layout (up to 15 modes, 20
// groups in each and 30 panes in each group). Every function takes the store's mutex (a task
// operation that may switch tasks; never on an interrupt path); out values are 0, or an empty
// text, whenever the result is not 0. A memory budget refuses creations that would pass it.
#pragma once

#include <array>
#include <cstdint>

#include "kernel/MailboxAddress.h"
#include "runtime/Point.h"
#include "runtime/RecordStream.h"
#include "runtime/TextString.h"
#include "services/ViewKey.h"

enum DataStorageStatus : int {
    DataStorageDone = 0,
    DataStorageNoSuchModeOrGroup = 1,
    DataStorageNotFound = 2,  // also empty, or over the memory budget
    DataStorageKeyOrModeOutOfRange = 3,
    DataStorageSubIndexOrGroupOutOfRange = 4,
    DataStorageGroupFull = 5,
};

constexpr int StoredModeLimit = 15;
constexpr int StoredGroupLimit = 20;
constexpr int StoredPaneLimit = 30;
constexpr int RecordKeyLimit = 200;
constexpr int RecordValueLimit = 15;

// The proxy callers make before they call; it keeps nothing.
class DataStorageClient {
public:
    explicit DataStorageClient(const MailboxAddress& = MailboxAddress()) {}
};

int DataStorageGetMaxModes(int16_t& out);
int DataStorageGetMaxGroups(int16_t& out);
int DataStorageGetMaxPanes(int16_t& out);
int DataStorageGetMaxRecordKeys(int16_t& out);
int DataStorageGetMaxRecordValues(int16_t& out);

int DataStorageGetCurrentMode(int& out);
int DataStorageSetCurrentMode(int mode);
int DataStorageGetModeCount(int16_t& out);
int DataStorageGetModeAt(int position, int& mode);
int DataStorageGetModePosition(int mode, int16_t& out);
int DataStorageSetModeName(int mode, const TextString& name, int16_t tag);
int DataStorageGetModeName(int mode, TextString& name, int16_t& tag);
int DataStorageDeleteMode(int mode);
int DataStorageDeleteAllModes();

int DataStorageGetCurrentGroup(int mode, int& out);
int DataStorageSetCurrentGroup(int mode, int group);
int DataStorageGetGroupCount(int mode, int16_t& out);
int DataStorageGetGroupAt(int mode, int position, int& group);
int DataStorageGetGroupPosition(int mode, int group, int16_t& out);
int DataStorageSetGroupName(int mode, int group, const TextString& name, int16_t tag);
int DataStorageGetGroupName(int mode, int group, TextString& name, int16_t& tag);
int DataStorageDeleteGroup(int mode, int group);
int DataStorageGetFocusedPane(int mode, int group, int16_t& out);
int DataStorageSetFocusedPane(int mode, int group, int16_t pane);

int DataStorageGetPaneCount(int mode, int group, int16_t& out);
int DataStorageGetPane(int mode, int group, int n, ViewKey& key, Point& position, Point& size, int16_t& flags);
int DataStorageAddPane(int mode, int group, const ViewKey& key, Point position, Point size, int16_t flags,
                       int16_t& index);
int DataStorageDeletePane(int mode, int group, int n);
int DataStorageCloseGroup(int mode, int group);

// The record list: how many keys hold a record, the key at a position of the ascending key order,
// the position of a key, and how many values a key holds.
int DataStorageGetRecordCount(int16_t& out);
int DataStorageGetRecordKeyAt(int position, int& key);
int DataStorageGetRecordPosition(int key, int16_t& out);
int DataStorageGetRecordValueCount(int key, int16_t& out);

// Stores the stream's bytes as value subIndex of key. A stream that overflowed its 4096 bytes is
// refused (2): its bytes are not the whole record.
int DataStorageWriteRecord(int key, int subIndex, const RecordStream& stream);
// Copies the value into the stream for reading; the stream is empty on failure.
int DataStorageReadRecord(int key, int subIndex, RecordStream& stream);
int DataStorageDeleteRecord(int key);
// Deletes the record of every key of the list; -1 entries are skipped.
int DataStorageDeleteRecords(const int16_t* keys, int count);
// Deletes every record but keys 85 and 86.
int DataStoragePurgeRecords();
int DataStorageNotifyChange(int key, int unused);
// Writes both banks of the settings file: 0, or 2 when the content does not fit a bank, the file
// could not be written or the load could not read it (a save would put defaults over it); each
// failure is told on standard error with the file's name and the reason. The bank the load would
// not take is written and synced before the other, so a save that breaks off anywhere, even after
// earlier ones did, leaves the load the settings of the last complete save or these.
int DataStorageSave();
int DataStorageGetStorageUsage(void*& out);

// The keys Reset Options deletes (1 to 89 but 25, 33 to 36, 85 and 86; other entries -1), and the
// keys the end of the factory test deletes (0 to 89).
extern const std::array<int16_t, 90> ResetOptionsKeys;
extern const std::array<int16_t, 90> FactoryResetKeys;
