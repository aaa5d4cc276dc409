/*
 * Holds the stored layout (modes with their groups and each group's panes) in fixed index tables
 * of owned objects, beside keyed records of sub-indexed byte values. Every creation is charged
 * against LayoutBudget or RecordBudget through charged_, and each delete gives back what was
 * charged, so the total follows what the store holds. A call that creates a mode or group and is
 * then refused undoes what it created. BuildBankImage writes the whole store little-endian into
 * one flash bank with a checksum. BankValid checks a bank, and LoadBankImage rebuilds the store
 * from one through the same setters, so the limits and budgets also apply to what the file holds.
 */
#include "services/RecordStore.h"

#include <algorithm>
#include <cstring>

#include "runtime/ByteSum.h"

namespace {

// Budget charges: each mode, group, pane, record and value slot costs this much, plus its name's
// charge or its value bytes. ChargeOf adds them up the same way, so deleting a subtree gives back
// what building it charged.
constexpr int ModeCharge = 68;
constexpr int GroupCharge = 160;
constexpr int PaneCharge = 32;
constexpr int RecordCharge = 28;
constexpr int ValueSlotCharge = 20;
// The record keys PurgeRecords keeps; a changed write to 85 whose first byte is nonzero also sets
// demoReset_.
constexpr int DemoFlagKey = 85;
constexpr int RunTimeKey = 86;
// Pane rectangles read from a bank are clamped into this square.
constexpr int DisplaySize = 320;

// Little-endian writing into a bank image; refuses, and stays refused, once the bank is full.
class BankWriter {
public:
    // Writing starts at BankDataOffset; the checksum covers the bank from there to its end.
    explicit BankWriter(uint8_t* bank) : bank_(bank), position_(BankDataOffset) {}
    void Put(uint32_t value, int bytes)
    {
        // A field that does not fit is left out whole rather than cut, and fits_ stays false, so
        // BuildBankImage checks Fits() only once, at the end.
        if (!Room(bytes)) return;
        for (int i = 0; i < bytes; ++i) bank_[position_++] = static_cast<uint8_t>(value >> (8 * i));
    }
    void PutBytes(const uint8_t* bytes, int count)
    {
        if (!Room(count)) return;
        if (count > 0) std::memcpy(bank_ + position_, bytes, static_cast<std::size_t>(count));
        position_ += count;
    }
    bool Fits() const { return fits_; }

private:
    bool Room(int bytes)
    {
        fits_ = fits_ && position_ + bytes <= FlashBankSize;
        return fits_;
    }
    uint8_t* bank_;
    int position_;
    bool fits_ = true;
};

// Little-endian reading of a bank image; a read that would pass the bank's end fails, and every
// later one with it.
class BankReader {
public:
    explicit BankReader(const uint8_t* bank) : bank_(bank), position_(BankDataOffset) {}
    bool Get(int32_t& value, int bytes)
    {
        if (!Room(bytes)) return false;
        // Bytes are assembled little-endian. A 2-byte tag or index written as -1 (0xFFFF) reads
        // back as -1, and a 4-byte 0xFFFFFFFF becomes -1 through the int32 cast.
        uint32_t raw = 0;
        for (int i = 0; i < bytes; ++i) raw |= static_cast<uint32_t>(bank_[position_++]) << (8 * i);
        // Sign-extend 16-bit fields.
        value = bytes == 2 ? static_cast<int16_t>(raw) : static_cast<int32_t>(raw);
        return true;
    }
    const uint8_t* Take(int count)
    {
        // A negative count is refused before Room, as it would move the position backwards; the
        // pointer returned points into the bank image.
        if (count < 0 || !Room(count)) return nullptr;
        const uint8_t* bytes = bank_ + position_;
        position_ += count;
        return bytes;
    }

private:
    bool Room(int bytes)
    {
        ok_ = ok_ && position_ + bytes <= FlashBankSize;
        return ok_;
    }
    const uint8_t* bank_;
    int position_;
    bool ok_ = true;
};

void PutName(BankWriter& out, const TextString& name)
{
    CharArrayRef markup;
    // ToCString gives the markup's length; a negative result is written as an empty name, a 2-byte
    // length of 0 with no bytes after it.
    int bytes = name.ToCString(markup);
    if (bytes < 0) bytes = 0;
    out.Put(static_cast<uint32_t>(bytes), 2);
    out.PutBytes(reinterpret_cast<const uint8_t*>(markup.Get()), bytes);
}

bool GetName(BankReader& in, TextString& name)
{
    int32_t length = 0;
    if (!in.Get(length, 2)) return false;
    // A length of 0 or less means an empty name with no bytes following, as PutName writes it.
    if (length <= 0) {
        name.Clear();
        return true;
    }
    const uint8_t* bytes = in.Take(length);
    if (bytes == nullptr) return false;
    name = TextString::FromCString(reinterpret_cast<const char*>(bytes), length);
    return true;
}

// Narrows to int16 after clamping, so the value fits a Point field.
int16_t Clamp(int value, int low, int high) { return static_cast<int16_t>(std::clamp(value, low, high)); }

// Reads the layout section, rebuilding it in store through the API's own operations, or only
// reading it when store is null. True when it read whole: every field inside the bank, every mode
// index in range, every count one the store can hold, every creation granted. A group whose index
// is out of range is read past with its panes, so that what follows is read where it was written.
bool ReadLayout(BankReader& in, RecordStore* store)
{
    // Layout order: mode count (2) and current mode (4). For each mode: index (4), group count
    // (2), current group (4), name and tag (2). For each group: index (4), focused pane (2), name,
    // tag (2) and pane count (2). For each pane: type, middle and id (4 each), then x, y, width
    // and height (2 each).
    int32_t modeCount = 0, currentMode = -1;
    if (!in.Get(modeCount, 2) || !in.Get(currentMode, 4)) return false;
    if (modeCount < 0 || modeCount > StoredModeLimit) return false;
    // The current mode is set before any mode exists. SetCurrentGroup below, by contrast, needs
    // its mode, which SetModeName has just made.
    if (store != nullptr) store->SetCurrentMode(currentMode);
    for (int i = 0; i < modeCount; ++i) {
        int32_t mode = 0, groupCount = 0, currentGroup = -1, tag = -1;
        TextString name;
        // Unlike a group index, a mode index out of range fails the whole read rather than being
        // read past.
        if (!in.Get(mode, 4) || mode < 0 || mode >= StoredModeLimit) return false;
        if (!(in.Get(groupCount, 2) && in.Get(currentGroup, 4) && GetName(in, name) && in.Get(tag, 2))) return false;
        if (groupCount < 0 || groupCount > StoredGroupLimit) return false;
        if (store != nullptr) {
            if (store->SetModeName(mode, name, static_cast<int16_t>(tag)) != DataStorageDone) return false;
            store->SetCurrentGroup(mode, currentGroup);
        }
        for (int j = 0; j < groupCount; ++j) {
            int32_t group = 0, focused = -1, groupTag = -1, paneCount = 0;
            TextString groupName;
            if (!(in.Get(group, 4) && in.Get(focused, 2) && GetName(in, groupName) && in.Get(groupTag, 2) &&
                  in.Get(paneCount, 2)))
                return false;
            if (paneCount < 0 || paneCount > StoredPaneLimit) return false;
            bool kept = false;
            if (store != nullptr) {
                const int named = store->SetGroupName(mode, group, groupName, static_cast<int16_t>(groupTag));
                // Only an out-of-range group is tolerated: kept is false, and its panes are read
                // but dropped. Any other refusal, such as the budget, fails the read. With no
                // store, kept stays false, so every pane is only read.
                if (named != DataStorageDone && named != DataStorageSubIndexOrGroupOutOfRange) return false;
                kept = named == DataStorageDone;
                if (kept) store->Group(mode, group)->focusedPane = static_cast<int16_t>(focused);
            }
            for (int n = 0; n < paneCount; ++n) {
                int32_t fields[7];
                // The first three fields are 4 bytes and the rest 2, as BuildBankImage writes
                // them.
                for (int f = 0; f < 7; ++f)
                    if (!in.Get(fields[f], f < 3 ? 4 : 2)) return false;
                if (!kept) continue;
                // Pane rectangles come from the file: keep them on the display.
                int x = std::clamp(fields[3], 0, DisplaySize), y = std::clamp(fields[4], 0, DisplaySize);
                // Example: x 300 and width 50 give position 300 and width 20, since the width is
                // clamped to 320 - x; a negative x becomes 0.
                Point position(static_cast<int16_t>(x), static_cast<int16_t>(y));
                Point size(Clamp(fields[5], 0, DisplaySize - x), Clamp(fields[6], 0, DisplaySize - y));
                int16_t index = 0;
                // Flags are not stored in the bank, so each pane comes back with 0. Only a budget
                // refusal fails the read; any other refusal drops the pane and reading goes on.
                if (store->AddPane(mode, group, ViewKey{fields[0], fields[1], fields[2]}, position, size, 0, index) ==
                    DataStorageNotFound)
                    return false;
            }
        }
    }
    return true;
}

}  // namespace

