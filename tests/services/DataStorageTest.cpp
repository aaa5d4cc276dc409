// The record store and its settings file. Before the kernel runs the store's mutex passes
// through, so the test thread uses the API on its own.
#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <random>
#include <sstream>
#include <string>
#include <sys/stat.h>
#include <tuple>
#include <unistd.h>
#include <vector>

#include <gtest/gtest.h>

#include "runtime/RecordStream.h"
#include "runtime/TextString.h"
#include "services/DataStorage.h"
#include "services/DataStorageServer.h"
#include "services/FlashImage.h"
#include "services/RecordStore.h"
#include "tests/ArenaHeld.h"
#include "tests/CaseShard.h"
#include "tests/FileNodes.h"
#include "tests/FileRefusals.h"

namespace {

using Bytes = std::vector<uint8_t>;

class DataStorageTest : public testing::Test {
protected:
    void SetUp() override
    {
        char pattern[] = "/tmp/t7-store-XXXXXX";
        directory_ = mkdtemp(pattern);
        path_ = directory_ + "/t7emu.dat";
        FlashImage::Close();
        FlashImage::SetPath(path_.c_str());
        DataStorageReset();
    }
    void TearDown() override
    {
        FlashImage::SetFaultSeam(nullptr);
        FlashImage::SetReadFault(0);
        FlashImage::Close();
        FlashImage::SetPath(path_.c_str());
        DataStorageReset();
        unlink(path_.c_str());
        rmdir(path_.c_str());
        std::remove((directory_ + "/folder").c_str());
        rmdir(directory_.c_str());
    }

    Bytes File() const
    {
        Bytes bytes;
        FILE* f = std::fopen(path_.c_str(), "rb");
        if (f == nullptr) return bytes;
        uint8_t block[4096];
        std::size_t n;
        while ((n = std::fread(block, 1, sizeof block, f)) > 0) bytes.insert(bytes.end(), block, block + n);
        std::fclose(f);
        return bytes;
    }
    void WriteFile(const Bytes& bytes) const
    {
        FlashImage::Close();
        FILE* f = std::fopen(path_.c_str(), "wb");
        std::fwrite(bytes.data(), 1, bytes.size(), f);
        std::fclose(f);
    }
    // Saves, then loads the file again into an emptied store.
    void SaveAndReload()
    {
        ASSERT_EQ(DataStorageSave(), DataStorageDone);
        DataStorageReset();
        FlashImage::Close();
        DataStorageLoad();
    }

    std::string directory_;
    std::string path_;
};

int Write(int key, int sub, const Bytes& bytes)
{
    RecordStream stream;
    for (uint8_t b : bytes) stream.WriteByte(b);
    return DataStorageWriteRecord(key, sub, stream);
}

// The value's bytes, or the status when the read fails.
Bytes Read(int key, int sub, int* status = nullptr)
{
    RecordStream stream;
    int result = DataStorageReadRecord(key, sub, stream);
    if (status != nullptr) *status = result;
    return Bytes(stream.Data(), stream.Data() + stream.Length());
}

void Put(Bytes& out, uint32_t value, int size)
{
    for (int i = 0; i < size; ++i) out.push_back(static_cast<uint8_t>(value >> (8 * i)));
}

void PutText(Bytes& out, const char* text)
{
    Put(out, static_cast<uint32_t>(std::strlen(text)), 2);
    out.insert(out.end(), text, text + std::strlen(text));
}

// A bank of the settings file around data (layout section and record entries): checksum, data,
// then erased bytes.
Bytes MakeBank(const Bytes& data)
{
    Bytes bank(FlashBankSize, 0xFF);
    std::copy(data.begin(), data.end(), bank.begin() + 4);
    uint32_t sum = 0;
    for (std::size_t i = 4; i < bank.size(); ++i) sum += bank[i];
    for (std::size_t i = 0; i < 4; ++i) bank[i] = static_cast<uint8_t>(~sum >> (8 * i));
    return bank;
}

std::ostream& operator<<(std::ostream& out, const TextString& text)
{
    out << '"';
    for (int i = 0; i < text.Length(); ++i) out << (i > 0 ? " " : "") << std::hex << *text.CellAt(i) << std::dec;
    return out << '"';
}

// Everything the store holds, as the API reports it, in a form a failed comparison prints.
std::string StoreContents()
{
    std::ostringstream out;
    int value = 0;
    int status = DataStorageGetCurrentMode(value);
    out << "current mode " << status << ':' << value << '\n';
    int16_t modes = 0;
    DataStorageGetModeCount(modes);
    for (int m = 0; m < modes; ++m) {
        int mode = -1;
        DataStorageGetModeAt(m, mode);
        TextString name;
        int16_t tag = 0;
        DataStorageGetModeName(mode, name, tag);
        status = DataStorageGetCurrentGroup(mode, value);
        out << "mode " << mode << ' ' << name << " tag " << tag << " current group " << status << ':' << value << '\n';
        int16_t groups = 0;
        DataStorageGetGroupCount(mode, groups);
        for (int g = 0; g < groups; ++g) {
            int group = -1;
            DataStorageGetGroupAt(mode, g, group);
            DataStorageGetGroupName(mode, group, name, tag);
            int16_t focused = 0, panes = 0;
            status = DataStorageGetFocusedPane(mode, group, focused);
            DataStorageGetPaneCount(mode, group, panes);
            out << " group " << group << ' ' << name << " tag " << tag << " focused " << status << ':' << focused
                << '\n';
            for (int n = 0; n < panes; ++n) {
                ViewKey key;
                Point position, size;
                int16_t flags = 0;
                DataStorageGetPane(mode, group, n, key, position, size, flags);
                out << "  pane " << key.type << ',' << key.middle << ',' << key.id << " at " << position.x << ','
                    << position.y << " size " << size.x << ',' << size.y << " flags " << flags << '\n';
            }
        }
    }
    int16_t records = 0;
    DataStorageGetRecordCount(records);
    for (int r = 0; r < records; ++r) {
        int key = -1;
        DataStorageGetRecordKeyAt(r, key);
        int16_t values = 0;
        DataStorageGetRecordValueCount(key, values);
        for (int sub = 0; sub < values; ++sub) {
            Bytes bytes = Read(key, sub, &status);
            out << "record " << key << '.' << sub << ' ' << status << ':';
            // Runs of one byte as byte*count, so that large values stay readable.
            for (std::size_t i = 0, run = 1; i < bytes.size(); i += run) {
                for (run = 1; i + run < bytes.size() && bytes[i + run] == bytes[i];) ++run;
                out << ' ' << static_cast<int>(bytes[i]);
                if (run > 1) out << '*' << run;
            }
            out << '\n';
        }
    }
    return out.str();
}

}  // namespace

