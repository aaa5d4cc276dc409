// The ctest driver of the upload receiver's fuzz target: every file of the seed corpus, then
// count generated inputs from a fixed seed: random bytes, and the corpus's streams joined and
// mutated (bytes flipped, set, inserted, deleted, repeated, and whole frames put in), each with
// a random split byte. Each input goes to the target in a buffer of exactly its size.
//
// UploadReceiverFuzzDriver <corpus directory> <count>; a failed check aborts with its reason.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <vector>

#include "runtime/ArenaHeap.h"
#include "tests/services/UploadFrames.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);

namespace {

void RunOne(const Bytes& input)
{
    std::vector<uint8_t> exact(input);
    exact.shrink_to_fit();
    LLVMFuzzerTestOneInput(exact.data(), exact.size());
}

class Generator {
public:
    explicit Generator(std::vector<Bytes> seeds) : seeds_(std::move(seeds)) {}

    Bytes Next()
    {
        Bytes input{Byte()};
        if (Below(4) == 0) {
            const size_t n = Below(257);
            for (size_t i = 0; i < n; ++i) input.push_back(Byte());
            return input;
        }
        const size_t pieces = 1 + Below(4);
        for (size_t i = 0; i < pieces; ++i) {
            const Bytes& seed = seeds_[Below(seeds_.size())];
            // The corpus files carry their own split byte first.
            input.insert(input.end(), seed.begin() + 1, seed.end());
        }
        const size_t mutations = Below(9);
        for (size_t i = 0; i < mutations; ++i) Mutate(input);
        return input;
    }

private:
    size_t Below(size_t n) { return n == 0 ? 0 : std::uniform_int_distribution<size_t>(0, n - 1)(random_); }
    uint8_t Byte() { return static_cast<uint8_t>(Below(256)); }

    void Mutate(Bytes& b)
    {
        const size_t at = 1 + Below(b.size());
        switch (Below(6)) {
        case 0:
            if (at < b.size()) b[at] ^= static_cast<uint8_t>(1u << Below(8));
            break;
        case 1:
            if (at < b.size()) b[at] = Byte();
            break;
        case 2: b.insert(b.begin() + static_cast<long>(at), Byte()); break;
        case 3:
            if (at < b.size()) b.erase(b.begin() + static_cast<long>(at));
            break;
        case 4: {
            const size_t n = std::min<size_t>(Below(32), b.size() - at);
            const Bytes range(b.begin() + static_cast<long>(at), b.begin() + static_cast<long>(at + n));
            b.insert(b.begin() + static_cast<long>(at), range.begin(), range.end());
            break;
        }
        default: {
            const Bytes frames[] = {Header(static_cast<int32_t>(Below(64))), LoopBack(),
                                    BaudChange(Below(2) ? 115200 : static_cast<int32_t>(Below(1 << 24))),
                                    Header(static_cast<int32_t>(Below(64)), Byte(), Byte())};
            const Bytes& frame = frames[Below(std::size(frames))];
            b.insert(b.begin() + static_cast<long>(at), frame.begin(), frame.end());
            break;
        }
        }
    }

    std::vector<Bytes> seeds_;
    std::mt19937 random_{20240611u};
};

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s <corpus directory> <count>\n", argv[0]);
        return 2;
    }
    // In name order, so the generated inputs are the same on every file system.
    std::vector<std::filesystem::path> paths;
    for (const auto& entry : std::filesystem::directory_iterator(argv[1])) paths.push_back(entry.path());
    std::sort(paths.begin(), paths.end());
    std::vector<Bytes> seeds;
    for (const std::filesystem::path& path : paths) {
        std::ifstream file(path, std::ios::binary);
        Bytes bytes{std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
        if (bytes.empty()) continue;
        RunOne(bytes);
        seeds.push_back(std::move(bytes));
    }
    if (seeds.empty()) {
        std::fprintf(stderr, "no seeds in %s\n", argv[1]);
        return 2;
    }
    const long count = std::strtol(argv[2], nullptr, 10);
    // The arena goes back to the system whenever its last block is freed; one block held for the
    // whole run spares each input's block that round trip.
    void* keepArena = HeapNew(8);
    Generator generator(seeds);
    for (long i = 0; i < count; ++i) RunOne(generator.Next());
    HeapDelete(keepArena);
    std::printf("%zu seeds and %ld generated inputs passed\n", seeds.size(), count);
    return 0;
}
