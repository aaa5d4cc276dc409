#include "services/DataStorage.h"

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>

#include "kernel/KernelLock.h"
#include "kernel/Mutex.h"
#include "services/DataStorageServer.h"
#include "services/FlashImage.h"
#include "services/RecordStore.h"

namespace {

RecordStore store;
Mutex storeMutex;
// A bank as read from the flash; guarded by the store's mutex.
uint8_t bankRead[FlashBankSize];
// Why no save may write the settings file, empty when one may: a store that was not loaded holds
// defaults, which must never be saved over the user's file, and a file the system lets the load
// only read is the user's to keep as it is. Set by the load; guarded by the store's mutex.
char saveRefusal[200];
// Whether the last save did not write the settings whole; read by the host as it ends.
std::atomic<bool> lastSaveFailed{false};

// The loader's choice: bank 0 when it is valid (its checksum holds and its layout reads whole),
// else bank 1 when it is, else none (-1). The bank chosen is left in bankRead; unreadable is set
// when the system refused a read. Needs the store's mutex; takes the kernel lock for each read.
int ValidBankOnFlash(bool& unreadable)
{
    unreadable = false;
    for (int bank = 0; bank < 2; ++bank) {
        std::fill(std::begin(bankRead), std::end(bankRead), 0xFF);
        // A bank the file does not hold whole fails its checksum.
        int read = FlashImage::Read(bank * FlashBankSize, bankRead, FlashBankSize);
        unreadable = unreadable || read < 0;
        if (read != FlashBankSize) continue;
        if (RecordStore::BankValid(bankRead)) return bank;
    }
    return -1;
}

int Limit(int16_t& out, int value)
{
    out = static_cast<int16_t>(value);
    return DataStorageDone;
}

// out = value when value is not -1, else 0 with the failure.
template <class T>
int Found(T& out, int value, int failure = DataStorageNotFound)
{
    out = static_cast<T>(value == -1 ? 0 : value);
    return value == -1 ? failure : DataStorageDone;
}

// Reset Options keeps these keys of 1 to 89.
constexpr int16_t KeptByReset[] = {25, 33, 34, 35, 36, 85, 86};

constexpr std::array<int16_t, 90> MakeKeyList(bool reset)
{
    std::array<int16_t, 90> keys{};
    for (int key = 0; key < 90; ++key) {
        bool kept = reset && key == 0;
        for (int16_t k : KeptByReset) kept = kept || (reset && k == key);
        keys[static_cast<std::size_t>(key)] = static_cast<int16_t>(kept ? -1 : key);
    }
    return keys;
}

}  // namespace

const std::array<int16_t, 90> ResetOptionsKeys = MakeKeyList(true);
const std::array<int16_t, 90> FactoryResetKeys = MakeKeyList(false);

int DataStorageGetMaxModes(int16_t& out) { return Limit(out, StoredModeLimit); }
int DataStorageGetMaxGroups(int16_t& out) { return Limit(out, StoredGroupLimit); }
int DataStorageGetMaxPanes(int16_t& out) { return Limit(out, StoredPaneLimit); }
int DataStorageGetMaxRecordKeys(int16_t& out) { return Limit(out, RecordKeyLimit); }
int DataStorageGetMaxRecordValues(int16_t& out) { return Limit(out, RecordValueLimit); }

int DataStorageGetCurrentMode(int& out)
{
    MutexGuard guard(storeMutex);
    return Found(out, store.CurrentMode());
}

int DataStorageSetCurrentMode(int mode)
{
    MutexGuard guard(storeMutex);
    store.SetCurrentMode(mode);
    return DataStorageDone;
}

int DataStorageGetModeCount(int16_t& out)
{
    MutexGuard guard(storeMutex);
    return Limit(out, store.ModeCount());
}

int DataStorageGetModeAt(int position, int& mode)
{
    MutexGuard guard(storeMutex);
    return Found(mode, store.ModeAt(position));
}

int DataStorageGetModePosition(int mode, int16_t& out)
{
    MutexGuard guard(storeMutex);
    return Found(out, store.ModePosition(mode));
}

int DataStorageSetModeName(int mode, const TextString& name, int16_t tag)
{
    MutexGuard guard(storeMutex);
    return store.SetModeName(mode, name, tag);
}

int DataStorageGetModeName(int mode, TextString& name, int16_t& tag)
{
    MutexGuard guard(storeMutex);
    const StoredMode* m = store.Mode(mode);
    name = m != nullptr ? m->name : TextString();
    tag = m != nullptr ? m->tag : 0;
    return m != nullptr ? DataStorageDone : DataStorageNotFound;
}

int DataStorageDeleteMode(int mode)
{
    MutexGuard guard(storeMutex);
    store.DeleteMode(mode);
    return DataStorageDone;
}

