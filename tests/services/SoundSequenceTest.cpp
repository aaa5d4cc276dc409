// Sound sequences and their stream form: appending and walking, releasing a sequence frees every
// element although each holds its neighbours, and reading streams that end early, lack their
// closing 5 or hold a type outside 0 to 5, also under random bytes.
#include "services/SoundSequence.h"

#include <random>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "runtime/ArenaHeap.h"
#include "runtime/RecordStream.h"

namespace {

// The elements as "T<Hz>/<ms>", "LS", "LE<count>", "E<a>,<p>,<d>,<s>,<r>", "G<from>-<to>/<ms>".
std::string Describe(const SoundSequence& sequence)
{
    std::ostringstream text;
    const char* separator = "";
    for (const SoundElement* e = sequence.Next(nullptr); e != nullptr; e = sequence.Next(e)) {
        text << separator;
        separator = " ";
        // An element type outside the five known ones prints as '?'.
        switch (e->type) {
        case SoundTone: {
            const auto& t = static_cast<const ToneElement&>(*e);
            text << 'T' << t.frequencyHz << '/' << t.durationMs;
            break;
        }
        case SoundLoopStart: text << "LS"; break;
        case SoundLoopEnd: text << "LE" << static_cast<const LoopEndElement&>(*e).repeatCount; break;
        case SoundEnvelope: {
            const auto& v = static_cast<const EnvelopeElement&>(*e);
            text << 'E' << v.attackMs << ',' << v.peak << ',' << v.decayMs << ',' << v.sustain << ',' << v.releaseMs;
            break;
        }
        case SoundGlide: {
            const auto& g = static_cast<const GlideElement&>(*e);
            text << 'G' << g.startHz << '-' << g.endHz << '/' << g.durationMs;
            break;
        }
        default: text << '?'; break;
        }
    }
    return text.str();
}

// The little-endian bytes of 16-bit values.
std::vector<uint8_t> Shorts(std::initializer_list<int> values)
{
    // Negative values wrap to two's complement: -1 becomes FF FF and -3 becomes FD FF.
    std::vector<uint8_t> bytes;
    for (int v : values) {
        bytes.push_back(static_cast<uint8_t>(v & 0xFF));
        bytes.push_back(static_cast<uint8_t>((v >> 8) & 0xFF));
    }
    return bytes;
}

SoundSequenceRef Read(const std::vector<uint8_t>& bytes)
{
    RecordStream stream;
    // Loading must succeed, and the sequence is returned whether or not the reader filled it.
    EXPECT_TRUE(stream.Load(bytes.data(), static_cast<int>(bytes.size())));
    SoundSequenceRef sequence;
    ReadSoundSequence(stream, sequence);
    return sequence;
}

TEST(SoundSequence, AppendLinksBothWaysAndNextWalksFromTheHead)
{
    SoundSequenceRef sequence = new SoundSequence;
    EXPECT_EQ(sequence->Next(nullptr), nullptr);
    // A null element is refused and leaves the count at 0.
    EXPECT_FALSE(sequence->Append(nullptr));
    ASSERT_TRUE(sequence->Append(new ToneElement(500, 100)));
    ASSERT_TRUE(sequence->Append(new LoopEndElement(-1)));
    ASSERT_TRUE(sequence->Append(new GlideElement(1, 2, 3)));
    EXPECT_EQ(sequence->count, 3);
    EXPECT_EQ(Describe(*sequence), "T500/100 LE-1 G1-2/3");
    // The middle element's previous is head and its next is tail, so the links run both ways.
    const SoundElement* middle = sequence->head->next.Get();
    EXPECT_EQ(middle->previous.Get(), sequence->head.Get());
    EXPECT_EQ(middle->next.Get(), sequence->tail.Get());
    EXPECT_EQ(sequence->Next(sequence->tail.Get()), nullptr);
}

TEST(SoundSequence, ReleasingASequenceFreesEveryElement)
{
    const int before = HeapBytesInUse();
    {
        SoundSequenceRef sequence = new SoundSequence;
        // 1000 elements, each holding its neighbours, all of them freed together with the
        // sequence.
        for (int i = 0; i < 1000; ++i) sequence->Append(new ToneElement(static_cast<uint16_t>(i), 20));
        EXPECT_GT(HeapBytesInUse(), before);
    }
    EXPECT_EQ(HeapBytesInUse(), before);

    // An element held from outside outlives the sequence, unlinked.
    SoundElementRef kept;
    {
        SoundSequenceRef sequence = new SoundSequence;
        sequence->Append(new ToneElement(1, 1));
        sequence->Append(new ToneElement(2, 2));
        sequence->Append(new ToneElement(3, 3));
        // kept holds the middle element from outside the sequence.
        kept = sequence->head->next;
    }
    // The released sequence cleared both of kept's links, so kept alone holds it and freeing it
    // returns the heap to before.
    EXPECT_FALSE(kept->next);
    EXPECT_FALSE(kept->previous);
    kept.Release();
    EXPECT_EQ(HeapBytesInUse(), before);
}

TEST(SoundSequence, ReadingTheStreamForm)
{
    // In "every element type", 3 is an envelope with five fields, 1 a loop start, 0 a tone with
    // two fields, 4 a glide with three, 2 a loop end with one, and 5 closes. In "cut inside a
    // type", the one byte left after the tone is no whole type word, so reading stops.
    struct Case {
        const char* name;
        std::vector<uint8_t> bytes;
        std::string elements;
    } cases[] = {
        {"only the closing 5", Shorts({5}), ""},
        {"nothing at all", {}, ""},
        {"every element type",
         Shorts({3, 20, 1024, 20, 512, 100, 1, 0, 440, 250, 0, 0, 128, 4, 600, 1200, 300, 2, -1, 5}),
         "E20,1024,20,512,100 LS T440/250 T0/128 G600-1200/300 LE-1"},
        {"what follows the 5 is not read", Shorts({0, 440, 250, 5, 0, 880, 100}), "T440/250"},
        {"no closing 5", Shorts({0, 440, 250, 1}), "T440/250 LS"},
        {"cut inside an element", Shorts({0, 440, 250, 3, 20, 1024}), "T440/250"},
        {"cut inside a type", {0x00, 0x00, 0xB8, 0x01, 0xFA, 0x00, 0x02}, "T440/250"},
        {"type 9", Shorts({0, 440, 250, 9, 0, 880, 100, 5}), "T440/250"},
        {"negative type", Shorts({1, -3, 0, 440, 250, 5}), "LS"},
    };
    for (const Case& c : cases) {
        // Even empty or damaged input must still give a sequence.
        SoundSequenceRef sequence = Read(c.bytes);
        ASSERT_TRUE(sequence) << c.name;
        EXPECT_EQ(Describe(*sequence), c.elements) << c.name;
    }
}

// Stored alert sounds come from the settings file: any bytes must read to an end.
TEST(SoundSequence, RandomStreamsReadToAnEndWithoutLeaking)
{
    // A fixed seed makes every run read the same streams.
    std::mt19937 random(21);
    const int before = HeapBytesInUse();
    for (int round = 0; round < 2000; ++round) {
        std::vector<uint8_t> bytes(random() % 200);
        // About one byte in seven is forced to 0 to 5, so type words of real elements turn up more
        // often than with uniform bytes.
        for (uint8_t& b : bytes) b = static_cast<uint8_t>(random() % 7 == 0 ? random() % 6 : random());
        SoundSequenceRef sequence = Read(bytes);
        ASSERT_TRUE(sequence);
        // Each element uses at least its two-byte type word, so 7 bytes read to at most 3
        // elements.
        EXPECT_LE(sequence->count, static_cast<int>(bytes.size()) / 2);
    }
    EXPECT_EQ(HeapBytesInUse(), before);
}

}  // namespace
