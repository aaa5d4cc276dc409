// The settings file's bank loader as a fuzz target. An input is the data of a bank (the layout
// section and the record entries): the bank holds its first 16,380 bytes, then erased bytes, behind
// the checksum that makes the loader take it. Checked (a failed check aborts):
// - the loaded store stays inside its memory budget;
// - when what the loader made of the bank fits a bank again, that bank loads into a store that
//   writes the very same bank: loading neither invents nor drops anything of what it keeps;
// - clearing a store gives every charge back, and the stores leave no block behind.
// Built into the ctest driver (BankImageFuzzDriver) and, in the fuzz build, into a libFuzzer
// program (BankImageFuzzer).
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "runtime/ArenaHeap.h"
#include "runtime/ByteSum.h"
#include "services/RecordStore.h"

namespace {

void Check(bool ok, const char* what)
{
    if (ok) return;
    std::fprintf(stderr, "bank image fuzz: %s\n", what);
    std::abort();
}

uint8_t bank[FlashBankSize];
uint8_t written[FlashBankSize];
uint8_t rewritten[FlashBankSize];

// Loads image into an empty store and writes the store as a bank; false when it does not fit.
bool LoadAndWrite(const uint8_t (&image)[FlashBankSize], uint8_t (&out)[FlashBankSize])
{
    RecordStore store;
    store.LoadBankImage(image);
    Check(store.Charged() >= 0 && store.Charged() <= RecordBudget, "a loaded store passes its budget");
    const bool fits = store.BuildBankImage(out);
    if (fits) Check(RecordStore::BankValid(out), "a written bank fails its checksum");
    store.Clear();
    Check(store.Charged() == 0, "a cleared store keeps charges");
    return fits;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const size_t length = std::min<size_t>(size, FlashBankSize - BankDataOffset);
    std::memset(bank, 0xFF, sizeof bank);
    if (length > 0) std::memcpy(bank + BankDataOffset, data, length);
    const uint32_t checksum = ~static_cast<uint32_t>(ByteSum(bank + BankDataOffset, FlashBankSize - BankDataOffset));
    for (int i = 0; i < BankDataOffset; ++i) bank[i] = static_cast<uint8_t>(checksum >> (8 * i));
    Check(RecordStore::BankValid(bank), "the bank's checksum is refused");

    const int heapBefore = HeapBytesInUse();
    if (LoadAndWrite(bank, written)) {
        Check(LoadAndWrite(written, rewritten), "a bank the store wrote does not fit when written again");
        Check(std::memcmp(written, rewritten, sizeof written) == 0, "a written bank loads into a different store");
    }
    Check(HeapBytesInUse() == heapBefore, "a cleared store leaves blocks in the heap");
    return 0;
}
