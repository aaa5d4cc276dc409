#include "services/ToneGenerator.h"

#include "kernel/KernelLock.h"
#include "platform/PlatformThread.h"
#include "runtime/ArenaHeap.h"

namespace {

constexpr int32_t NoHandle = -1;
constexpr std::size_t AudioThreadStack = 64 * 1024;

// Holds the kernel lock for the life of a scope.
class KernelLockGuard {
public:
    KernelLockGuard() { KernelLock(); }
    ~KernelLockGuard() { KernelUnlock(); }
    KernelLockGuard(const KernelLockGuard&) = delete;
    KernelLockGuard& operator=(const KernelLockGuard&) = delete;
};

void AudioThreadMain(void* argument)
{
    PlatformSetThreadName("AudioThread");
    ToneGenerator& generator = *static_cast<ToneGenerator*>(argument);
    for (;;) {
        generator.completion.Wait();
        generator.OnCompletion();
    }
}

}  // namespace

ToneGenerator& ToneGenerator::Instance()
{
    static ToneGenerator generator;
    return generator;
}

ToneGenerator::ToneGenerator() = default;

void ToneGenerator::Play(const SoundSequence& played, uint8_t yield, int32_t& handle)
{
    MutexGuard guard(mutex);
    // Made and dropped outside the lock; its references take the lock themselves.
    ToneVoice next;
    {
        KernelLockGuard lock;
        if ((yield == 1 && playing) || !InArena(&played)) {
            handle = NoHandle;
            return;
        }
        next = Voice();
        // The sequence is only read; the reference keeps it alive while it plays.
        next.sequence = const_cast<SoundSequence*>(&played);
        next.cursor = next.sequence->head;
        next.loopPosition.Release();
        next.loopCounter = 0;
        playing = 1;
        taskRendering = 1;
        ++changes;
        ResetOutput();
    }
    const int first = RenderAndQueue(next, buffers[0]);
    const int second = first >= 0 && played.head && played.head->next ? RenderAndQueue(next, buffers[1]) : 0;

    KernelLockGuard lock;
    taskRendering = 0;
    handle = nextHandle;
    currentHandle = handle;
    const int32_t after = static_cast<int32_t>(static_cast<uint32_t>(nextHandle) + 1);
    nextHandle = after == NoHandle ? 0 : after;
    // Only a Play that sent out nothing ends here. Buffers that went out wake the audio thread,
    // which goes on with the sound even when a fast sink has played them already; a wake that
    // came while this task rendered is given again.
    if (first <= 0 && second <= 0) {
        IdleWhenSilent();
        currentHandle = NoHandle;
    } else if (completionMissed) {
        completion.Set();
    }
    completionMissed = 0;
}

int ToneGenerator::RenderAndQueue(ToneVoice& next, uint8_t* out)
{
    const int length = next.RenderNext(out);
    if (rendered != nullptr) rendered(*this);
    KernelLockGuard lock;
    Voice() = next;
    if (length == 0) return 0;
    return Queue(out, length) ? 1 : -1;
}

void ToneGenerator::Stop(int32_t handle)
{
    MutexGuard guard(mutex);
    KernelLockGuard lock;
    if (handle != currentHandle) return;
    ++changes;
    ResetOutput();
    IdleWhenSilent();
    currentHandle = NoHandle;
}

void ToneGenerator::SetVolume(uint16_t newVolume)
{
    MutexGuard guard(mutex);
    KernelLockGuard lock;
    ++changes;
    volume = ToneLevelAtMost(newVolume);
    peak = ToneScaled(elementPeak, volume);
    sustain = ToneScaled(elementSustain, volume);
}

bool ToneGenerator::StartAudioThread()
{
    KernelLockGuard lock;
    audioThread = PlatformCreateThread(AudioThreadStack, AudioThreadMain, this);
    return audioThread != nullptr;
}

void ToneGenerator::OnCompletion()
{
    // Made and dropped outside the lock, as in Play.
    ToneVoice next;
    KernelLockGuard lock;
    // Each pass either fills the finished buffer, which is then out, or moves the sound towards
    // its end; a buffer that could not go out ends the passes. A pass whose render was overtaken
    // by a task's change looks again at what the task left.
    bool refused = false;
    for (;;) {
        if (!refused && !taskRendering && HeaderDone(bufferIndex) && (state != ToneIdle || cursor)) {
            const uint32_t seen = changes;
            next = Voice();
            KernelUnlock();
            const int length = next.RenderNext(audioBuffer);
            if (rendered != nullptr) rendered(*this);
            KernelLock();
            if (changes != seen) continue;
            Voice() = next;
            refused = length > 0 && !Queue(audioBuffer, length);
            continue;
        }
        // Reset only now and under the lock, so that whoever holds it sees the event set until
        // the buffers it announced have been refilled; a buffer that finished before the reset
        // is seen by the look that follows it, one after it sets the event again.
        completion.Reset();
        if (refused || taskRendering || !HeaderDone(bufferIndex) || (state == ToneIdle && !cursor)) break;
    }
    if (taskRendering) {
        completionMissed = 1;
    } else if (NothingOut()) {
        IdleWhenSilent();
    }
}

bool ToneGenerator::Queue(const uint8_t* data, int length)
{
    WaveBuffer& header = headers[bufferIndex];
    bool written = false;
    if (output.isOpen() || output.open(&completion)) {
        header.data = data;
        header.length = length;
        written = output.write(header);
    }
    bufferIndex = static_cast<int16_t>(bufferIndex ^ 1);
    return written;
}

void ToneGenerator::ResetOutput()
{
    if (output.isOpen()) output.reset();
}

void ToneGenerator::IdleWhenSilent()
{
    if (output.isOpen()) output.close();
    playing = 0;
    state = ToneIdle;
    amplitude = 0;
    cursor.Release();
    sequence.Release();
    loopPosition.Release();
}