StoredGroup::~StoredGroup()
{
    // Every slot is deleted, empty ones included, which delete skips.
    for (StoredPane*& pane : panes) delete pane;
}

StoredMode::~StoredMode()
{
    for (StoredGroup*& group : groups) delete group;
}

// Example: a group with 3 panes costs 160 + 96 plus its name's charge, the same amounts
// EnsureGroup, AddPane and SetGroupName charged.
int RecordStore::ChargeOf(const StoredGroup& group) { return GroupCharge + Charge(group.name) + group.paneCount * PaneCharge; }

// Includes each group's charge, so DeleteMode can give back a whole mode at once.
int RecordStore::ChargeOf(const StoredMode& mode)
{
    int charge = ModeCharge + Charge(mode.name);
    for (const StoredGroup* group : mode.groups)
        if (group != nullptr) charge += ChargeOf(*group);
    return charge;
}

int RecordStore::ModeCount() const
{
    return static_cast<int>(std::count_if(std::begin(modes_), std::end(modes_), [](auto* m) { return m != nullptr; }));
}

// Positions count only existing modes, in index order: with modes 2 and 5, ModeAt(1) is 5 and
// ModeAt(2) is -1. ModePosition is the inverse.
int RecordStore::ModeAt(int position) const
{
    for (int mode = 0; mode < StoredModeLimit; ++mode)
        if (modes_[mode] != nullptr && position-- == 0) return mode;
    return -1;
}