TEST_F(DataStorageTest, AMissingFileIsCreatedErasedAndGivesAnEmptyStore)
{
    DataStorageLoad();
    Bytes file = File();
    ASSERT_EQ(file.size(), 32768u);
    for (uint8_t b : file) ASSERT_EQ(b, 0xFF);
    struct stat info{};
    stat(path_.c_str(), &info);
    EXPECT_EQ(info.st_mode & 0777, 0600u);
    int mode = 7;
    EXPECT_EQ(DataStorageGetCurrentMode(mode), DataStorageNotFound);
    EXPECT_EQ(mode, 0);
    int status = 0;
    Read(4, 0, &status);
    EXPECT_EQ(status, DataStorageNotFound);
}

TEST_F(DataStorageTest, TheSettingsFileHoldsExactlyTheLayoutAndRecordsInBothBanks)
{
    int16_t index = -1;
    DataStorageSetCurrentMode(3);
    ASSERT_EQ(DataStorageSetModeName(3, TextString::FromCString("Sonar"), 5), DataStorageDone);
    DataStorageSetCurrentGroup(3, 0);
    ASSERT_EQ(DataStorageSetGroupName(3, 0, TextString::FromCString("Full"), -1), DataStorageDone);
    DataStorageSetFocusedPane(3, 0, 0);
    ASSERT_EQ(DataStorageAddPane(3, 0, ViewKey{1, 8, 2}, Point(0, 0), Point(320, 320), 9, index), DataStorageDone);
    EXPECT_EQ(index, 0);
    ASSERT_EQ(Write(3, 0, {1, 2, 3}), DataStorageDone);
    ASSERT_EQ(DataStorageSave(), DataStorageDone);

    Bytes data;
    Put(data, 1, 2);           // mode count
    Put(data, 3, 4);           // current mode
    Put(data, 3, 4);           // mode index
    Put(data, 1, 2);           // group count
    Put(data, 0, 4);           // current group
    PutText(data, "Sonar");
    Put(data, 5, 2);           // tag
    Put(data, 0, 4);           // group index
    Put(data, 0, 2);           // focused pane
    PutText(data, "Full");
    Put(data, 0xFFFF, 2);      // tag -1
    Put(data, 1, 2);           // pane count
    Put(data, 1, 4);           // view type, middle value, id
    Put(data, 8, 4);
    Put(data, 2, 4);
    Put(data, 0, 2);           // x, y, width, height; the flags are not stored
    Put(data, 0, 2);
    Put(data, 320, 2);
    Put(data, 320, 2);
    Put(data, 3, 4);           // record 3, sub-index 0, 3 bytes
    Put(data, 0, 2);
    Put(data, 3, 2);
    data.insert(data.end(), {1, 2, 3});
    Bytes bank = MakeBank(data);

    Bytes file = File();
    ASSERT_EQ(file.size(), 32768u);
    EXPECT_EQ(Bytes(file.begin(), file.begin() + FlashBankSize), bank);
    EXPECT_EQ(Bytes(file.begin() + FlashBankSize, file.end()), bank);

    // And it loads back whole (the flags, not stored, come back 0).
    DataStorageReset();
    FlashImage::Close();
    DataStorageLoad();
    TextString name;
    int16_t tag = 0;
    ASSERT_EQ(DataStorageGetModeName(3, name, tag), DataStorageDone);
    EXPECT_TRUE(name.Equals(TextString::FromCString("Sonar")));
    EXPECT_EQ(tag, 5);
    ViewKey key;
    Point position, size;
    int16_t flags = 1;
    ASSERT_EQ(DataStorageGetPane(3, 0, 0, key, position, size, flags), DataStorageDone);
    EXPECT_EQ(key, (ViewKey{1, 8, 2}));
    EXPECT_EQ(size, Point(320, 320));
    EXPECT_EQ(flags, 0);
    EXPECT_EQ(Read(3, 0), (Bytes{1, 2, 3}));
}

TEST_F(DataStorageTest, ACorruptBankZeroLoadsBankOneAndTwoCorruptBanksLoadNothing)
{
    Write(10, 0, {42});
    ASSERT_EQ(DataStorageSave(), DataStorageDone);
    Bytes file = File();
    file[100] ^= 1;
    WriteFile(file);
    DataStorageReset();
    DataStorageLoad();
    EXPECT_EQ(Read(10, 0), (Bytes{42}));

    file[FlashBankSize + 100] ^= 1;
    WriteFile(file);
    DataStorageReset();
    DataStorageLoad();
    int status = 0;
    Read(10, 0, &status);
    EXPECT_EQ(status, DataStorageNotFound);

    // A file cut short fails the bank it does not hold whole.
    file[100] ^= 1;
    file[FlashBankSize + 100] ^= 1;
    file.resize(FlashBankSize + 1000);
    WriteFile(file);
    DataStorageReset();
    DataStorageLoad();
    EXPECT_EQ(Read(10, 0), (Bytes{42}));
    file.resize(1000);
    WriteFile(file);
    DataStorageReset();
    DataStorageLoad();
    Read(10, 0, &status);
    EXPECT_EQ(status, DataStorageNotFound);
}

TEST_F(DataStorageTest, RecordRules)
{
    int status = -1;
    // Writing sub-index 3 of a new key makes values 0 to 2 empty.
    EXPECT_EQ(Write(20, 3, {7, 7}), DataStorageDone);
    Read(20, 1, &status);
    EXPECT_EQ(status, DataStorageKeyOrModeOutOfRange);
    int16_t count = 0;
    DataStorageGetRecordValueCount(20, count);
    EXPECT_EQ(count, 4);

    const struct {
        const char* what;
        int key, sub;
        Bytes bytes;
        int result;
        Bytes after;
    } rows[] = {
        {"first write", 5, 0, {1, 2, 3, 4}, DataStorageDone, {1, 2, 3, 4}},
        {"shorter rewrite", 5, 0, {9}, DataStorageDone, {9}},
        {"identical rewrite", 5, 0, {9}, DataStorageDone, {9}},
        {"longer rewrite", 5, 0, {1, 2, 3, 4, 5, 6}, DataStorageDone, {1, 2, 3, 4, 5, 6}},
        {"key 200", 200, 0, {1}, DataStorageKeyOrModeOutOfRange, {}},
        {"key -1", -1, 0, {1}, DataStorageKeyOrModeOutOfRange, {}},
        {"sub-index 15", 6, 15, {1}, DataStorageSubIndexOrGroupOutOfRange, {}},
    };
    for (const auto& row : rows) {
        int before = DataStorageCharged();
        EXPECT_EQ(Write(row.key, row.sub, row.bytes), row.result) << row.what;
        if (row.result == DataStorageDone) {
            EXPECT_EQ(Read(row.key, row.sub), row.after) << row.what;
        } else {
            EXPECT_EQ(DataStorageCharged(), before) << row.what;
        }
    }
    // The charge follows the stored length.
    int before = DataStorageCharged();
    Write(5, 0, {1});
    EXPECT_EQ(DataStorageCharged(), before - 5);
    DataStorageDeleteRecord(5);
    DataStorageDeleteRecord(20);
    EXPECT_EQ(DataStorageCharged(), 0);

    // A stream that overflowed its 4096 bytes is not the whole record and is refused.
    RecordStream big;
    for (int i = 0; i < 4097; ++i) big.WriteByte(1);
    EXPECT_EQ(DataStorageWriteRecord(7, 0, big), DataStorageNotFound);
    Read(7, 0, &status);
    EXPECT_EQ(status, DataStorageNotFound);
}

