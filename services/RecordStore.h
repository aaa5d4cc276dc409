// The record store behind the DataStorage API: the keyed records and the stored layout in memory,
// their memory budget, and their form in a bank of the settings file.
//
// Modes, groups, panes and records live in fixed slots by index; the ascending orders the API
// reports are the occupied slots in index order, so they are derived, never kept apart. Every
// object is charged in bytes against one counter: layout creations may not pass 0x8f000, record
// data may not pass 0x90000, and a deletion gives back everything its object was charged.
//
// A bank image is the 16,384 bytes of one bank: the checksum (the complement of the 32-bit sum
// of the other 16,380 bytes), the layout section, the record entries, then 0xFF. Reading a bank
// treats it as outside input: every count and length is bounded by the bank, a group whose index
// is out of range is read past with its panes, and pane rectangles are clipped to the display. A
// bank whose layout section does not read whole (a field past the bank's end, a mode index out of
// range, a count the store cannot hold) is damaged like one whose checksum fails: nothing marks
// where its records begin, so none of them is read. A record value that would run past the bank
// ends the record entries.
//
// Not locked: the DataStorage functions hold the store's mutex around every call.
#pragma once

#include <cstdint>

#include "runtime/Point.h"
#include "runtime/TextString.h"
#include "services/DataStorage.h"
#include "services/FlashImage.h"

constexpr int LayoutBudget = 0x8f000;
constexpr int RecordBudget = 0x90000;
constexpr int RecordValueMaxBytes = 4096;
constexpr int BankDataOffset = 4;

struct StoredPane : ArenaObject {
    ViewKey key;
    Point position;
    Point size;
    int16_t flags = 0;
};

struct StoredGroup : ArenaObject {
    ~StoredGroup();
    int16_t focusedPane = -1;
    int16_t paneCount = 0;
    StoredPane* panes[StoredPaneLimit] = {};
    TextString name;
    int16_t tag = -1;
};

struct StoredMode : ArenaObject {
    ~StoredMode();
    int currentGroup = -1;
    StoredGroup* groups[StoredGroupLimit] = {};
    TextString name;
    int16_t tag = -1;
};

struct RecordValue {
    int16_t length = 0;
    int16_t capacity = 0;
    ByteArrayRef bytes;
};

struct StoreRecord : ArenaObject {
    int16_t valueCount = 0;
    RecordValue values[RecordValueLimit];
};

class RecordStore {
public:
    ~RecordStore() { Clear(); }

    // Everything the DataStorage functions do, without the mutex; results as theirs.
    int CurrentMode() const { return currentMode_; }
    void SetCurrentMode(int mode) { currentMode_ = mode; }
    int ModeCount() const;
    int ModeAt(int position) const;
    int ModePosition(int mode) const;
    StoredMode* Mode(int mode) const;
    StoredGroup* Group(int mode, int group) const;
    int SetModeName(int mode, const TextString& name, int16_t tag);
    void DeleteMode(int mode);
    void DeleteAllModes();
    int SetCurrentGroup(int mode, int group);
    int GroupCount(int mode) const;
    int GroupAt(int mode, int position) const;
    int GroupPosition(int mode, int group) const;
    int SetGroupName(int mode, int group, const TextString& name, int16_t tag);
    void DeleteGroup(int mode, int group);
    int AddPane(int mode, int group, const ViewKey& key, Point position, Point size, int16_t flags, int16_t& index);
    void DeletePane(int mode, int group, int n);

    int RecordCount() const;
    int RecordKeyAt(int position) const;
    int RecordPosition(int key) const;
    const StoreRecord* Record(int key) const { return key >= 0 && key < RecordKeyLimit ? records_[key] : nullptr; }
    int WriteValue(int key, int subIndex, const uint8_t* bytes, int length);
    void DeleteRecord(int key);
    void PurgeRecords();

    int Charged() const { return charged_; }
    // Set whenever value data of key 85 is written with a non-zero first byte.
    bool DemoResetMarked() const { return demoReset_ != 0; }
    void ClearDemoResetMark() { demoReset_ = 0; }

    // Writes the store into a bank image; false (image undefined) when it does not fit.
    bool BuildBankImage(uint8_t (&image)[FlashBankSize]) const;
    // True when the image's checksum matches its data and its layout section reads whole.
    static bool BankValid(const uint8_t (&image)[FlashBankSize]);
    // Rebuilds the store from a valid bank image through the same operations as the API; a bank
    // whose layout does not read whole leaves the store empty.
    void LoadBankImage(const uint8_t (&image)[FlashBankSize]);
    // Empties the store and gives every charge back.
    void Clear();

private:
    // Creates the mode or group when missing; DataStorageDone, or the refusal.
    int EnsureMode(int mode, bool& created);
    int EnsureGroup(int mode, int group, bool& createdMode, bool& createdGroup);
    static int Charge(const TextString& name) { return name.Length(); }
    static int ChargeOf(const StoredGroup& group);
    static int ChargeOf(const StoredMode& mode);

    int currentMode_ = -1;
    StoredMode* modes_[StoredModeLimit] = {};
    StoreRecord* records_[RecordKeyLimit] = {};
    int charged_ = 0;
    uint8_t demoReset_ = 0;
};