int RecordStore::ModePosition(int mode) const
{
    if (Mode(mode) == nullptr) return -1;
    int position = 0;
    for (int m = 0; m < mode; ++m) position += modes_[m] != nullptr;
    return position;
}

// Out-of-range indexes give null, so callers need no range check of their own.
StoredMode* RecordStore::Mode(int mode) const { return mode >= 0 && mode < StoredModeLimit ? modes_[mode] : nullptr; }

StoredGroup* RecordStore::Group(int mode, int group) const
{
    StoredMode* m = Mode(mode);
    return m != nullptr && group >= 0 && group < StoredGroupLimit ? m->groups[group] : nullptr;
}

// created tells the caller to undo this mode if a later step of its own fails. An existing mode
// returns Done with created false.
int RecordStore::EnsureMode(int mode, bool& created)
{
    created = false;
    if (mode < 0 || mode >= StoredModeLimit) return DataStorageKeyOrModeOutOfRange;
    if (modes_[mode] != nullptr) return DataStorageDone;
    if (charged_ + ModeCharge > LayoutBudget) return DataStorageNotFound;
    StoredMode* m = new StoredMode;
    if (m == nullptr) return DataStorageNotFound;
    modes_[mode] = m;
    charged_ += ModeCharge;
    created = true;
    return DataStorageDone;
}