TEST_F(DataStorageTest, LayoutRules)
{
    int16_t index = -1;
    for (int i = 0; i < StoredPaneLimit; ++i)
        ASSERT_EQ(DataStorageAddPane(2, 4, ViewKey{i, 8, i}, Point(0, 0), Point(10, 10), 0, index), DataStorageDone);
    EXPECT_EQ(DataStorageAddPane(2, 4, ViewKey{99, 8, 99}, Point(0, 0), Point(10, 10), 0, index), DataStorageGroupFull);
    EXPECT_EQ(index, 0);
    DataStorageDeletePane(2, 4, 1);
    ViewKey key;
    Point position, size;
    int16_t flags;
    DataStorageGetPane(2, 4, 1, key, position, size, flags);
    EXPECT_EQ(key.type, StoredPaneLimit - 1) << "the last pane moves into the freed slot";

    EXPECT_EQ(DataStorageSetModeName(15, TextString(), 0), DataStorageKeyOrModeOutOfRange);
    EXPECT_EQ(DataStorageSetGroupName(1, 20, TextString(), 0), DataStorageSubIndexOrGroupOutOfRange);
    EXPECT_EQ(DataStorageSetGroupName(1, 7, TextString(), 0), DataStorageDone);
    EXPECT_EQ(DataStorageSetGroupName(1, 3, TextString(), 0), DataStorageDone);
    int group = -1;
    EXPECT_EQ(DataStorageGetGroupAt(1, 1, group), DataStorageDone);
    EXPECT_EQ(group, 7);
    int16_t position16 = -1;
    EXPECT_EQ(DataStorageGetModePosition(2, position16), DataStorageDone);
    EXPECT_EQ(position16, 1);
    EXPECT_EQ(DataStorageSetCurrentGroup(9, 0), DataStorageNoSuchModeOrGroup);
    EXPECT_EQ(DataStorageSetFocusedPane(1, 8, 0), DataStorageNoSuchModeOrGroup);

    DataStorageDeleteAllModes();
    int16_t modes = -1;
    DataStorageGetModeCount(modes);
    EXPECT_EQ(modes, 0);
    EXPECT_EQ(DataStorageCharged(), 0);
}

TEST_F(DataStorageTest, NamesInFontMarkupSurviveSaveAndLoad)
{
    TextString russian = TextString::FromCString("|1|\xD1\xEE\xED\xE0\xF0|0| 2");
    ASSERT_EQ(DataStorageSetGroupName(0, 0, russian, 3), DataStorageDone);
    SaveAndReload();
    TextString name;
    int16_t tag = 0;
    ASSERT_EQ(DataStorageGetGroupName(0, 0, name, tag), DataStorageDone);
    EXPECT_TRUE(name.Equals(russian));
    EXPECT_EQ(CellPage(*name.CellAt(0)), 1);
    EXPECT_EQ(tag, 3);
}

TEST_F(DataStorageTest, ALoadedDemoFlagKeepsOnlyTheDemoRecords)
{
    Write(4, 0, {1});
    Write(85, 0, {1});
    Write(86, 0, {5, 0});
    Write(150, 2, {3});
    DataStorageSetModeName(0, TextString::FromCString("Menus"), 0);
    SaveAndReload();
    int16_t count = 0;
    DataStorageGetRecordCount(count);
    EXPECT_EQ(count, 2);
    EXPECT_EQ(Read(85, 0), (Bytes{1}));
    EXPECT_EQ(Read(86, 0), (Bytes{5, 0}));
}

TEST_F(DataStorageTest, ASaveTooLargeForABankChangesNothingAndFails)
{
    Write(1, 0, {1});
    ASSERT_EQ(DataStorageSave(), DataStorageDone);
    Bytes before = File();
    Bytes big(4000, 0xAB);
    for (int key = 10; key < 15; ++key) ASSERT_EQ(Write(key, 0, big), DataStorageDone);
    EXPECT_EQ(DataStorageSave(), DataStorageNotFound);
    EXPECT_EQ(File(), before);
}

TEST_F(DataStorageTest, DeletesByKeyList)
{
    for (int key = 0; key < 100; ++key) Write(key, 0, {1});
    DataStorageDeleteRecords(ResetOptionsKeys.data(), static_cast<int>(ResetOptionsKeys.size()));
    std::vector<int> kept;
    int16_t count = 0;
    DataStorageGetRecordCount(count);
    for (int position = 0; position < count; ++position) {
        int key = -1;
        DataStorageGetRecordKeyAt(position, key);
        if (key < 90) kept.push_back(key);
    }
    EXPECT_EQ(kept, (std::vector<int>{0, 25, 33, 34, 35, 36, 85, 86}));
    DataStorageDeleteRecords(FactoryResetKeys.data(), static_cast<int>(FactoryResetKeys.size()));
    DataStorageGetRecordCount(count);
    EXPECT_EQ(count, 10);
}

TEST_F(DataStorageTest, PaneRectanglesFromTheFileAreClippedToTheDisplay)
{
    int16_t index;
    DataStorageAddPane(0, 0, ViewKey{1, 8, 1}, Point(-20, 300), Point(500, 100), 0, index);
    SaveAndReload();
    ViewKey key;
    Point position, size;
    int16_t flags;
    ASSERT_EQ(DataStorageGetPane(0, 0, 0, key, position, size, flags), DataStorageDone);
    EXPECT_EQ(position, Point(0, 300));
    EXPECT_EQ(size, Point(320, 20));
}

