#include "services/SoundSequence.h"

namespace {

// The 16-bit fields that follow each type in the stream form, by type 0 to 4.
constexpr int FieldCounts[] = {2, 0, 1, 5, 3};

// The element of type with its fields from values.
SoundElement* MakeElement(int type, const int16_t* v)
{
    switch (type) {
    case SoundTone: return new ToneElement(static_cast<uint16_t>(v[0]), v[1]);
    case SoundLoopStart: return new LoopStartElement;
    case SoundLoopEnd: return new LoopEndElement(v[0]);
    case SoundEnvelope:
        return new EnvelopeElement(v[0], static_cast<uint16_t>(v[1]), v[2], static_cast<uint16_t>(v[3]), v[4]);
    case SoundGlide: return new GlideElement(static_cast<uint16_t>(v[0]), static_cast<uint16_t>(v[1]), v[2]);
    default: return nullptr;
    }
}

}  // namespace

SoundSequence::~SoundSequence()
{
    // Each element holds its neighbours; unlinking them one by one, head first, lets each go as
    // its last link does, without a chain of nested releases.
    SoundElementRef element = head;
    head.Release();
    tail.Release();
    while (element) {
        SoundElementRef next = element->next;
        element->next.Release();
        element->previous.Release();
        element = next;
    }
}

bool SoundSequence::Append(SoundElement* element)
{
    if (element == nullptr) return false;
    if (tail) {
        tail->next = element;
        element->previous = tail.Get();
    } else {
        head = element;
    }
    tail = element;
    ++count;
    return true;
}

SoundElement* SoundSequence::Next(const SoundElement* element) const
{
    return element == nullptr ? head.Get() : element->next.Get();
}

void ReadSoundSequence(Stream& stream, SoundSequenceRef& out)
{
    out = new SoundSequence;
    if (!out) return;
    for (;;) {
        if (!stream.EnsureReadable(2)) return;
        int16_t type = SoundEnd;
        stream.ReadShort(type);
        if (type < SoundTone || type >= SoundEnd) return;
        const int fields = FieldCounts[type];
        if (!stream.EnsureReadable(2 * fields)) return;
        int16_t values[5] = {};
        for (int i = 0; i < fields; ++i) stream.ReadShort(values[i]);
        out->Append(MakeElement(type, values));
    }
}
