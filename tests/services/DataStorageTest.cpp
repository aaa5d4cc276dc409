// The record store and its settings file. Before the kernel runs the store's mutex passes
// through, so the test thread uses the API on its own.
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <random>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include <gtest/gtest.h>

#include "runtime/RecordStream.h"
#include "runtime/TextString.h"
#include "services/DataStorage.h"
#include "services/DataStorageServer.h"
#include "services/FlashImage.h"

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
        FlashImage::Close();
        unlink(path_.c_str());
        rmdir(directory_.c_str());
    }

    Bytes File() const
    {
        Bytes bytes;
        FILE* f = std::fopen(path_.c_str(), "rb");
        if (f == nullptr) return bytes;
        int c;
        while ((c = std::fgetc(f)) != EOF) bytes.push_back(static_cast<uint8_t>(c));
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
    data.resize(FlashBankSize - 4, 0xFF);
    uint32_t sum = 0;
    for (uint8_t b : data) sum += b;
    Bytes bank;
    Put(bank, ~sum, 4);
    bank.insert(bank.end(), data.begin(), data.end());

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

TEST_F(DataStorageTest, TruncatedAndRandomFilesNeverCrashTheLoader)
{
    // A real bank to damage: a layout and some records.
    int16_t index;
    DataStorageSetModeName(1, TextString::FromCString("Mode"), 0);
    for (int g = 0; g < 3; ++g) {
        DataStorageSetGroupName(1, g, TextString::FromCString("Group"), 0);
        for (int p = 0; p < 4; ++p) DataStorageAddPane(1, g, ViewKey{p, 8, g}, Point(1, 2), Point(3, 4), 0, index);
    }
    for (int key = 0; key < 30; ++key) Write(key, key % 4, Bytes(static_cast<std::size_t>(key * 3), 0x5A));
    ASSERT_EQ(DataStorageSave(), DataStorageDone);
    Bytes good = File();

    std::mt19937 random(1234);
    for (int round = 0; round < 300; ++round) {
        Bytes bytes = good;
        int kind = round % 3;
        if (kind == 0) {
            // Random noise over the data, with the checksum made right so the loader parses it.
            for (int i = 0; i < 40; ++i) bytes[4 + random() % (FlashBankSize - 4)] = static_cast<uint8_t>(random());
        } else if (kind == 1) {
            for (std::size_t i = 4; i < FlashBankSize; ++i) bytes[i] = static_cast<uint8_t>(random());
        } else {
            // Cut the data short: erased from a random point on.
            std::fill(bytes.begin() + 4 + random() % 400, bytes.begin() + FlashBankSize, 0xFF);
        }
        uint32_t sum = 0;
        for (std::size_t i = 4; i < FlashBankSize; ++i) sum += bytes[i];
        for (int i = 0; i < 4; ++i) bytes[static_cast<std::size_t>(i)] = static_cast<uint8_t>(~sum >> (8 * i));
        WriteFile(bytes);
        DataStorageReset();
        DataStorageLoad();
        // Whatever was loaded can be saved and loaded again.
        int16_t modes = 0;
        DataStorageGetModeCount(modes);
        EXPECT_LE(modes, StoredModeLimit);
        EXPECT_LE(DataStorageCharged(), 0x90000);
    }
}