TEST_F(DataStorageTest, AnyBankTheLoaderAcceptsSavesAndLoadsBackUnchanged)
{
    // A real bank to damage: a layout and some records.
    int16_t index;
    DataStorageSetCurrentMode(1);
    DataStorageSetModeName(1, TextString::FromCString("Mode"), 0);
    DataStorageSetCurrentGroup(1, 2);
    for (int g = 0; g < 3; ++g) {
        DataStorageSetGroupName(1, g, TextString::FromCString("|2|Gr|0|oup"), static_cast<int16_t>(g));
        DataStorageSetFocusedPane(1, g, static_cast<int16_t>(g));
        for (int p = 0; p < 4; ++p) DataStorageAddPane(1, g, ViewKey{p, 8, g}, Point(1, 2), Point(3, 4), 0, index);
    }
    for (int key = 0; key < 30; ++key) Write(key, key % 4, Bytes(static_cast<std::size_t>(key * 3), 0x5A));
    std::string original = StoreContents();
    ASSERT_EQ(DataStorageSave(), DataStorageDone);
    Bytes good = File();
    // How far the bank holds data: noise there reaches the parser, past it only the end mark.
    int used = FlashBankSize;
    while (used > 4 && good[static_cast<std::size_t>(used - 1)] == 0xFF) --used;
    DataStorageReset();
    DataStorageLoad();
    ASSERT_EQ(StoreContents(), original);

    std::mt19937 random(1234);
    auto below = [&](int limit) { return static_cast<int>(random() % static_cast<unsigned>(limit)); };
    for (int round = 0; round < 300; ++round) {
        Bytes bytes = good;
        int kind = round % 3;
        if (kind == 0) {
            // A few random bytes over the data and the end mark after it.
            for (int i = 0; i < 1 + below(8); ++i)
                bytes[static_cast<std::size_t>(4 + below(used))] = static_cast<uint8_t>(random());
        } else if (kind == 1) {
            for (std::size_t i = 4; i < FlashBankSize; ++i) bytes[i] = static_cast<uint8_t>(random());
        } else {
            // Cut the data short: erased from a random point on.
            std::fill(bytes.begin() + 4 + below(used - 4), bytes.begin() + FlashBankSize, 0xFF);
        }
        // The checksum made right, so that the loader parses what it is given.
        uint32_t sum = 0;
        for (std::size_t i = 4; i < FlashBankSize; ++i) sum += bytes[i];
        for (int i = 0; i < 4; ++i) bytes[static_cast<std::size_t>(i)] = static_cast<uint8_t>(~sum >> (8 * i));
        WriteFile(bytes);
        DataStorageReset();
        DataStorageLoad();
        EXPECT_LE(DataStorageCharged(), RecordBudget);
        // What the loader made of the bank is what a save writes and the next load gives back:
        // a loader that invents or drops data on the way differs from itself here.
        std::string loaded = StoreContents();
        ASSERT_EQ(DataStorageSave(), DataStorageDone) << "round " << round;
        DataStorageReset();
        FlashImage::Close();
        DataStorageLoad();
        ASSERT_EQ(StoreContents(), loaded) << "round " << round;
    }
}

TEST_F(DataStorageTest, AGroupWithABadIndexIsSkippedWithItsPanesAndTheRestOfTheBankLoads)
{
    // Each pane of the bad group, read as a record entry, would be record 7, sub-index 8.
    auto group = [](Bytes& data, int32_t index, const char* name, int panes) {
        Put(data, static_cast<uint32_t>(index), 4);
        Put(data, 0, 2);  // focused pane
        PutText(data, name);
        Put(data, 4, 2);  // tag
        Put(data, static_cast<uint32_t>(panes), 2);
        for (int n = 0; n < panes; ++n) {
            for (uint32_t field : {7u, 8u, static_cast<uint32_t>(n)}) Put(data, field, 4);
            for (uint32_t field : {10u, 20u, 30u, 40u}) Put(data, field, 2);
        }
    };
    for (int32_t bad : {20, -1, 65536}) {
        Bytes data;
        Put(data, 1, 2);  // mode count
        Put(data, 2, 4);  // current mode
        Put(data, 2, 4);  // mode 2 with three groups
        Put(data, 3, 2);
        Put(data, 5, 4);
        PutText(data, "M");
        Put(data, 0, 2);
        group(data, 1, "A", 1);
        group(data, bad, "Bad", 2);
        group(data, 5, "B", 2);
        for (int key : {4, 9}) {
            Put(data, static_cast<uint32_t>(key), 4);
            Put(data, 0, 2);
            PutText(data, "xyz");
        }
        Bytes file = MakeBank(data);
        file.resize(FlashSize, 0xFF);

        // The same content made through the API.
        DataStorageReset();
        int16_t index;
        DataStorageSetCurrentMode(2);
        DataStorageSetModeName(2, TextString::FromCString("M"), 0);
        DataStorageSetCurrentGroup(2, 5);
        for (auto [g, name, panes] : {std::tuple{1, "A", 1}, std::tuple{5, "B", 2}}) {
            DataStorageSetGroupName(2, g, TextString::FromCString(name), 4);
            DataStorageSetFocusedPane(2, g, 0);
            for (int n = 0; n < panes; ++n)
                DataStorageAddPane(2, g, ViewKey{7, 8, n}, Point(10, 20), Point(30, 40), 0, index);
        }
        for (int key : {4, 9}) Write(key, 0, {'x', 'y', 'z'});
        std::string expected = StoreContents();

        WriteFile(file);
        DataStorageReset();
        DataStorageLoad();
        EXPECT_EQ(StoreContents(), expected) << "group index " << bad;
    }
}

namespace {

// How the flash fails at one write or sync of a save: a kill stops everything there, a torn write
// passes half its bytes and then stops, an error fails that one call and the program goes on.
enum class FlashFault { None, Kill, Torn, Error };

struct FaultPlan {
    FlashFault fault = FlashFault::None;
    int at = -1;  // the write or sync of the save it hits, from 0
    int calls = 0;
    bool dead = false;
    std::vector<int> lengths;  // of every write the seam saw, -1 for a sync
};
FaultPlan plan;

int FaultSeam(int offset, int length)
{
    plan.lengths.push_back(offset < 0 ? -1 : length);
    int call = plan.calls++;
    if (plan.dead) return -1;
    if (call != plan.at) return length;
    switch (plan.fault) {
    case FlashFault::None:
        break;
    case FlashFault::Kill:
        plan.dead = true;
        return -1;
    case FlashFault::Torn:
        plan.dead = true;
        return length / 2;
    case FlashFault::Error:
        return -1;
    }
    return length;
}

void Arm(FlashFault fault, int at)
{
    plan = FaultPlan();
    plan.fault = fault;
    plan.at = at;
}

// Settings version v: a layout and records big enough that a torn bank write cuts into them.
void PutSettings(int version)
{
    DataStorageReset();
    DataStorageSetModeName(1, TextString::FromInt(version, false), 0);
    for (int key = 10; key < 13; ++key) Write(key, 0, Bytes(4000, static_cast<uint8_t>(version)));
    Write(1, 0, {static_cast<uint8_t>(version)});
}

}  // namespace

