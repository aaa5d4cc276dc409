#include "platform/WaveOutput.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/AlsaSink.h"
#include "platform/PacedSink.h"
#include "platform/PlatformClock.h"
#include "platform/PlatformEvent.h"
#include "platform/PlatformThread.h"
#include "platform/WavFileSink.h"

const WaveClock WaveMonotonicClock{PlatformTickCount, PlatformSleepUntilTick};

namespace {

// A slot goes Free -> Queued (Write) -> Free (the writer finished it, or a reset). The writer
// holds it Reading only while it copies a block out or checks it at the end; a reset meanwhile
// makes it Dropped, and the writer frees it when it lets go.
enum SlotState : int { SlotFree, SlotQueued, SlotReading, SlotDropped };

struct Slot {
    std::atomic<int> state{SlotFree};
    // Set by the caller's side while the slot is free; read by the writer once it is queued.
    std::atomic<uint32_t> ticket{0};
    std::atomic<uint32_t> session{0};
    int length = 0;
    uint8_t bytes[WaveBufferLimit];
};

constexpr int SlotCount = WaveQueueLimit + 1;

Slot slots[SlotCount];

// The caller's side.
std::atomic<bool> outputOpen{false};
std::atomic<PlatformEvent*> completionEvent{nullptr};
std::atomic<uint32_t> sessions{0};      // one more at each Open
std::atomic<uint32_t> issuedTicket{0};  // the latest queueing's number
std::atomic<uint32_t> retiredTicket{0};  // every queueing up to this number is done
std::atomic<uint32_t> dropRequests{0};
std::atomic<uint32_t> callsMade{0};
std::atomic<WaveSink*> testSink{nullptr};
std::atomic<PlatformThread*> writerThread{nullptr};

// The writer's side, seen by others.
std::atomic<uint32_t> callsHandled{0};
std::atomic<WaveSinkKind> sinkKind{WaveSinkKind::None};
std::atomic<bool> writerWaiting{false};
PlatformEvent writerWake;
PlatformEvent writerIdle;

bool Later(uint32_t a, uint32_t b) { return static_cast<int32_t>(a - b) > 0; }

// Tickets count up from 1 and skip 0, which marks a buffer never queued.
uint32_t NextTicket(uint32_t ticket) { return ticket + 1 == 0 ? 1 : ticket + 1; }

// Raises the retired number to ticket, never lowering it. Any thread.
void Retire(uint32_t ticket)
{
    uint32_t current = retiredTicket.load();
    while (Later(ticket, current) && !retiredTicket.compare_exchange_weak(current, ticket)) {
    }
}

bool SomethingQueued() { return Later(issuedTicket.load(), retiredTicket.load()); }

// Marks every queued buffer done, frees their slots (the one the writer reads is left to it) and
// asks the writer to drop what the sink has taken. Caller's side.
void DropQueued()
{
    // The writer looks for drop requests after each block it copies out: count first, so that a
    // block of a buffer queued after this call is never played before the drop.
    ++dropRequests;
    Retire(issuedTicket.load());
    for (Slot& slot : slots) {
        int state = slot.state.load();
        while ((state == SlotQueued && !slot.state.compare_exchange_weak(state, SlotFree)) ||
               (state == SlotReading && !slot.state.compare_exchange_weak(state, SlotDropped))) {
        }
    }
}

void CallMade()
{
    ++callsMade;
    writerWake.Set();
}

class Writer {
public:
    static void Main(void*);

private:
    // One piece of work: a change of sink, a drop, or one block; false when there is none.
    bool Step();
    void ChooseSink();
    void CloseSink();
    int PickSlot(uint32_t& ticket) const;
    bool Claim(Slot& slot) const;
    static bool Release(Slot& slot);
    bool PlayOrFinish();