// Both indexes are checked before EnsureMode, so a bad group index never leaves a new mode behind.
int RecordStore::EnsureGroup(int mode, int group, bool& createdMode, bool& createdGroup)
{
    createdGroup = false;
    if (mode < 0 || mode >= StoredModeLimit) {
        createdMode = false;
        return DataStorageKeyOrModeOutOfRange;
    }
    if (group < 0 || group >= StoredGroupLimit) {
        createdMode = false;
        return DataStorageSubIndexOrGroupOutOfRange;
    }
    int result = EnsureMode(mode, createdMode);
    if (result != DataStorageDone) return result;
    StoredMode* m = modes_[mode];
    if (m->groups[group] != nullptr) return DataStorageDone;
    StoredGroup* g = charged_ + GroupCharge <= LayoutBudget ? new StoredGroup : nullptr;
    if (g == nullptr) {
        // Deleting the mode this call made also gives back its ModeCharge; an existing mode is
        // left as it was.
        if (createdMode) DeleteMode(mode);
        createdMode = false;
        return DataStorageNotFound;
    }
    m->groups[group] = g;
    charged_ += GroupCharge;
    createdGroup = true;
    return DataStorageDone;
}

int RecordStore::SetModeName(int mode, const TextString& name, int16_t tag)
{
    bool created = false;
    int result = EnsureMode(mode, created);
    if (result != DataStorageDone) return result;
    StoredMode* m = modes_[mode];
    // Only the difference between the new and old name's charge counts against the budget.
    if (charged_ + Charge(name) - Charge(m->name) > LayoutBudget) {
        // A creation that fails leaves nothing behind.
        if (created) DeleteMode(mode);
        return DataStorageNotFound;
    }
    charged_ += Charge(name) - Charge(m->name);
    m->name = name;
    m->tag = tag;
    return DataStorageDone;
}

void RecordStore::DeleteMode(int mode)
{
    StoredMode* m = Mode(mode);
    if (m == nullptr) return;
    // The charge is taken off before the slot is cleared and the mode deleted; ChargeOf covers its
    // name, groups and panes.
    charged_ -= ChargeOf(*m);
    modes_[mode] = nullptr;
    delete m;
}

void RecordStore::DeleteAllModes()
{
    for (int mode = StoredModeLimit - 1; mode >= 0; --mode) DeleteMode(mode);
    currentMode_ = -1;
}

// The group is not checked; only the mode has to exist.
int RecordStore::SetCurrentGroup(int mode, int group)
{
    StoredMode* m = Mode(mode);
    if (m == nullptr) return DataStorageNoSuchModeOrGroup;
    m->currentGroup = group;
    return DataStorageDone;
}

int RecordStore::GroupCount(int mode) const
{
    StoredMode* m = Mode(mode);
    if (m == nullptr) return 0;
    return static_cast<int>(std::count_if(std::begin(m->groups), std::end(m->groups), [](auto* g) { return g != nullptr; }));
}

int RecordStore::GroupAt(int mode, int position) const
{
    StoredMode* m = Mode(mode);
    if (m == nullptr) return -1;
    for (int group = 0; group < StoredGroupLimit; ++group)
        if (m->groups[group] != nullptr && position-- == 0) return group;
    return -1;
}

int RecordStore::GroupPosition(int mode, int group) const
{
    if (Group(mode, group) == nullptr) return -1;
    int position = 0;
    for (int g = 0; g < group; ++g) position += modes_[mode]->groups[g] != nullptr;
    return position;
}