// The pairs of a fault in the first save and one in the second, sliced into shards.
constexpr int InterruptionShards = 14;

class DataStorageInterruptionTest : public DataStorageTest, public testing::WithParamInterface<int> {};

TEST_P(DataStorageInterruptionTest, EveryInterruptionOfTwoSavesInARowLoadsTheOldOrTheNewSettings)
{
    // Every case empties the store, and with it the heap, several times.
    const ArenaHeld held;
    FlashImage::SetFaultSeam(FaultSeam);
    std::string versions[3];
    for (int v = 0; v < 3; ++v) {
        PutSettings(v);
        versions[v] = StoreContents();
    }
    DataStorageReset();
    const std::string none = StoreContents();
    // The version a file loads as: -1 for none, -2 for what is no version whole.
    auto loads = [&](const Bytes& file) {
        WriteFile(file);
        DataStorageReset();
        DataStorageLoad();
        std::string contents = StoreContents();
        for (int v = 0; v < 3; ++v)
            if (contents == versions[v]) return v;
        return contents == none ? -1 : -2;
    };
    // The program starts: the flash as it is, the store loaded from it.
    auto start = [] {
        Arm(FlashFault::None, -1);
        FlashImage::Close();
        DataStorageReset();
        DataStorageLoad();
    };

    PutSettings(0);
    Arm(FlashFault::None, -1);
    ASSERT_EQ(DataStorageSave(), DataStorageDone);
    const Bytes saved = File();
    const std::vector<int> calls = plan.lengths;
    ASSERT_EQ(calls.size(), 12u) << "four erases, a write and a sync for each bank";

    struct Case {
        FlashFault fault;
        int at;
    };
    std::vector<Case> faults = {{FlashFault::None, -1}};
    for (int at = 0; at < static_cast<int>(calls.size()); ++at) {
        faults.push_back({FlashFault::Kill, at});
        faults.push_back({FlashFault::Error, at});
        if (calls[static_cast<std::size_t>(at)] > 0) faults.push_back({FlashFault::Torn, at});
    }
    auto describe = [&](const Case& c) {
        static const char* const names[] = {"none", "kill", "torn", "error"};
        std::string text = names[static_cast<int>(c.fault)];
        if (c.at < 0) return text;
        return text + " at " + std::to_string(c.at) + (calls[static_cast<std::size_t>(c.at)] < 0 ? " (sync)" : "");
    };

    ASSERT_EQ(faults.size(), 35u) << "a kill and an error at every call, a tear at every write";

    const int pairs = static_cast<int>(faults.size() * faults.size());
    const CaseShard shard = ShardOf(pairs, GetParam(), InterruptionShards);
    std::vector<std::string> wrong;
    int nothing = 0;
    // Every failed save tells the user; thousands of those lines are not this test's subject.
    testing::internal::CaptureStderr();
    for (int pair = shard.begin; pair < shard.end; ++pair) {
        const Case& first = faults[static_cast<std::size_t>(pair) / faults.size()];
        const Case& second = faults[static_cast<std::size_t>(pair) % faults.size()];
        WriteFile(saved);
        start();
        PutSettings(1);
        Arm(first.fault, first.at);
        int result = DataStorageSave();
        bool ok = (result == DataStorageDone) == (first.fault == FlashFault::None);
        if (first.fault == FlashFault::Kill || first.fault == FlashFault::Torn) start();
        const Bytes afterFirst = File();
        PutSettings(2);
        Arm(second.fault, second.at);
        result = DataStorageSave();
        ok = ok && (result == DataStorageDone) == (second.fault == FlashFault::None);
        const Bytes afterSecond = File();

        int old = loads(afterFirst);
        int now = loads(afterSecond);
        ok = ok && (old == 1 || (old == 0 && first.fault != FlashFault::None));
        ok = ok && (now == 2 || (now == old && second.fault != FlashFault::None));
        nothing += !ok && (old == -1 || now == -1);
        if (!ok)
            wrong.push_back(describe(first) + ", then " + describe(second) + ": loads " + std::to_string(old) +
                            ", then " + std::to_string(now));
    }
    testing::internal::GetCapturedStderr();
    std::string shown;
    for (std::size_t i = 0; i < wrong.size() && i < 8; ++i) shown += "\n  " + wrong[i];
    EXPECT_TRUE(wrong.empty()) << wrong.size() << " of " << shard.end - shard.begin << " cases, " << nothing
                               << " of them loading nothing:" << shown;
}

INSTANTIATE_TEST_SUITE_P(Shards, DataStorageInterruptionTest, testing::Range(0, InterruptionShards));

namespace {

// The fields of a small layout (mode 3 with group 0 of one pane) that a damaged bank changes.
struct LayoutFields {
    const char* damage;
    int32_t modeCount = 1;
    int32_t mode = 3;
    int32_t modeNameLength = -1;  // -1: the name's own length
    int32_t groupCount = 1;
    int32_t groupNameLength = -1;
    int32_t paneCount = 1;
    // From 0: the mode's name grows so that the bank ends this many bytes after it.
    int cut = -1;
};

void PutName(Bytes& out, const std::string& name, int32_t length)
{
    Put(out, static_cast<uint32_t>(length < 0 ? static_cast<int32_t>(name.size()) : length), 2);
    out.insert(out.end(), name.begin(), name.end());
}

// The bank's data: the layout, then the record entries.
Bytes LayoutThenRecords(const LayoutFields& fields, const Bytes& records)
{
    Bytes data;
    Put(data, static_cast<uint32_t>(fields.modeCount), 2);
    Put(data, 3, 4);  // current mode
    Put(data, static_cast<uint32_t>(fields.mode), 4);
    Put(data, static_cast<uint32_t>(fields.groupCount), 2);
    Put(data, 0, 4);  // current group
    const std::size_t nameAt = data.size() + 2;
    std::string name = "Sonar";
    if (fields.cut >= 0) name.assign(FlashBankSize - 4 - nameAt - static_cast<std::size_t>(fields.cut), 'S');
    PutName(data, name, fields.modeNameLength);
    Put(data, 10, 2);  // tag
    Put(data, 0, 4);   // group 0, focused pane 0
    Put(data, 0, 2);
    PutName(data, "Full", fields.groupNameLength);
    Put(data, 10, 2);
    Put(data, static_cast<uint32_t>(fields.paneCount), 2);
    for (uint32_t value : {0u, 8u, 1001u}) Put(data, value, 4);
    for (uint32_t value : {0u, 0u, 320u, 320u}) Put(data, value, 2);
    if (fields.cut >= 0) {
        data.resize(nameAt + name.size() + static_cast<std::size_t>(fields.cut));
        return data;
    }
    data.insert(data.end(), records.begin(), records.end());
    return data;
}

Bytes RecordEntry(int key, int sub, const Bytes& value)
{
    Bytes entry;
    Put(entry, static_cast<uint32_t>(key), 4);
    Put(entry, static_cast<uint32_t>(sub), 2);
    Put(entry, static_cast<uint32_t>(value.size()), 2);
    entry.insert(entry.end(), value.begin(), value.end());
    return entry;
}

Bytes Join(std::initializer_list<Bytes> parts)
{
    Bytes all;
    for (const Bytes& part : parts) all.insert(all.end(), part.begin(), part.end());
    return all;
}

}  // namespace