    WaveSink* sink_ = nullptr;
    uint32_t sinkSession_ = 0;
    uint32_t dropsSeen_ = 0;
    int slot_ = -1;  // the slot being played
    uint32_t ticket_ = 0;
    int offset_ = 0;
    uint8_t block_[WaveBlockBytes];
};

void Writer::Main(void*)
{
    PlatformSetThreadName("WaveWriter");
    static Writer writer;
    for (;;) {
        // Reset before looking, so that a call made after the look wakes the wait below.
        writerWake.Reset();
        uint32_t seen = callsMade.load();
        if (writer.Step()) continue;
        callsHandled = seen;
        writerIdle.Set();
        writerWaiting = true;
        writerWake.Wait();
        writerWaiting = false;
    }
}

bool Writer::Step()
{
    uint32_t drops = dropRequests.load();
    if (drops != dropsSeen_) {
        dropsSeen_ = drops;
        if (sink_ != nullptr) sink_->Drop();
        return true;
    }
    bool open = outputOpen.load();
    uint32_t session = sessions.load();
    if (sink_ != nullptr && (!open || session != sinkSession_)) {
        CloseSink();
        return true;
    }
    if (sink_ == nullptr) {
        if (!open) return false;
        sinkSession_ = session;
        ChooseSink();
        return true;
    }
    if (slot_ < 0) {
        slot_ = PickSlot(ticket_);
        if (slot_ < 0) return false;
        offset_ = 0;
    }
    return PlayOrFinish();
}

void Writer::ChooseSink()
{
    static PacedSink paced(WaveMonotonicClock);
    static AlsaSink soundCard;
    // Never destroyed: the writer may still be inside it while the process ends.
    static WavFileSink* wavFile = nullptr;
    static std::string refusedPath;

    sink_ = nullptr;
    if (WaveSink* test = testSink.load(); test != nullptr && test->Open()) {
        sink_ = test;
        sinkKind = WaveSinkKind::Test;
        return;
    }
    const char* path = std::getenv("T7EMU_WAV");
    if (path != nullptr && *path != '\0') {
        if (wavFile == nullptr || wavFile->Path() != path) {
            delete wavFile;
            wavFile = new WavFileSink(path, WaveMonotonicClock);
        }
        if (wavFile->Open()) {
            sink_ = wavFile;
            sinkKind = WaveSinkKind::WavFile;
            return;
        }
        // Said once for each path: the sounds go on to the next sink.
        if (refusedPath != path) {
            std::fprintf(stderr, "T7EMU_WAV: cannot create %s: %s\n", path, std::strerror(errno));
            refusedPath = path;
        }
    }
    if (soundCard.Open()) {
        sink_ = &soundCard;
        sinkKind = WaveSinkKind::SoundCard;
        return;
    }
    paced.Open();
    sink_ = &paced;
    sinkKind = WaveSinkKind::Paced;
}

void Writer::CloseSink()
{
    sink_->Close();
    sink_ = nullptr;
    sinkKind = WaveSinkKind::None;
    slot_ = -1;
}

// The slot of the oldest buffer not done, when it is queued for the sink's session, or -1.
// Buffers are numbered one by one and done in order (a reset makes them all done), so that is
// the one after the retired number; a scan by the slots' order alone could see a newer buffer
// before an older one that is being queued. What it reads may change under it; Claim checks it.
int Writer::PickSlot(uint32_t& ticket) const
{
    uint32_t oldest = NextTicket(retiredTicket.load());
    for (int i = 0; i < SlotCount; ++i) {
        const Slot& slot = slots[i];
        if (slot.state.load() != SlotQueued) continue;
        if (slot.ticket.load() == oldest && slot.session.load() == sinkSession_) {
            ticket = oldest;
            return i;
        }
    }
    return -1;
}

// Takes the slot for a moment; false, and the slot let go, when it no longer holds the buffer
// being played (a reset freed it, perhaps for a newer buffer or session).
bool Writer::Claim(Slot& slot) const
{
    int queued = SlotQueued;
    if (!slot.state.compare_exchange_strong(queued, SlotReading)) return false;
    if (slot.ticket.load() == ticket_ && slot.session.load() == sinkSession_) return true;
    Release(slot);
    return false;
}

// Gives a claimed slot back; false, and the slot freed, when a reset dropped it meanwhile.
bool Writer::Release(Slot& slot)
{
    int reading = SlotReading;
    if (slot.state.compare_exchange_strong(reading, SlotQueued)) return true;
    slot.state = SlotFree;
    return false;
}

bool Writer::PlayOrFinish()
{
    Slot& slot = slots[slot_];
    if (!Claim(slot)) {
        slot_ = -1;
        return true;
    }
    if (offset_ >= slot.length) {
        // Freed before the buffer is marked done, so a Write that follows the done always finds
        // a free slot.
        slot.state = SlotFree;
        slot_ = -1;
        Retire(ticket_);
        if (PlatformEvent* completion = completionEvent.load()) completion->Set();
        return true;
    }
    int length = std::min(WaveBlockBytes, slot.length - offset_);
    std::memcpy(block_, slot.bytes + offset_, static_cast<std::size_t>(length));
    offset_ += length;
    if (!Release(slot)) {
        slot_ = -1;
        return true;
    }
    // A reset that came meanwhile is dropped in the sink before anything more is played; the
    // block is taken again afterwards if its buffer was queued after that reset.
    if (dropRequests.load() != dropsSeen_) {
        offset_ -= length;
        return true;
    }
    sink_->Play(block_, length);
    return true;
}

}  // namespace

