// The shared fuzz driver's main. The inputs, after the corpus files (in name order, so that they
// are the same on every file system): a quarter random bytes, the others one to four corpus
// streams joined and then mutated (bytes flipped, set, inserted, deleted, a range repeated, a
// piece of the format put in), each behind random control bytes. Each goes to the target in a
// buffer of exactly its size, so that the sanitizers see any read outside it.
//
// <driver> <corpus directory> <count> [<shard> <shards>]: with a shard given, only that slice of
// the count inputs runs (the corpus files with shard 0), so that ctest can spread one run over
// several cases; every shard draws the inputs before its slice, so the slices together are the
// whole run. A failed check aborts with its reason.
#include "tests/FuzzDriver.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv);
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);

namespace {

void RunOne(const FuzzBytes& input)
{
    FuzzBytes exact(input);
    exact.shrink_to_fit();
    LLVMFuzzerTestOneInput(exact.data(), exact.size());
}

class Generator {
public:
    explicit Generator(std::vector<FuzzBytes> seeds) : seeds_(std::move(seeds)) {}

    // The next input; valid until the next call. Its buffers are kept from input to input, since
    // a shard draws every input before its slice.
    const FuzzBytes& Next()
    {
        input_.clear();
        for (size_t i = 0; i < control_; ++i) input_.push_back(random_.Byte());
        if (random_.Below(4) == 0) {
            const size_t n = random_.Below(257);
            for (size_t i = 0; i < n; ++i) input_.push_back(random_.Byte());
            return input_;
        }
        const size_t pieces = 1 + random_.Below(4);
        for (size_t i = 0; i < pieces; ++i) {
            const FuzzBytes& seed = seeds_[random_.Below(seeds_.size())];
            input_.insert(input_.end(), seed.begin() + static_cast<long>(std::min(control_, seed.size())), seed.end());
        }
        const size_t mutations = random_.Below(9);
        for (size_t i = 0; i < mutations; ++i) Mutate(input_);
        return input_;
    }

private:
    // Never inside the control bytes.
    void Mutate(FuzzBytes& b)
    {
        const size_t at = control_ + random_.Below(b.size() - control_ + 1);
        switch (random_.Below(6)) {
        case 0:
            if (at < b.size()) b[at] ^= static_cast<uint8_t>(1u << random_.Below(8));
            break;
        case 1:
            if (at < b.size()) b[at] = random_.Byte();
            break;
        case 2: b.insert(b.begin() + static_cast<long>(at), random_.Byte()); break;
        case 3:
            if (at < b.size()) b.erase(b.begin() + static_cast<long>(at));
            break;
        case 4: {
            const size_t n = std::min<size_t>(random_.Below(32), b.size() - at);
            scratch_.assign(b.begin() + static_cast<long>(at), b.begin() + static_cast<long>(at + n));
            b.insert(b.begin() + static_cast<long>(at), scratch_.begin(), scratch_.end());
            break;
        }
        default: {
            TargetFuzzShape.piece(random_, scratch_);
            b.insert(b.begin() + static_cast<long>(at), scratch_.begin(), scratch_.end());
            break;
        }
        }
    }

    std::vector<FuzzBytes> seeds_;
    FuzzBytes input_;
    FuzzBytes scratch_;
    const size_t control_ = TargetFuzzShape.controlBytes;
    FuzzRandom random_;
};

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 3 && argc != 5) {
        std::fprintf(stderr, "usage: %s <corpus directory> <count> [<shard> <shards>]\n", argv[0]);
        return 2;
    }
    const long count = std::strtol(argv[2], nullptr, 10);
    const long shard = argc == 5 ? std::strtol(argv[3], nullptr, 10) : 0;
    const long shards = argc == 5 ? std::strtol(argv[4], nullptr, 10) : 1;
    if (count < 0 || shards < 1 || shard < 0 || shard >= shards) {
        std::fprintf(stderr, "bad count or shard\n");
        return 2;
    }
    LLVMFuzzerInitialize(&argc, &argv);
    std::vector<std::filesystem::path> paths;
    for (const auto& entry : std::filesystem::directory_iterator(argv[1])) paths.push_back(entry.path());
    std::sort(paths.begin(), paths.end());
    std::vector<FuzzBytes> seeds;
    for (const std::filesystem::path& path : paths) {
        std::ifstream file(path, std::ios::binary);
        FuzzBytes bytes{std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
        if (bytes.empty()) continue;
        if (shard == 0) RunOne(bytes);
        seeds.push_back(std::move(bytes));
    }
    if (seeds.empty()) {
        std::fprintf(stderr, "no seeds in %s\n", argv[1]);
        return 2;
    }
    const long first = count * shard / shards;
    const long end = count * (shard + 1) / shards;
    Generator generator(seeds);
    for (long i = 0; i < end; ++i) {
        const FuzzBytes& input = generator.Next();
        if (i >= first) RunOne(input);
    }
    std::printf("%zu seeds%s and generated inputs %ld to %ld passed\n", seeds.size(), shard == 0 ? "" : " (read)",
                first, end - 1);
    return 0;
}