TEST_F(DataStorageTest, ABankWhoseLayoutDoesNotReadWholeIsDamagedAndTheOtherBankLoadsWhole)
{
    // Marker records no owner reads; bank 0's differ from bank 1's, so the records loaded tell
    // which bank they came from.
    const Bytes intactRecords = Join({RecordEntry(3, 0, {'M', 'a', 'r', 'k'}), RecordEntry(150, 2, {1, 5, 0}),
                                      RecordEntry(199, 0, {0xB1})});
    const Bytes damagedRecords = Join({RecordEntry(3, 0, {'B', '0'}), RecordEntry(151, 0, {0xB0})});
    const Bytes intact = MakeBank(LayoutThenRecords({"none"}, intactRecords));
    WriteFile(Join({intact, intact}));
    DataStorageReset();
    DataStorageLoad();
    const std::string bankOne = StoreContents();
    ASSERT_NE(bankOne.find("record 199.0"), std::string::npos) << bankOne;
    DataStorageReset();
    const std::string empty = StoreContents();

    // Tail offsets after the mode's name: its tag (2), the group's index, focused pane, name
    // length and "Full" (12), tag and pane count (4), then the pane (20).
    const LayoutFields damaged[] = {
        {.damage = "more modes than the store holds", .modeCount = 16},
        {.damage = "a negative mode count", .modeCount = -1},
        {.damage = "mode index 15", .mode = 15},
        {.damage = "mode index -1", .mode = -1},
        {.damage = "a mode name past the bank's end", .modeNameLength = 0x7FFF},
        {.damage = "more groups than a mode holds", .groupCount = 21},
        {.damage = "a group name past the bank's end", .groupNameLength = 0x7FFF},
        {.damage = "more panes than a group holds", .paneCount = 31},
        {.damage = "the bank ends in the group's index", .cut = 4},
        {.damage = "the bank ends in the pane", .cut = 28},
    };
    for (const LayoutFields& fields : damaged) {
        const Bytes bank = MakeBank(LayoutThenRecords(fields, damagedRecords));
        WriteFile(Join({bank, intact}));
        DataStorageReset();
        DataStorageLoad();
        EXPECT_EQ(StoreContents(), bankOne) << fields.damage;

        // With bank 1 failing its checksum too, nothing is read: no record from where the
        // layout read stopped.
        Bytes broken = intact;
        broken[100] ^= 1;
        WriteFile(Join({bank, broken}));
        DataStorageReset();
        DataStorageLoad();
        EXPECT_EQ(StoreContents(), empty) << fields.damage;
    }

    // The save writes the bank the loader would not take first: a write torn in the first bank
    // it writes leaves bank 1 as it was.
    WriteFile(Join({MakeBank(LayoutThenRecords(damaged[2], damagedRecords)), intact}));
    DataStorageReset();
    DataStorageLoad();
    FlashImage::SetFaultSeam(FaultSeam);
    Arm(FlashFault::Torn, 4);
    DataStorageSave();
    Arm(FlashFault::None, -1);
    FlashImage::Close();
    DataStorageReset();
    DataStorageLoad();
    EXPECT_EQ(StoreContents(), bankOne);
}

namespace {

// A seam that passes nothing of any write: every save fails at its first erase.
int FailEveryWrite(int, int length) { return length > 0 ? 0 : -1; }

}  // namespace

// What the user is told of a settings file the store cannot use, as the load and the saves after
// it meet it: the file's name and the system's reason, on standard error. No save writes the
// defaults of a store that was never loaded over what is there.
TEST_F(DataStorageTest, AFileThatCannotBeOpenedOrReadIsToldAtTheLoadAndAtEachSaveAndNeverWritten)
{
    struct Case {
        const char* name;
        const char* step;  // of the load that failed
        int error;
    };
    const Case cases[] = {
        {"a directory in its place", "cannot open", EISDIR},
        {"a regular file as its folder", "cannot open", ENOTDIR},
        {"a read the system refuses", "cannot read", EIO},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string path = path_;
        Bytes before;
        if (c.error == EISDIR) {
            ASSERT_EQ(mkdir(path_.c_str(), 0700), 0);
        } else if (c.error == ENOTDIR) {
            const std::string folder = directory_ + "/folder";
            std::FILE* file = std::fopen(folder.c_str(), "wb");
            ASSERT_NE(file, nullptr);
            std::fclose(file);
            path = folder + "/t7emu.dat";
        } else {
            PutSettings(4);
            ASSERT_EQ(DataStorageSave(), DataStorageDone);
            before = File();
            FlashImage::Close();
            FlashImage::SetReadFault(c.error);
        }
        FlashImage::SetPath(path.c_str());
        const std::string reason = path + ": " + std::strerror(c.error);

        testing::internal::CaptureStderr();
        DataStorageLoad();
        const std::string atLoad = testing::internal::GetCapturedStderr();
        EXPECT_EQ(atLoad, "t7emu: settings will not be saved: " + std::string(c.step) + " " + reason + "\n");
        int16_t records = -1;
        DataStorageGetRecordCount(records);
        EXPECT_EQ(records, 0);

        FlashImage::SetReadFault(0);
        Write(3, 0, {1, 2, 3});
        for (int save = 0; save < 2; ++save) {
            testing::internal::CaptureStderr();
            EXPECT_EQ(DataStorageSave(), DataStorageNotFound);
            const std::string atSave = testing::internal::GetCapturedStderr();
            EXPECT_EQ(atSave, "t7emu: the settings were not saved to " + path + ": it could not be read at the start (" +
                                  std::strerror(c.error) + ")\n");
            EXPECT_TRUE(DataStorageLastSaveFailed());
        }
        if (c.error == EISDIR) {
            struct stat info{};
            EXPECT_TRUE(stat(path_.c_str(), &info) == 0 && S_ISDIR(info.st_mode));
            EXPECT_EQ(rmdir(path_.c_str()), 0) << "the directory is no longer empty";
        } else if (c.error == ENOTDIR) {
            EXPECT_EQ(unlink((directory_ + "/folder").c_str()), 0);
        } else {
            EXPECT_EQ(File(), before) << "the unread file was written";
            EXPECT_EQ(unlink(path_.c_str()), 0);
        }
        FlashImage::SetPath(path_.c_str());
        FlashImage::Close();
        DataStorageReset();
    }
}

