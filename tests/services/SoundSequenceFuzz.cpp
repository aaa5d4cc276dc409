// The sound sequence reader as a fuzz target. An input is a sound's stream form, as a stored alert
// sound holds it. Checked (a failed check aborts):
// - the reader always gives a sequence, whose count is the number of elements linked, each
//   linked back to the one before it;
// - the elements, written in the stream form again, are exactly the input's first bytes: every
//   element read whole, in order, with every field, and nothing after the point where reading
//   stops (type 5, a type outside 0 to 5, or too few bytes for the element's fields);
// - releasing the sequence leaves no block behind.
// Built into the ctest driver (SoundSequenceFuzzDriver) and, in the fuzz build, into a libFuzzer
// program (SoundSequenceFuzzer).
#include <algorithm>
#include <cstdint>
#include <vector>

#include "runtime/ArenaHeap.h"
#include "runtime/RecordStream.h"
#include "services/SoundSequence.h"
#include "tests/FuzzCheck.h"

namespace {

void Put(std::vector<uint8_t>& out, int value)
{
    out.push_back(static_cast<uint8_t>(value & 0xFF));
    out.push_back(static_cast<uint8_t>((value >> 8) & 0xFF));
}

void PutElement(std::vector<uint8_t>& out, const SoundElement& e)
{
    Put(out, e.type);
    switch (e.type) {
    case SoundTone: {
        const auto& t = static_cast<const ToneElement&>(e);
        Put(out, t.frequencyHz);
        Put(out, t.durationMs);
        break;
    }
    case SoundLoopStart: break;
    case SoundLoopEnd: Put(out, static_cast<const LoopEndElement&>(e).repeatCount); break;
    case SoundEnvelope: {
        const auto& v = static_cast<const EnvelopeElement&>(e);
        for (int field : {int(v.attackMs), int(v.peak), int(v.decayMs), int(v.sustain), int(v.releaseMs)})
            Put(out, field);
        break;
    }
    case SoundGlide: {
        const auto& g = static_cast<const GlideElement&>(e);
        for (int field : {int(g.startHz), int(g.endHz), int(g.durationMs)}) Put(out, field);
        break;
    }
    default: FuzzCheck(false, "an element of an unknown type"); break;
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // A stored record holds at most this much.
    if (size > RecordStreamMaxSize) return 0;
    const int heapBefore = HeapBytesInUse();
    {
        RecordStream stream;
        FuzzCheck(stream.Load(data, static_cast<int>(size)), "the stream takes no record");
        SoundSequenceRef sequence;
        ReadSoundSequence(stream, sequence);
        FuzzCheck(static_cast<bool>(sequence), "no sequence");

        std::vector<uint8_t> written;
        int linked = 0;
        const SoundElement* before = nullptr;
        for (const SoundElement* e = sequence->Next(nullptr); e != nullptr; e = sequence->Next(e)) {
            FuzzCheck(e->previous.Get() == before, "an element is not linked back to the one before it");
            PutElement(written, *e);
            before = e;
            ++linked;
        }
        FuzzCheck(sequence->tail.Get() == before, "the tail is not the last element");
        FuzzCheck(linked == sequence->count, "the count differs from the elements linked");
        FuzzCheck(written.size() <= size && std::equal(written.begin(), written.end(), data),
                  "the elements are not the stream's first bytes");
        // Where reading stopped: the end, a closing or unknown type, or an element cut short.
        const size_t rest = size - written.size();
        if (rest >= 2) {
            const int type = static_cast<int16_t>(data[written.size()] | data[written.size() + 1] << 8);
            constexpr size_t Fields[] = {2, 0, 1, 5, 3};
            FuzzCheck(type < SoundTone || type >= SoundEnd || rest < 2 + 2 * Fields[type], "reading stopped early");
        }
    }
    FuzzCheck(HeapBytesInUse() == heapBefore, "a released sequence leaves blocks in the heap");
    return 0;
}
