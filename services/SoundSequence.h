// Sound sequences: every sound of the device as a list of counted sound elements (tones, glides,
// loops, an envelope) that the tone generator plays, and their stream form.
//
// A sequence owns its elements through counted links in both directions; releasing the sequence
// unlinks every element, so no element keeps another alive afterwards. The stream form is, per
// element, its type as a 16-bit value and its fields as 16-bit values in declaration order; type 5
// ends it. A stream is outside input (stored alert sounds come from the settings file): reading
// stops at the end of the data and at a type outside 0 to 5, keeping what was read. Sequences are
// built on one task and then only read (the tone generator holds a reference while it plays), so
// they take no lock beyond the heap's.
#pragma once

#include <cstdint>

#include "runtime/CountedObject.h"
#include "runtime/Stream.h"

enum SoundElementType : int32_t {
    SoundTone = 0,
    SoundLoopStart = 1,
    SoundLoopEnd = 2,
    SoundEnvelope = 3,
    SoundGlide = 4,
    // Ends a table or a stream; no element has it.
    SoundEnd = 5,
};

class SoundElement;
using SoundElementRef = CountedRef<SoundElement, DestroyObject>;

class SoundElement : public CountedObject {
public:
    explicit SoundElement(int32_t type) : type(type) {}
    SoundElementRef next;
    SoundElementRef previous;
    const int32_t type;
};

// A tone of frequencyHz (0 is a rest) for durationMs.
class ToneElement : public SoundElement {
public:
    ToneElement(uint16_t frequencyHz, int16_t durationMs)
        : SoundElement(SoundTone), frequencyHz(frequencyHz), durationMs(durationMs)
    {
    }
    uint16_t frequencyHz;
    int16_t durationMs;
};

class LoopStartElement : public SoundElement {
public:
    LoopStartElement() : SoundElement(SoundLoopStart) {}
};

// The repeat count of a loop that plays until the sound is stopped.
constexpr int16_t RepeatForEver = -1;

// Goes back to the loop start until the loop has played repeatCount times; RepeatForEver for ever.
class LoopEndElement : public SoundElement {
public:
    explicit LoopEndElement(int16_t repeatCount) : SoundElement(SoundLoopEnd), repeatCount(repeatCount) {}
    int16_t repeatCount;
};

// The envelope of this and every later sound; levels on the scale 1024 = full level.
class EnvelopeElement : public SoundElement {
public:
    EnvelopeElement(int16_t attackMs, uint16_t peak, int16_t decayMs, uint16_t sustain, int16_t releaseMs)
        : SoundElement(SoundEnvelope), attackMs(attackMs), peak(peak), decayMs(decayMs), sustain(sustain),
          releaseMs(releaseMs)
    {
    }
    int16_t attackMs;
    uint16_t peak;
    int16_t decayMs;
    uint16_t sustain;
    int16_t releaseMs;
};

// A linear sweep from startHz to endHz over durationMs.
class GlideElement : public SoundElement {
public:
    GlideElement(uint16_t startHz, uint16_t endHz, int16_t durationMs)
        : SoundElement(SoundGlide), startHz(startHz), endHz(endHz), durationMs(durationMs)
    {
    }
    uint16_t startHz;
    uint16_t endHz;
    int16_t durationMs;
};

class SoundSequence : public CountedObject {
public:
    SoundSequence() = default;
    ~SoundSequence() override;

    // Links element in at the tail; false (nothing changes) for a null element.
    bool Append(SoundElement* element);
    // The element after element, or the head when element is null; null after the tail.
    SoundElement* Next(const SoundElement* element) const;

    int16_t count = 0;
    SoundElementRef head;
    SoundElementRef tail;
};
using SoundSequenceRef = CountedRef<SoundSequence, DestroyObject>;

// Reads the stream form into a new sequence (out is null only when the heap has no room). Reading
// stops at type 5, at the end of the data (a partly read element is dropped) and at a type outside
// 0 to 5; what was read before stays.
void ReadSoundSequence(Stream& stream, SoundSequenceRef& out);