namespace {

struct NodeCase {
    const char* name;
    bool (*make)(const std::string& path);
    bool linked;  // t7emu.dat is a relative link to the node, else the node itself
};

void PrintTo(const NodeCase& c, std::ostream* out) { *out << c.name; }

// The case's name in the test's name: "a link to a socket" as ALinkToASocket.
std::string CaseName(const testing::TestParamInfo<NodeCase>& info)
{
    std::string name;
    bool start = true;
    for (const char* at = info.param.name; *at != 0; ++at) {
        if (*at == ' ') {
            start = true;
            continue;
        }
        name += start ? static_cast<char>(std::toupper(static_cast<unsigned char>(*at))) : *at;
        start = false;
    }
    return name;
}

}  // namespace

class DataStorageNodeTest : public DataStorageTest, public testing::WithParamInterface<NodeCase> {
protected:
    void TearDown() override
    {
        unlink((directory_ + "/node").c_str());
        DataStorageTest::TearDown();
    }
};

// A named pipe, a socket or a device in the settings file's place, or where its link leads, is
// never opened: nothing is read from it or written into it (a device would take the erased flash,
// and a disk its first 32 KB). The load says so with the file's name and the reason, the store
// runs on empty, and every save says it did not write the settings; the node stays as it was.
TEST_P(DataStorageNodeTest, ANodeThatIsNoRegularFileIsToldAtTheLoadAndNeverOpened)
{
    const NodeCase& c = GetParam();
    const std::string node = c.linked ? directory_ + "/node" : path_;
    if (!c.make(node)) GTEST_SKIP() << "this process may not make it: " << std::strerror(errno);
    if (c.linked) {
        ASSERT_EQ(symlink("node", path_.c_str()), 0);
    }
    const unsigned type = NodeType(node);
    NamedPipeReader reader(node);
    ASSERT_EQ(reader.Reading(), type == S_IFIFO);
    NodeOpenWatch watch(node);
    ASSERT_TRUE(watch.Watching());
    const std::string reason = std::strerror(ENOTSUP);

    EXPECT_FALSE(FlashImage::Open()) << "the start's open";
    EXPECT_EQ(FlashImage::Error(), ENOTSUP) << std::strerror(FlashImage::Error());
    testing::internal::CaptureStderr();
    DataStorageLoad();
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "t7emu: settings will not be saved: cannot open " + path_ + ": " + reason + "\n");
    int16_t records = -1;
    DataStorageGetRecordCount(records);
    EXPECT_EQ(records, 0);
    EXPECT_EQ(Write(3, 0, {1, 2, 3}), DataStorageDone) << "the store does not run on";
    testing::internal::CaptureStderr();
    EXPECT_EQ(DataStorageSave(), DataStorageNotFound);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "t7emu: the settings were not saved to " + path_ +
                                                          ": it could not be read at the start (" + reason + ")\n");
    EXPECT_TRUE(DataStorageLastSaveFailed());

    EXPECT_EQ(watch.Opens(), 0) << "the node was opened";
    EXPECT_EQ(reader.Bytes(), 0) << "bytes were written into the pipe";
    EXPECT_EQ(NodeType(node), type) << "the node was replaced";
    EXPECT_EQ(NodeType(path_), c.linked ? S_IFLNK : type) << "the link was replaced";
    EXPECT_FALSE(FlashImage::IsOpen());
}

INSTANTIATE_TEST_SUITE_P(Nodes, DataStorageNodeTest,
                         testing::Values(NodeCase{"a named pipe", MakeNamedPipe, false},
                                         NodeCase{"a link to a named pipe", MakeNamedPipe, true},
                                         NodeCase{"a socket", MakeSocket, false},
                                         NodeCase{"a link to a socket", MakeSocket, true},
                                         NodeCase{"a character device", MakeCharacterDevice, false},
                                         NodeCase{"a link to a character device", MakeCharacterDevice, true}),
                         CaseName);

// Every failed save says so with the file's name and the reason, and counts as failed until a save
// writes the settings whole.
TEST_F(DataStorageTest, AFailedSaveIsToldWithTheFileAndTheReasonAndCountsUntilOneSucceeds)
{
    DataStorageLoad();
    Write(3, 0, {1, 2, 3});
    FlashImage::SetFaultSeam(FailEveryWrite);
    testing::internal::CaptureStderr();
    EXPECT_EQ(DataStorageSave(), DataStorageNotFound);
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "t7emu: the settings were not saved to " + path_ + ": " + std::strerror(EIO) + "\n");
    EXPECT_TRUE(DataStorageLastSaveFailed());

    FlashImage::SetFaultSeam(nullptr);
    testing::internal::CaptureStderr();
    EXPECT_EQ(DataStorageSave(), DataStorageDone);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    EXPECT_FALSE(DataStorageLastSaveFailed());
}

// The file is locked while the store has it open, and a file another program has locked is
// neither read nor written: its bytes stay as they were.
TEST_F(DataStorageTest, TheOpenFileIsLockedAndAFileLockedElsewhereIsLeftAsItIs)
{
    PutSettings(5);
    ASSERT_EQ(DataStorageSave(), DataStorageDone);
    int other = open(path_.c_str(), O_RDWR | O_CLOEXEC);
    ASSERT_GE(other, 0);
    EXPECT_NE(flock(other, LOCK_EX | LOCK_NB), 0) << "the store's open file is not locked";
    EXPECT_EQ(errno, EWOULDBLOCK);

    FlashImage::Close();
    ASSERT_EQ(flock(other, LOCK_EX | LOCK_NB), 0);
    const Bytes before = File();
    EXPECT_FALSE(FlashImage::Open());
    EXPECT_TRUE(FlashImage::InUse());
    testing::internal::CaptureStderr();
    DataStorageLoad();
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "t7emu: settings will not be saved: cannot open " + path_ + ": another t7emu holds it\n");
    Write(3, 0, {1, 2, 3});
    testing::internal::CaptureStderr();
    EXPECT_EQ(DataStorageSave(), DataStorageNotFound);
    testing::internal::GetCapturedStderr();
    EXPECT_EQ(File(), before);

    close(other);
    EXPECT_TRUE(FlashImage::Open());
    EXPECT_FALSE(FlashImage::InUse());
}