int RecordStore::SetGroupName(int mode, int group, const TextString& name, int16_t tag)
{
    bool createdMode = false, createdGroup = false;
    int result = EnsureGroup(mode, group, createdMode, createdGroup);
    if (result != DataStorageDone) return result;
    StoredGroup* g = modes_[mode]->groups[group];
    if (charged_ + Charge(name) - Charge(g->name) > LayoutBudget) {
        // A mode made by this call goes together with its group. Otherwise only a group made by
        // this call goes, and an existing group keeps its old name.
        if (createdMode)
            DeleteMode(mode);
        else if (createdGroup)
            DeleteGroup(mode, group);
        return DataStorageNotFound;
    }
    charged_ += Charge(name) - Charge(g->name);
    g->name = name;
    g->tag = tag;
    return DataStorageDone;
}

void RecordStore::DeleteGroup(int mode, int group)
{
    StoredGroup* g = Group(mode, group);
    if (g == nullptr) return;
    charged_ -= ChargeOf(*g);
    modes_[mode]->groups[group] = nullptr;
    delete g;
}

int RecordStore::AddPane(int mode, int group, const ViewKey& key, Point position, Point size, int16_t flags,
                         int16_t& index)
{
    index = 0;
    bool createdMode = false, createdGroup = false;
    int result = EnsureGroup(mode, group, createdMode, createdGroup);
    if (result != DataStorageDone) return result;
    StoredGroup* g = modes_[mode]->groups[group];
    // A full group is refused before anything is allocated; index stays 0 on every refusal.
    if (g->paneCount >= StoredPaneLimit) return DataStorageGroupFull;
    StoredPane* pane = charged_ + PaneCharge <= LayoutBudget ? new StoredPane : nullptr;
    if (pane == nullptr) {
        if (createdMode)
            DeleteMode(mode);
        else if (createdGroup)
            DeleteGroup(mode, group);
        return DataStorageNotFound;
    }
    pane->key = key;
    pane->position = position;
    pane->size = size;
    pane->flags = flags;
    // The new pane's index is its slot, which is the current pane count.
    index = g->paneCount;
    g->panes[g->paneCount++] = pane;
    charged_ += PaneCharge;
    return DataStorageDone;
}

void RecordStore::DeletePane(int mode, int group, int n)
{
    StoredGroup* g = Group(mode, group);
    if (g == nullptr || n < 0 || n >= g->paneCount) return;
    delete g->panes[n];
    // The last pane moves into the freed slot, so order is not kept: with panes A, B, C, deleting
    // 0 leaves C, B, and C's index changes from 2 to 0.
    g->panes[n] = g->panes[--g->paneCount];
    g->panes[g->paneCount] = nullptr;
    charged_ -= PaneCharge;
}

int RecordStore::RecordCount() const
{
    return static_cast<int>(std::count_if(std::begin(records_), std::end(records_), [](auto* r) { return r != nullptr; }));
}

int RecordStore::RecordKeyAt(int position) const
{
    for (int key = 0; key < RecordKeyLimit; ++key)
        if (records_[key] != nullptr && position-- == 0) return key;
    return -1;
}

int RecordStore::RecordPosition(int key) const
{
    if (Record(key) == nullptr) return -1;
    int position = 0;
    for (int k = 0; k < key; ++k) position += records_[k] != nullptr;
    return position;
}