int DataStorageDeleteAllModes()
{
    MutexGuard guard(storeMutex);
    store.DeleteAllModes();
    return DataStorageDone;
}

int DataStorageGetCurrentGroup(int mode, int& out)
{
    MutexGuard guard(storeMutex);
    const StoredMode* m = store.Mode(mode);
    return Found(out, m != nullptr ? m->currentGroup : -1);
}

int DataStorageSetCurrentGroup(int mode, int group)
{
    MutexGuard guard(storeMutex);
    return store.SetCurrentGroup(mode, group);
}

int DataStorageGetGroupCount(int mode, int16_t& out)
{
    MutexGuard guard(storeMutex);
    return Limit(out, store.GroupCount(mode));
}

int DataStorageGetGroupAt(int mode, int position, int& group)
{
    MutexGuard guard(storeMutex);
    return Found(group, store.GroupAt(mode, position));
}

int DataStorageGetGroupPosition(int mode, int group, int16_t& out)
{
    MutexGuard guard(storeMutex);
    return Found(out, store.GroupPosition(mode, group));
}

int DataStorageSetGroupName(int mode, int group, const TextString& name, int16_t tag)
{
    MutexGuard guard(storeMutex);
    return store.SetGroupName(mode, group, name, tag);
}

int DataStorageGetGroupName(int mode, int group, TextString& name, int16_t& tag)
{
    MutexGuard guard(storeMutex);
    const StoredGroup* g = store.Group(mode, group);
    name = g != nullptr ? g->name : TextString();
    tag = g != nullptr ? g->tag : 0;
    return g != nullptr ? DataStorageDone : DataStorageNotFound;
}

int DataStorageDeleteGroup(int mode, int group)
{
    MutexGuard guard(storeMutex);
    store.DeleteGroup(mode, group);
    return DataStorageDone;
}

int DataStorageGetFocusedPane(int mode, int group, int16_t& out)
{
    MutexGuard guard(storeMutex);
    const StoredGroup* g = store.Group(mode, group);
    return Found(out, g != nullptr ? g->focusedPane : -1);
}

int DataStorageSetFocusedPane(int mode, int group, int16_t pane)
{
    MutexGuard guard(storeMutex);
    StoredGroup* g = store.Group(mode, group);
    if (g == nullptr) return DataStorageNoSuchModeOrGroup;
    g->focusedPane = pane;
    return DataStorageDone;
}

int DataStorageGetPaneCount(int mode, int group, int16_t& out)
{
    MutexGuard guard(storeMutex);
    const StoredGroup* g = store.Group(mode, group);
    return Limit(out, g != nullptr ? g->paneCount : 0);
}

int DataStorageGetPane(int mode, int group, int n, ViewKey& key, Point& position, Point& size, int16_t& flags)
{
    MutexGuard guard(storeMutex);
    const StoredGroup* g = store.Group(mode, group);
    const StoredPane* pane = g != nullptr && n >= 0 && n < g->paneCount ? g->panes[n] : nullptr;
    key = pane != nullptr ? pane->key : ViewKey{0, 0, 0};
    position = pane != nullptr ? pane->position : Point();
    size = pane != nullptr ? pane->size : Point();
    flags = pane != nullptr ? pane->flags : 0;
    return pane != nullptr ? DataStorageDone : DataStorageNotFound;
}

int DataStorageAddPane(int mode, int group, const ViewKey& key, Point position, Point size, int16_t flags,
                       int16_t& index)
{
    MutexGuard guard(storeMutex);
    return store.AddPane(mode, group, key, position, size, flags, index);
}

int DataStorageDeletePane(int mode, int group, int n)
{
    MutexGuard guard(storeMutex);
    store.DeletePane(mode, group, n);
    return DataStorageDone;
}

int DataStorageCloseGroup(int, int) { return DataStorageDone; }

int DataStorageGetRecordCount(int16_t& out)
{
    MutexGuard guard(storeMutex);
    return Limit(out, store.RecordCount());
}

int DataStorageGetRecordKeyAt(int position, int& key)
{
    MutexGuard guard(storeMutex);
    return Found(key, store.RecordKeyAt(position));
}

int DataStorageGetRecordPosition(int key, int16_t& out)
{
    MutexGuard guard(storeMutex);
    return Found(out, store.RecordPosition(key));
}

int DataStorageGetRecordValueCount(int key, int16_t& out)
{
    MutexGuard guard(storeMutex);
    const StoreRecord* record = store.Record(key);
    return Limit(out, record != nullptr ? record->valueCount : 0);
}

int DataStorageWriteRecord(int key, int subIndex, const RecordStream& stream)
{
    if (stream.Overflowed()) return DataStorageNotFound;
    MutexGuard guard(storeMutex);
    return store.WriteValue(key, subIndex, stream.Data(), stream.Length());
}