bool WaveBuffer::IsDone() const
{
    uint32_t ticket = ticket_.load();
    return ticket == 0 || !Later(ticket, retiredTicket.load());
}

bool WaveOutput::Open(PlatformEvent* completion)
{
    if (outputOpen.load()) return false;
    if (writerThread.load() == nullptr) {
        PlatformThread* thread = PlatformCreateThread(0, Writer::Main, nullptr);
        if (thread == nullptr) return false;
        writerThread = thread;
    }
    completionEvent = completion;
    ++sessions;
    outputOpen = true;
    CallMade();
    return true;
}

bool WaveOutput::IsOpen() { return outputOpen.load(); }

bool WaveOutput::Write(WaveBuffer& buffer)
{
    int queued = 0;
    Slot* free = nullptr;
    for (Slot& slot : slots) {
        int state = slot.state.load();
        if (state == SlotQueued || state == SlotReading) ++queued;
        if (state == SlotFree && free == nullptr) free = &slot;
    }
    bool fits = buffer.length >= 0 && buffer.length <= WaveBufferLimit &&
                (buffer.length == 0 || buffer.data != nullptr);
    if (!outputOpen.load() || queued >= WaveQueueLimit || free == nullptr || !fits) {
        buffer.ticket_ = retiredTicket.load();
        return false;
    }
    uint32_t ticket = NextTicket(issuedTicket.load());
    if (buffer.length > 0) std::memcpy(free->bytes, buffer.data, static_cast<std::size_t>(buffer.length));
    free->length = buffer.length;
    free->ticket = ticket;
    free->session = sessions.load();
    buffer.ticket_ = ticket;
    issuedTicket = ticket;
    free->state = SlotQueued;
    CallMade();
    return true;
}

void WaveOutput::Reset()
{
    bool wasQueued = SomethingQueued();
    DropQueued();
    if (wasQueued) {
        if (PlatformEvent* completion = completionEvent.load()) completion->Set();
    }
    CallMade();
}

void WaveOutput::Close()
{
    if (!outputOpen.load()) return;
    if (SomethingQueued()) {
        DropQueued();
        if (PlatformEvent* completion = completionEvent.load()) completion->Set();
    }
    outputOpen = false;
    CallMade();
}

WaveSinkKind WaveOutput::CurrentSinkKind() { return sinkKind.load(); }

void WaveOutput::SetTestSink(WaveSink* sink) { testSink = sink; }

bool WaveOutput::WriterWaitsForCalls()
{
    // Open starts the writer before it counts its call. A wake ends the wait only after a call
    // has been counted, so a writer still marked waiting while the counts differ is about to take
    // that call.
    if (writerThread.load() == nullptr) return true;
    return writerWaiting.load() && callsHandled.load() == callsMade.load();
}

void WaveOutput::WaitUntilWriterIdle()
{
    if (writerThread.load() == nullptr) return;
    for (;;) {
        // Reset before looking, as the writer does with its wake.
        writerIdle.Reset();
        if (callsHandled.load() == callsMade.load()) return;
        writerIdle.Wait();
    }
}