int RecordStore::WriteValue(int key, int subIndex, const uint8_t* bytes, int length)
{
    if (key < 0 || key >= RecordKeyLimit) return DataStorageKeyOrModeOutOfRange;
    if (subIndex < 0 || subIndex >= RecordValueLimit) return DataStorageSubIndexOrGroupOutOfRange;
    if (length < 0 || length > RecordValueMaxBytes) return DataStorageNotFound;
    StoreRecord* record = records_[key];
    if (record == nullptr) {
        // 48 is RecordCharge plus one ValueSlotCharge. A new record at subIndex 2 with 10 bytes
        // needs 48 + 40 + 10 = 98 free: 28 + 60 is charged here and the 10 bytes below.
        if (charged_ + length + ValueSlotCharge * subIndex + 48 > RecordBudget) return DataStorageNotFound;
        record = new StoreRecord;
        if (record == nullptr) return DataStorageNotFound;
        record->valueCount = static_cast<int16_t>(subIndex + 1);
        records_[key] = record;
        charged_ += RecordCharge + ValueSlotCharge * (subIndex + 1);
    } else if (record->valueCount < subIndex + 1) {
        // Slots below subIndex that did not exist yet are charged too, each at ValueSlotCharge.
        int newSlots = subIndex + 1 - record->valueCount;
        if (charged_ + length + ValueSlotCharge * newSlots > RecordBudget) return DataStorageNotFound;
        record->valueCount = static_cast<int16_t>(subIndex + 1);
        charged_ += ValueSlotCharge * newSlots;
    }
    RecordValue& value = record->values[subIndex];
    // Only the change in length is charged. A value equal to the stored one returns Done without
    // writing, so it does not set demoReset_.
    if (charged_ + length - value.length > RecordBudget) return DataStorageNotFound;
    if (length == value.length && (length == 0 || std::memcmp(value.bytes.Get(), bytes, static_cast<std::size_t>(length)) == 0))
        return DataStorageDone;
    // The buffer grows only when the value exceeds its capacity, and it is kept for shorter values
    // later.
    if (length > value.capacity) {
        uint8_t* buffer = NewBuffer<uint8_t>(length);
        if (buffer == nullptr) return DataStorageNotFound;
        value.bytes = buffer;
        value.capacity = static_cast<int16_t>(length);
    }
    if (length > 0) std::memcpy(value.bytes.Get(), bytes, static_cast<std::size_t>(length));
    charged_ += length - value.length;
    value.length = static_cast<int16_t>(length);
    if (key == DemoFlagKey && length > 0 && bytes[0] != 0) demoReset_ = 127;
    return DataStorageDone;
}

void RecordStore::DeleteRecord(int key)
{
    StoreRecord* record = key >= 0 && key < RecordKeyLimit ? records_[key] : nullptr;
    if (record == nullptr) return;
    // Example: a record of two values with 3 and 5 bytes gives back 28 + 40 + 8 = 76.
    charged_ -= RecordCharge + ValueSlotCharge * record->valueCount;
    for (int i = 0; i < record->valueCount; ++i) charged_ -= record->values[i].length;
    records_[key] = nullptr;
    delete record;
}

void RecordStore::PurgeRecords()
{
    // Every record goes except the demo flag and run time records.
    for (int key = RecordKeyLimit - 1; key >= 0; --key)
        if (key != DemoFlagKey && key != RunTimeKey) DeleteRecord(key);
}

void RecordStore::Clear()
{
    // Clears the records as well as the layout; DeleteAllModes also resets the current mode to -1.
    DeleteAllModes();
    for (int key = RecordKeyLimit - 1; key >= 0; --key) DeleteRecord(key);
}