int DataStorageReadRecord(int key, int subIndex, RecordStream& stream)
{
    MutexGuard guard(storeMutex);
    stream.Load(nullptr, 0);
    if (key < 0 || key >= RecordKeyLimit) return DataStorageNotFound;
    const StoreRecord* record = store.Record(key);
    if (record == nullptr) return DataStorageNotFound;
    if (subIndex < 0 || subIndex >= record->valueCount || record->values[subIndex].length <= 0)
        return DataStorageKeyOrModeOutOfRange;
    const RecordValue& value = record->values[subIndex];
    return stream.Load(value.bytes.Get(), value.length) ? DataStorageDone : DataStorageNotFound;
}

int DataStorageDeleteRecord(int key)
{
    MutexGuard guard(storeMutex);
    store.DeleteRecord(key);
    return DataStorageDone;
}

int DataStorageDeleteRecords(const int16_t* keys, int count)
{
    MutexGuard guard(storeMutex);
    for (int i = 0; i < count; ++i)
        if (keys[i] != -1) store.DeleteRecord(keys[i]);
    return DataStorageDone;
}

int DataStoragePurgeRecords()
{
    MutexGuard guard(storeMutex);
    store.PurgeRecords();
    return DataStorageDone;
}

int DataStorageNotifyChange(int, int) { return DataStorageDone; }

int DataStorageGetStorageUsage(void*& out)
{
    out = nullptr;
    return DataStorageDone;
}

namespace {

// Why the flash image's last call failed, in words.
const char* FlashFailure()
{
    return FlashImage::InUse() ? "another t7emu holds it" : std::strerror(FlashImage::Error());
}

// The user learns on standard error of every settings file the store cannot read or write: the
// device itself runs on without it.
void TellUser(const char* what, const char* reason)
{
    std::fprintf(stderr, "t7emu: %s %s: %s\n", what, FlashImage::Path(), reason);
    std::fflush(stderr);
}

// Needs the store's mutex.
void LoadFailed(const char* what)
{
    const char* reason = FlashFailure();
    std::snprintf(saveRefusal, sizeof saveRefusal, "it could not be read at the start (%s)", reason);
    TellUser(what, reason);
    store.Clear();
}

// The settings were read from a file open for reading only. Needs the store's mutex.
void LoadedReadOnly()
{
    const char* reason = FlashFailure();
    std::snprintf(saveRefusal, sizeof saveRefusal, "it could only be opened for reading at the start (%s)", reason);
    TellUser("settings will not be saved: cannot write", reason);
}

// Needs the store's mutex.
int SaveFailed(const char* reason)
{
    TellUser("the settings were not saved to", reason);
    lastSaveFailed = true;
    return DataStorageNotFound;
}

}  // namespace

int DataStorageSave()
{
    MutexGuard guard(storeMutex);
    if (saveRefusal[0] != 0) return SaveFailed(saveRefusal);
    // Serialised first: what does not fit a bank is never written, and the checksum comes from
    // the image, not from reading the file back.
    static uint8_t image[FlashBankSize];
    if (!store.BuildBankImage(image)) return SaveFailed("they do not fit a bank of the settings flash");
    KernelLock();
    bool ok = FlashImage::Open();
    // The bank the loader would not take is written and made durable first, the one it takes
    // only then; so wherever a save breaks off, the loader finds the old settings or the new.
    // Which bank that is comes from the flash as it is now: an earlier save may have broken off.
    bool unreadable = false;
    int first = ok && ValidBankOnFlash(unreadable) == 0 ? 1 : 0;
    for (int bank : {first, 1 - first}) {
        int offset = bank * FlashBankSize;
        for (int sector = 0; sector < FlashBankSize && ok; sector += FlashSectorSize)
            ok = FlashImage::EraseSector(offset + sector);
        ok = ok && FlashImage::Write(offset, image, FlashBankSize) && FlashImage::Sync();
    }
    KernelUnlock();
    if (!ok) return SaveFailed(FlashFailure());
    lastSaveFailed = false;
    return DataStorageDone;
}

bool DataStorageLastSaveFailed() { return lastSaveFailed; }

void DataStorageLoad()
{
    MutexGuard guard(storeMutex);
    store.Clear();
    store.ClearDemoResetMark();
    saveRefusal[0] = 0;
    if (!FlashImage::Open()) return LoadFailed("settings will not be saved: cannot open");
    bool unreadable = false;
    if (ValidBankOnFlash(unreadable) >= 0) store.LoadBankImage(bankRead);
    if (unreadable) return LoadFailed("settings will not be saved: cannot read");
    if (FlashImage::ReadOnly()) LoadedReadOnly();
    if (store.DemoResetMarked()) store.PurgeRecords();
}

void DataStorageReset()
{
    MutexGuard guard(storeMutex);
    store.Clear();
    saveRefusal[0] = 0;
}

int DataStorageCharged()
{
    MutexGuard guard(storeMutex);
    return store.Charged();
}

