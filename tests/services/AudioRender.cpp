/*
 * Records everything a tone generator writes to its wave output and drives the generator to the
 * end of a sound on the calling thread, with no audio thread. Install empties the static record
 * and hands six file-scope functions to the generator as its output. Write copies each buffer into
 * RecordingOutput::written and, unless playsAtOnce is set, queues the buffer's address as
 * outstanding. PlayToEnd then alternates FinishOldest, which pops the oldest address, with
 * OnCompletion. GoldenSounds renders named sounds on fresh generators, and WavBytes, WriteWav and
 * ReadWav wrap samples in a fixed 44-byte header.
 */
#include "tests/services/AudioRender.h"

#include <algorithm>
#include <cstdio>
#include <deque>

#include "services/AudioServer.h"

std::vector<Samples> RecordingOutput::written;
int RecordingOutput::opens = 0;
int RecordingOutput::resets = 0;
int RecordingOutput::closes = 0;
bool RecordingOutput::refuseOpen = false;
bool RecordingOutput::playsAtOnce = false;

namespace {

bool outputOpen = false;
// Holds addresses, not copies: IsDone compares by address, so a buffer counts as played once its
// address has been popped or cleared.
std::deque<const WaveBuffer*> outstanding;

bool Open(PlatformEvent*)
{
    // A second Open before Close fails, and only successful opens are counted.
    if (outputOpen || RecordingOutput::refuseOpen) return false;
    outputOpen = true;
    ++RecordingOutput::opens;
    return true;
}

bool IsOpen() { return outputOpen; }

bool Write(WaveBuffer& buffer)
{
    // With playsAtOnce set the queue never grows, so only a closed output refuses a write.
    if (!outputOpen || static_cast<int>(outstanding.size()) >= WaveQueueLimit) return false;
    // The bytes are copied now, so a buffer the generator later refills does not change the
    // record.
    RecordingOutput::written.emplace_back(buffer.data, buffer.data + buffer.length);
    if (!RecordingOutput::playsAtOnce) outstanding.push_back(&buffer);
    return true;
}

// A buffer that was never written also reports done.
bool IsDone(const WaveBuffer& buffer) { return std::find(outstanding.begin(), outstanding.end(), &buffer) == outstanding.end(); }

void Reset()
{
    // Every outstanding buffer counts as done, but the output stays open; Close does the same and
    // also closes it.
    outstanding.clear();
    ++RecordingOutput::resets;
}

void Close()
{
    outstanding.clear();
    outputOpen = false;
    ++RecordingOutput::closes;
}

Samples Joined(const std::vector<Samples>& buffers)
{
    Samples all;
    for (const Samples& buffer : buffers) all.insert(all.end(), buffer.begin(), buffer.end());
    return all;
}

// A fresh generator with the start-up envelope in force, as the running system has it.
ToneGenerator& PreparedGenerator()
{
    static ToneGenerator* generator = nullptr;
    // The previous generator lives until the next call, so each returned reference stays valid
    // until then; deleting nullptr on the first call does nothing.
    delete generator;
    generator = new ToneGenerator;
    // Install empties written, so the envelope's buffers are the first in the record.
    RecordingOutput::Install(*generator);
    PlayToEnd(*generator, *StartUpEnvelope());
    return *generator;
}

Samples RenderSequence(SoundSequenceRef sequence, int maxBuffers = 1000)
{
    ToneGenerator& generator = PreparedGenerator();
    // PlayToEnd slices written from its size at the start of this call, so the envelope's buffers
    // are left out.
    return Joined(PlayToEnd(generator, *sequence, maxBuffers));
}

// One pass of a built-in table: a looping table stops after the elements of its body.
template <int Alert, int Style>
Samples RenderAlert()
{
    const SoundTableRow* rows = AlertSoundTable(Alert, Style);
    int sounding = 0;
    bool loops = false;
    for (const SoundTableRow* row = rows; row->type != SoundEnd; ++row) {
        // Counts the table's rows, not the built sequence. Deep beeps (0, 0) has two tone rows and
        // a loop end, so the render stops after 2 buffers; a table with no loop end, such as a
        // fish alarm's, runs to the 1000-buffer cap.
        sounding += row->type == SoundTone || row->type == SoundGlide;
        loops = loops || row->type == SoundLoopEnd;
    }
    SoundSequenceRef sequence;
    BuildAlertSound(Alert, Style, sequence);
    return RenderSequence(sequence, loops ? sounding : 1000);
}

}  // namespace

void RecordingOutput::Install(ToneGenerator& generator)
{
    written.clear();
    // All counters and both flags are reset, so a test that sets refuseOpen or playsAtOnce must do
    // so after Install.
    opens = resets = closes = 0;
    refuseOpen = false;
    playsAtOnce = false;
    outputOpen = false;
    outstanding.clear();
    generator.SetOutput(ToneOutput{Open, IsOpen, Write, IsDone, Reset, Close});
}

int RecordingOutput::Outstanding() { return static_cast<int>(outstanding.size()); }

bool RecordingOutput::FinishOldest()
{
    if (outstanding.empty()) return false;
    outstanding.pop_front();
    return true;
}

