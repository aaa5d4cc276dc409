// Writes the seed corpora of the bank loader's and the sound sequence reader's fuzz targets from
// the real writers: banks that RecordStore builds from layouts and records made through its API
// (without the checksum and the erased bytes after the data), and the built-in alert sounds in
// the stream form, with one envelope sound. Not a test; run it again on purpose only:
// FuzzCorpusTool <bank corpus directory> <sound corpus directory>.
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "runtime/RecordStream.h"
#include "services/AudioServer.h"
#include "services/RecordStore.h"

namespace {

// Returns true only when every byte is written and the close succeeds; once the file is open, the
// close is always attempted.
bool WriteFile(const std::string& path, const uint8_t* bytes, size_t size)
{
    FILE* f = std::fopen(path.c_str(), "wb");
    if (f == nullptr) return false;
    const bool ok = std::fwrite(bytes, 1, size, f) == size;
    return std::fclose(f) == 0 && ok;
}

bool WriteBank(const std::string& path, const RecordStore& store)
{
    // Static, so one bank-sized buffer is reused by every call.
    static uint8_t image[FlashBankSize];
    if (!store.BuildBankImage(image)) return false;
    // Trailing 0xFF bytes are cut, but never past BankDataOffset, and only the bytes from that
    // offset on are written; a bank with no data after the offset gives an empty file.
    size_t used = FlashBankSize;
    while (used > BankDataOffset && image[used - 1] == 0xFF) --used;
    return WriteFile(path, image + BankDataOffset, used - BankDataOffset);
}

void Record(RecordStore& store, int key, int sub, std::vector<uint8_t> bytes)
{
    // An empty vector passes a length of 0 with whatever data() returns.
    store.WriteValue(key, sub, bytes.data(), static_cast<int>(bytes.size()));
}

bool WriteBanks(const std::string& directory)
{
    // Once a write fails, && skips the remaining banks; the store keeps growing, so each bank
    // holds everything added before it.
    bool ok = true;
    RecordStore store;
    ok = ok && WriteBank(directory + "/empty.bin", store);

    int16_t index = 0;
    store.SetCurrentMode(1);
    store.SetModeName(1, TextString::FromCString("Fishing"), 3);
    store.SetCurrentGroup(1, 2);
    // Group g gets g + 1 panes, pane p at (0, 160·p), so the three groups hold 1, 2 and 3 panes.
    for (int group = 0; group < 3; ++group) {
        store.SetGroupName(1, group, TextString::FromCString(group == 1 ? "|1|\xC3\xEB|0|2" : "Chart"),
                           static_cast<int16_t>(group));
        for (int pane = 0; pane <= group; ++pane)
            store.AddPane(1, group, ViewKey{pane, 8, group}, Point(0, 160 * pane), Point(320, 160), 0, index);
    }
    // A second mode with only a name, and group 19 with an empty name.
    store.SetModeName(4, TextString::FromCString("Nav"), -1);
    store.SetGroupName(4, 19, TextString(), 0);
    ok = ok && WriteBank(directory + "/layout.bin", store);

    Record(store, 0, 0, {1, 0, 0, 0});
    Record(store, 25, 2, {0x10, 0x27});
    Record(store, 85, 0, {0});
    Record(store, 86, 0, {0x40, 0x1F, 0, 0});
    Record(store, 199, 14, std::vector<uint8_t>(40, 0x5A));
    ok = ok && WriteBank(directory + "/layout-and-records.bin", store);

    // Deletes the layout so the last bank holds records only; the record for key 120 has no bytes.
    store.DeleteAllModes();
    store.SetCurrentMode(-1);
    Record(store, 85, 0, {1});
    Record(store, 120, 0, {});
    ok = ok && WriteBank(directory + "/records-and-demo-flag.bin", store);
    return ok;
}

// Little-endian 16 bits: 0x1234 gives 0x34, then 0x12.
void PutShort(std::vector<uint8_t>& out, int value)
{
    out.push_back(static_cast<uint8_t>(value & 0xFF));
    out.push_back(static_cast<uint8_t>((value >> 8) & 0xFF));
}

// The stream form of a table: each element's type and fields, then type 5.
std::vector<uint8_t> StreamOf(const SoundTableRow* rows)
{
    std::vector<uint8_t> out;
    // A tone writes fields 0 and 2, a loop end field 3 and a glide fields 0 to 2; any other type
    // writes its type alone. The end type is written once after the loop.
    for (const SoundTableRow* row = rows; row->type != SoundEnd; ++row) {
        const int16_t* v = row->values;
        PutShort(out, row->type);
        switch (row->type) {
        case SoundTone: PutShort(out, v[0]), PutShort(out, v[2]); break;
        case SoundLoopEnd: PutShort(out, v[3]); break;
        case SoundGlide: PutShort(out, v[0]), PutShort(out, v[1]), PutShort(out, v[2]); break;
        default: break;
        }
    }
    PutShort(out, SoundEnd);
    return out;
}

bool WriteSounds(const std::string& directory)
{
    bool ok = true;
    // Files are named after alert and style, such as "alert3-style1.bin".
    for (int alert : {0, 1, 3, 7}) {
        for (int style = 0; style < AlarmStyleCount; ++style) {
            const std::vector<uint8_t> bytes = StreamOf(AlertSoundTable(alert, style));
            const std::string name = "alert" + std::to_string(alert) + "-style" + std::to_string(style) + ".bin";
            ok = ok && WriteFile(directory + "/" + name, bytes.data(), bytes.size());
        }
    }
    std::vector<uint8_t> envelope;
    // An envelope element with five fields, followed by alert 2 style 0, including its end type.
    PutShort(envelope, SoundEnvelope);
    for (int field : {10, 1024, 40, 700, 80}) PutShort(envelope, field);
    const std::vector<uint8_t> tail = StreamOf(AlertSoundTable(2, 0));
    envelope.insert(envelope.end(), tail.begin(), tail.end());
    ok = ok && WriteFile(directory + "/envelope.bin", envelope.data(), envelope.size());
    return ok;
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s <bank corpus directory> <sound corpus directory>\n", argv[0]);
        return 2;
    }
    // Exit code 2 for wrong arguments, 1 when any write fails; a bank failure skips the sounds
    // entirely.
    if (!WriteBanks(argv[1]) || !WriteSounds(argv[2])) {
        std::fprintf(stderr, "could not write the corpora\n");
        return 1;
    }
    return 0;
}