bool RecordStore::BuildBankImage(uint8_t (&image)[FlashBankSize]) const
{
    // The bank starts all 0xFF, so the bytes after the last record read as key -1, which ends
    // LoadBankImage's loop. The checksum covers this padding too.
    std::memset(image, 0xFF, sizeof image);
    BankWriter out(image);
    out.Put(static_cast<uint32_t>(ModeCount()), 2);
    // A current mode of -1 is written as 0xFFFFFFFF and read back as -1.
    out.Put(static_cast<uint32_t>(currentMode_), 4);
    for (int mode = 0; mode < StoredModeLimit; ++mode) {
        const StoredMode* m = modes_[mode];
        if (m == nullptr) continue;
        out.Put(static_cast<uint32_t>(mode), 4);
        out.Put(static_cast<uint32_t>(GroupCount(mode)), 2);
        out.Put(static_cast<uint32_t>(m->currentGroup), 4);
        PutName(out, m->name);
        out.Put(static_cast<uint16_t>(m->tag), 2);
        for (int group = 0; group < StoredGroupLimit; ++group) {
            const StoredGroup* g = m->groups[group];
            if (g == nullptr) continue;
            out.Put(static_cast<uint32_t>(group), 4);
            out.Put(static_cast<uint16_t>(g->focusedPane), 2);
            PutName(out, g->name);
            out.Put(static_cast<uint16_t>(g->tag), 2);
            out.Put(static_cast<uint32_t>(g->paneCount), 2);
            for (int n = 0; n < g->paneCount; ++n) {
                const StoredPane* p = g->panes[n];
                out.Put(static_cast<uint32_t>(p->key.type), 4);
                out.Put(static_cast<uint32_t>(p->key.middle), 4);
                out.Put(static_cast<uint32_t>(p->key.id), 4);
                out.Put(static_cast<uint16_t>(p->position.x), 2);
                out.Put(static_cast<uint16_t>(p->position.y), 2);
                out.Put(static_cast<uint16_t>(p->size.x), 2);
                out.Put(static_cast<uint16_t>(p->size.y), 2);
            }
        }
    }
    for (int key = 0; key < RecordKeyLimit; ++key) {
        const StoreRecord* record = records_[key];
        if (record == nullptr) continue;
        // Every slot up to valueCount is written, empty ones too, each as key (4), sub-index (2),
        // length (2) and its bytes, so a load recreates the same slots.
        for (int sub = 0; sub < record->valueCount; ++sub) {
            const RecordValue& value = record->values[sub];
            out.Put(static_cast<uint32_t>(key), 4);
            out.Put(static_cast<uint32_t>(sub), 2);
            out.Put(static_cast<uint16_t>(value.length), 2);
            out.PutBytes(value.bytes.Get(), value.length);
        }
    }
    // An image that overflowed is incomplete, so it is refused before any checksum is written.
    if (!out.Fits()) return false;
    // The checksum is the complement of ByteSum over everything from BankDataOffset to the bank's
    // end, stored little-endian in the first four bytes.
    uint32_t checksum = ~static_cast<uint32_t>(ByteSum(image + BankDataOffset, FlashBankSize - BankDataOffset));
    for (int i = 0; i < 4; ++i) image[i] = static_cast<uint8_t>(checksum >> (8 * i));
    return true;
}

bool RecordStore::BankValid(const uint8_t (&image)[FlashBankSize])
{
    uint32_t stored = 0;
    for (int i = 0; i < 4; ++i) stored |= static_cast<uint32_t>(image[i]) << (8 * i);
    const auto sum = static_cast<uint32_t>(ByteSum(image + BankDataOffset, FlashBankSize - BankDataOffset));
    // Only the checksum and a dry run of the layout are checked. The records section is read by
    // LoadBankImage, which stops at the first entry it cannot take.
    if (stored != ~sum) return false;
    BankReader in(image);
    return ReadLayout(in, nullptr);
}

void RecordStore::LoadBankImage(const uint8_t (&image)[FlashBankSize])
{
    BankReader in(image);
    // Past a layout that did not read whole nothing marks where the records begin.
    if (!ReadLayout(in, this)) {
        // A partial layout already built in the store is removed, along with every record, by
        // Clear.
        Clear();
        return;
    }
    for (;;) {
        int32_t key = 0, sub = 0, length = 0;
        // The loop ends at the first key or sub-index out of range, such as the -1 the 0xFF
        // padding gives, or at the bank's end.
        if (!in.Get(key, 4) || !in.Get(sub, 2)) break;
        if (key < 0 || key >= RecordKeyLimit || sub < 0 || sub >= RecordValueLimit) break;
        if (!in.Get(length, 2)) break;
        if (length <= 0) {
            // WriteValue's result is not checked: a value it refuses, such as one over the budget,
            // is skipped and the next entry is read.
            WriteValue(key, sub, nullptr, 0);
            continue;
        }
        const uint8_t* bytes = in.Take(length);
        if (bytes == nullptr) break;
        // Take consumes the full length, so the next entry is read where it was written even when
        // the value kept is cut to RecordValueMaxBytes.
        WriteValue(key, sub, bytes, std::min(length, RecordValueMaxBytes));
    }
}