std::vector<Samples> PlayToEnd(ToneGenerator& generator, const SoundSequence& sequence, int maxBuffers)
{
    const std::size_t first = RecordingOutput::written.size();
    auto count = [&] { return static_cast<int>(RecordingOutput::written.size() - first); };
    int32_t handle = -1;
    // The loop that follows finishes one buffer and then calls OnCompletion. It ends when the
    // generator is idle, when maxBuffers have been written, or when nothing is outstanding, which
    // is always the case under playsAtOnce.
    generator.Play(sequence, 0, handle);
    while (generator.playing && count() < maxBuffers && RecordingOutput::FinishOldest()) generator.OnCompletion();
    if (generator.playing) generator.Stop(handle);
    std::vector<Samples> buffers(RecordingOutput::written.begin() + static_cast<long>(first), RecordingOutput::written.end());
    // The last OnCompletion can take the count past maxBuffers; the extra buffers are left out of
    // the result but stay in written.
    if (static_cast<int>(buffers.size()) > maxBuffers) buffers.resize(static_cast<std::size_t>(maxBuffers));
    return buffers;
}

SoundSequenceRef StartUpEnvelope() { return SequenceOf({new EnvelopeElement(20, 1024, 20, 512, 100)}); }

SoundSequenceRef SequenceOf(std::initializer_list<SoundElement*> elements)
{
    SoundSequenceRef sequence = new SoundSequence;
    for (SoundElement* element : elements) sequence->Append(element);
    return sequence;
}

// AudioThreadTest takes the front entry as the key click. Alert 8 is left out because it sounds
// like alert 7, and alert 9 has only style 0 because every style of it is the same.
const std::vector<GoldenSound> GoldenSounds = {
    {"key-click", [] { return RenderSequence(SequenceOf({new ToneElement(0, 10), new ToneElement(2048, 50)})); }},
    {"error-tone", [] { return RenderSequence(SequenceOf({new ToneElement(384, 200)})); }},
    {"deep-beeps", RenderAlert<0, 0>},
    {"deep-effect", RenderAlert<0, 1>},
    {"shallow-beeps", RenderAlert<1, 0>},
    {"shallow-effect", RenderAlert<1, 1>},
    {"zone-beeps", RenderAlert<2, 0>},
    {"zone-effect", RenderAlert<2, 1>},
    {"fish1-beeps", RenderAlert<3, 0>},
    {"fish1-effect", RenderAlert<3, 1>},
    {"fish2-beeps", RenderAlert<4, 0>},
    {"fish2-effect", RenderAlert<4, 1>},
    {"fish3-beeps", RenderAlert<5, 0>},
    {"fish3-effect", RenderAlert<5, 1>},
    {"fish4-beeps", RenderAlert<6, 0>},
    {"fish4-effect", RenderAlert<6, 1>},
    {"card-beeps", RenderAlert<7, 0>},
    {"card-effect", RenderAlert<7, 1>},
    {"demo", RenderAlert<9, 0>},
};

Samples WavBytes(const Samples& samples)
{
    Samples bytes;
    auto text = [&](const char* four) {
        for (int i = 0; i < 4; ++i) bytes.push_back(static_cast<uint8_t>(four[i]));
    };
    auto number = [&](uint32_t value, int size) {
        for (int i = 0; i < size; ++i) bytes.push_back(static_cast<uint8_t>(value >> (8 * i)));
    };
    // The data size also sets the RIFF size: 1440 samples give a RIFF size of 36 + 1440 = 1476 and
    // a file of 1484 bytes.
    const auto dataSize = static_cast<uint32_t>(samples.size());
    text("RIFF");
    number(36 + dataSize, 4);
    text("WAVE");
    text("fmt ");
    number(16, 4);
    number(1, 2);  // PCM
    number(1, 2);  // mono
    number(WaveSampleRate, 4);
    // With 8-bit mono samples, one byte is one sample, so the byte rate equals the sample rate and
    // a block is 1 byte.
    number(WaveSampleRate, 4);  // bytes a second
    number(1, 2);               // block alignment
    number(8, 2);               // bits a sample
    text("data");
    number(dataSize, 4);
    bytes.insert(bytes.end(), samples.begin(), samples.end());
    return bytes;
}

bool WriteWav(const std::string& path, const Samples& samples)
{
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (file == nullptr) return false;
    const Samples bytes = WavBytes(samples);
    const bool written = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
    // The file is closed even after a short write; either failure returns false.
    return std::fclose(file) == 0 && written;
}

bool ReadWav(const std::string& path, Samples& samples)
{
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (file == nullptr) return false;
    Samples bytes;
    uint8_t chunk[4096];
    for (std::size_t n; (n = std::fread(chunk, 1, sizeof chunk, file)) > 0;) bytes.insert(bytes.end(), chunk, chunk + n);
    std::fclose(file);
    constexpr std::size_t HeaderBytes = 44;
    if (bytes.size() < HeaderBytes) return false;
    const Samples body(bytes.begin() + HeaderBytes, bytes.end());
    // The header is rebuilt from the body and the whole file compared, so any difference in
    // format, rate or either size field rejects the file. samples is left untouched on failure.
    if (WavBytes(body) != bytes) return false;
    samples = body;
    return true;
}