// A settings file the system lets the store only read (its rights, as for root without the right
// to override them): the user's settings load, the start says they will not be saved, and every
// save says it did not write them and counts as failed, the file left as it was.
TEST_F(DataStorageTest, AFileThatCanOnlyBeReadLoadsTheUsersSettingsAndNoSaveWritesIt)
{
    PutSettings(6);
    ASSERT_EQ(DataStorageSave(), DataStorageDone);
    const std::string users = StoreContents();
    const Bytes before = File();
    FlashImage::Close();
    DataStorageReset();
    ASSERT_EQ(chmod(path_.c_str(), 0400), 0);
    const WithoutRightsOverride rights;
    const std::string reason = std::strerror(EACCES);

    testing::internal::CaptureStderr();
    DataStorageLoad();
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "t7emu: settings will not be saved: cannot write " + path_ + ": " + reason + "\n");
    EXPECT_EQ(StoreContents(), users);
    EXPECT_TRUE(FlashImage::ReadOnly());

    Write(3, 0, {1, 2, 3});
    for (int save = 0; save < 2; ++save) {
        testing::internal::CaptureStderr();
        EXPECT_EQ(DataStorageSave(), DataStorageNotFound);
        EXPECT_EQ(testing::internal::GetCapturedStderr(), "t7emu: the settings were not saved to " + path_ +
                                                              ": it could only be opened for reading at the start (" +
                                                              reason + ")\n");
        EXPECT_TRUE(DataStorageLastSaveFailed());
    }
    EXPECT_EQ(File(), before);
}

// What cannot be opened for writing and is no file to read is told as before: a folder whose
// rights refuse to make the file in it, and a folder in the file's place.
TEST_F(DataStorageTest, AFileThatCanNeitherBeWrittenNorReadIsNotLoaded)
{
    const std::string locked = directory_ + "/folder";
    ASSERT_EQ(mkdir(locked.c_str(), 0500), 0);
    ASSERT_EQ(mkdir(path_.c_str(), 0700), 0);
    const WithoutRightsOverride rights;
    struct Case {
        std::string path;
        int error;
    };
    for (const Case& c : {Case{locked + "/t7emu.dat", EACCES}, Case{path_, EISDIR}}) {
        SCOPED_TRACE(c.path);
        FlashImage::Close();
        FlashImage::SetPath(c.path.c_str());
        testing::internal::CaptureStderr();
        DataStorageLoad();
        EXPECT_EQ(testing::internal::GetCapturedStderr(), "t7emu: settings will not be saved: cannot open " + c.path +
                                                              ": " + std::strerror(c.error) + "\n");
        EXPECT_FALSE(FlashImage::IsOpen());
    }
    EXPECT_EQ(rmdir(locked.c_str()), 0) << "a file was made in the folder";
}

// A file that cannot be filled at its making, as on a full disk, where the fill fails after two
// sectors: the open fails with the system's reason, and no part of an erased flash is left, so
// the load, which opens again after the start's open, tells the same reason. A file found empty
// stays empty; through a link, the link stays and the file it names is as it was, or not there.
TEST_F(DataStorageTest, AFileThatCannotBeFilledIsToldAtTheLoadAndLeavesNoPartOfItBehind)
{
    const std::string named = directory_ + "/settings.dat";
    struct Case {
        const char* name;
        bool existing;  // an empty file at the start
        bool linked;    // t7emu.dat is a relative link to it
    };
    const Case cases[] = {
        {"no file", false, false},
        {"an empty file", true, false},
        {"a link to no file", false, true},
        {"a link to an empty file", true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FlashImage::Close();
        const std::string file = c.linked ? named : path_;
        if (c.existing) {
            std::FILE* empty = std::fopen(file.c_str(), "wb");
            ASSERT_NE(empty, nullptr);
            std::fclose(empty);
        }
        if (c.linked) {
            ASSERT_EQ(symlink("settings.dat", path_.c_str()), 0);
        }
        {
            const FileSizeLimit full(2 * FlashSectorSize);
            EXPECT_FALSE(FlashImage::Open()) << "the start's open";
            EXPECT_EQ(FlashImage::Error(), EFBIG);
            testing::internal::CaptureStderr();
            DataStorageLoad();
            EXPECT_EQ(testing::internal::GetCapturedStderr(), "t7emu: settings will not be saved: cannot open " +
                                                                  path_ + ": " + std::strerror(EFBIG) + "\n");
        }
        struct stat info{};
        if (c.existing) {
            ASSERT_EQ(stat(file.c_str(), &info), 0);
            EXPECT_EQ(info.st_size, 0);
        } else {
            EXPECT_NE(stat(file.c_str(), &info), 0) << "a file of " << info.st_size << " bytes was left";
        }
        EXPECT_EQ(lstat(path_.c_str(), &info) == 0 && S_ISLNK(info.st_mode), c.linked) << "the link is not as it was";
        testing::internal::CaptureStderr();
        EXPECT_EQ(DataStorageSave(), DataStorageNotFound);
        testing::internal::GetCapturedStderr();
        unlink(path_.c_str());
        unlink(named.c_str());
    }
    FlashImage::Close();
    DataStorageLoad();
    EXPECT_EQ(File(), Bytes(FlashSize, 0xFF)) << "with room again, the next start makes the erased flash";
}

// A settings file in another place, through a relative link in the file's place: the start opens
// or makes the file the link names, the saves go there and load back, and the link stays a link.
TEST_F(DataStorageTest, TheSettingsAreKeptThroughALinkInTheFilesPlace)
{
    const std::string named = directory_ + "/settings.dat";
    for (const bool existing : {true, false}) {
        SCOPED_TRACE(existing ? "a link to a settings file" : "a link to no file");
        FlashImage::Close();
        DataStorageReset();
        if (existing) {
            DataStorageLoad();
            PutSettings(7);
            ASSERT_EQ(DataStorageSave(), DataStorageDone);
            FlashImage::Close();
            ASSERT_EQ(rename(path_.c_str(), named.c_str()), 0);
        }
        const std::string before = StoreContents();
        ASSERT_EQ(symlink("settings.dat", path_.c_str()), 0);

        DataStorageReset();
        testing::internal::CaptureStderr();
        DataStorageLoad();
        EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
        EXPECT_EQ(StoreContents(), before);
        PutSettings(8);
        const std::string saved = StoreContents();
        SaveAndReload();
        EXPECT_EQ(StoreContents(), saved);
        struct stat info{};
        EXPECT_TRUE(lstat(path_.c_str(), &info) == 0 && S_ISLNK(info.st_mode)) << "the link was replaced";
        ASSERT_EQ(stat(named.c_str(), &info), 0);
        EXPECT_EQ(info.st_size, FlashSize);
        unlink(path_.c_str());
        unlink(named.c_str());
    }
}
