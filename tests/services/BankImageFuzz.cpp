// The settings file's bank loader as a fuzz target. An input is the data of a bank (the layout
// section and the record entries): the bank holds its first 16,380 bytes after the checksum, then
// erased bytes. The checksum is left erased: the store reads only banks whose checksum the
// caller has checked. Checked (a failed check aborts):
// - the loaded store stays inside its memory budget;
// - when what the loader made of the bank fits a bank again, that bank loads into a store that
//   writes the very same bank: loading neither invents nor drops anything of what it keeps. Only
//   a name that its own markup reads back as another name may change on the way: the markup has
//   no escape for a '|', a digit and a '|' in a row (FontPage.h);
// - clearing a store gives every charge back, and the stores leave no block behind.
// Built into the ctest driver (BankImageFuzzDriver) and, in the fuzz build, into a libFuzzer
// program (BankImageFuzzer).
#include <algorithm>
#include <cstdint>
#include <cstring>

#include "runtime/ArenaHeap.h"
#include "services/RecordStore.h"
#include "tests/FuzzCheck.h"

namespace {

uint8_t bank[FlashBankSize];
uint8_t written[FlashBankSize];
uint8_t rewritten[FlashBankSize];

// Whether the name's markup, as a bank holds it, reads back as the name.
bool ReadsBack(const TextString& name)
{
    CharArrayRef markup;
    const int bytes = name.ToCString(markup);
    FuzzCheck(bytes >= 0, "no room for a name's markup");
    return TextString::FromCString(markup.Get(), bytes).Equals(name);
}

bool NamesReadBack(const RecordStore& store)
{
    for (int mode = 0; mode < StoredModeLimit; ++mode) {
        const StoredMode* m = store.Mode(mode);
        if (m == nullptr) continue;
        if (!ReadsBack(m->name)) return false;
        for (int group = 0; group < StoredGroupLimit; ++group) {
            const StoredGroup* g = store.Group(mode, group);
            if (g != nullptr && !ReadsBack(g->name)) return false;
        }
    }
    return true;
}

struct Loaded {
    bool fits;
    bool namesReadBack;
};

// Loads image into an empty store and writes the store as a bank (out undefined when it does not
// fit).
Loaded LoadAndWrite(const uint8_t (&image)[FlashBankSize], uint8_t (&out)[FlashBankSize])
{
    RecordStore store;
    store.LoadBankImage(image);
    FuzzCheck(store.Charged() >= 0 && store.Charged() <= RecordBudget, "a loaded store passes its budget");
    const Loaded loaded{store.BuildBankImage(out), NamesReadBack(store)};
    store.Clear();
    FuzzCheck(store.Charged() == 0, "a cleared store keeps charges");
    return loaded;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const size_t length = std::min<size_t>(size, FlashBankSize - BankDataOffset);
    std::memset(bank, 0xFF, sizeof bank);
    if (length > 0) std::memcpy(bank + BankDataOffset, data, length);

    const int heapBefore = HeapBytesInUse();
    const Loaded first = LoadAndWrite(bank, written);
    if (first.fits) {
        FuzzCheck(LoadAndWrite(written, rewritten).fits, "a bank the store wrote does not fit when written again");
        FuzzCheck(!first.namesReadBack || std::memcmp(written, rewritten, sizeof written) == 0,
                  "a written bank loads into a different store");
    }
    FuzzCheck(HeapBytesInUse() == heapBefore, "a cleared store leaves blocks in the heap");
    return 0;
}
