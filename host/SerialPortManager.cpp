#include "host/SerialPortManager.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include "kernel/KernelLock.h"
#include "kernel/Scheduler.h"
#include "kernel/Task.h"
#include "platform/PlatformThread.h"

namespace {

using PortRef = CountedRef<SerialPort, DestroyObject>;
using RecordRef = CountedRef<WriteRecord, DestroyObject>;

struct RateEntry {
    int32_t baud;
    speed_t speed;
};

constexpr RateEntry Rates[] = {
    {50, B50},           {75, B75},           {110, B110},         {134, B134},         {150, B150},
    {200, B200},         {300, B300},         {600, B600},         {1200, B1200},       {1800, B1800},
    {2400, B2400},       {4800, B4800},       {9600, B9600},       {19200, B19200},     {38400, B38400},
    {57600, B57600},     {115200, B115200},   {230400, B230400},   {460800, B460800},   {500000, B500000},
    {576000, B576000},   {921600, B921600},   {1000000, B1000000}, {1152000, B1152000}, {1500000, B1500000},
    {2000000, B2000000}, {2500000, B2500000}, {3000000, B3000000}, {3500000, B3500000}, {4000000, B4000000},
};

constexpr int BaudChangeZeros = 17;
constexpr int32_t NewRateDelayMs = 20;
constexpr int RateChangeWaitMs = 20;

// The thread group and the slots; guarded by the kernel lock.
uint8_t stopping = 0;
int threadCount = 0;
PlatformEvent allEnded;
PortRef slots[SerialSlotCount];
std::string devicePaths[SerialSlotCount];
uint64_t bytesRead[SerialSlotCount] = {};

bool SlotInRange(int slot) { return slot >= 0 && slot < SerialSlotCount; }

const RateEntry* FindRate(int32_t baud)
{
    for (const RateEntry& entry : Rates)
        if (entry.baud == baud) return &entry;
    return nullptr;
}

// Wakes the port's thread. Lock held; never waits.
void KickLocked(SerialPort& port)
{
    port.kickPending = 1;
    const uint64_t one = 1;
    (void)!write(port.kick, &one, sizeof one);
}

// Empties the port's slot when it still holds this port. Lock held.
void EmptySlotLocked(SerialPort& port)
{
    if (slots[port.slot].Get() == &port) slots[port.slot].Release();
}

// A record of length bytes (copied from data, or zeros when data is null), or null when the
// arena has no room. Lock held (the heap takes it too).
WriteRecord* MakeRecord(const uint8_t* data, int length, int32_t baud, int32_t delayMs)
{
    WriteRecord* record = new WriteRecord;
    if (record == nullptr) return nullptr;
    record->data = NewBuffer<uint8_t>(length);
    if (!record->data) {
        delete record;
        return nullptr;
    }
    if (data != nullptr)
        std::memcpy(record->data.Get(), data, static_cast<std::size_t>(length));
    else
        std::memset(record->data.Get(), 0, static_cast<std::size_t>(length));
    record->length = length;
    record->baud = baud;
    record->delayMs = delayMs;
    return record;
}

// Appends record; the first in an empty queue kicks the thread. Lock held.
void AppendLocked(SerialPort& port, WriteRecord* record)
{
    if (port.queueTail == nullptr)
        port.queueHead = record;
    else
        port.queueTail->next = record;
    port.queueTail = record;
    if (++port.queueCount == 1) {
        port.writeKick = 1;
        KickLocked(port);
    }
}

// Drops the head record; the next one, if any, is looked at on the thread's next round. Lock held.
void RemoveHeadLocked(SerialPort& port)
{
    port.headInFlight = 0;
    if (!port.queueHead) return;
    RecordRef next = port.queueHead->next;
    port.queueHead = next.Get();
    if (!port.queueHead) port.queueTail = nullptr;
    --port.queueCount;
    if (port.queueHead) port.writeKick = 1;
}

void ClearQueueLocked(SerialPort& port)
{
    while (port.queueHead) RemoveHeadLocked(port);
    port.writeKick = 0;
    port.delayCountdown = SerialNoCountdown;
}

// What the thread does next with its queue.
enum class WriteStep { Idle, Write, Drain };

// Starts the head when the kick allows it: at once when it has no delay or its countdown has run
// out, else the countdown starts (unless one runs). Lock held.
WriteStep NextWriteStepLocked(SerialPort& port, RecordRef& record)
{
    if (port.hungUp) {
        ClearQueueLocked(port);
        return WriteStep::Idle;
    }
    WriteRecord* head = port.queueHead.Get();
    if (port.headInFlight) {
        if (head->written < head->length) {
            record = head;
            return WriteStep::Write;
        }
        return WriteStep::Drain;
    }
    if (!port.writeKick) return WriteStep::Idle;
    port.writeKick = 0;
    if (head == nullptr) return WriteStep::Idle;
    if (head->delayMs < 1 || port.delayCountdown == 0) {
        port.delayCountdown = SerialNoCountdown;
        port.headInFlight = 1;
        record = head;
        return WriteStep::Write;
    }
    if (port.delayCountdown == SerialNoCountdown) port.delayCountdown = head->delayMs;
    return WriteStep::Idle;
}

void MarkHungUp(SerialPort& port)
{
    KernelLock();
    port.hungUp = 1;
    KernelUnlock();
}

// Sets the device to baud, 8N1, raw, no flow control, reads returning at once, when it is not
// set so already; then writes one zero byte and gives it up to 20 ms. False when the device
// refuses the settings. Port thread, lock not held.
bool SetDeviceRate(SerialPort& port, int32_t baud)
{
    if (baud == port.deviceBaud) return true;
    const RateEntry* rate = FindRate(baud);
    termios settings{};
    if (rate == nullptr || tcgetattr(port.device, &settings) != 0) return false;
    cfmakeraw(&settings);
    settings.c_cflag &= ~static_cast<tcflag_t>(CSIZE | PARENB | CSTOPB | CRTSCTS);
    settings.c_cflag |= CS8 | CLOCAL | CREAD;
    settings.c_iflag &= ~static_cast<tcflag_t>(IXON | IXOFF | IXANY);
    settings.c_cc[VMIN] = 0;
    settings.c_cc[VTIME] = 0;
    cfsetispeed(&settings, rate->speed);
    cfsetospeed(&settings, rate->speed);
    if (tcsetattr(port.device, TCSANOW, &settings) != 0) return false;
    KernelLock();
    port.deviceBaud = baud;
    KernelUnlock();
    const uint8_t zero = 0;
    if (write(port.device, &zero, 1) == 1) return true;
    if (errno != EAGAIN && errno != EINTR) return false;
    pollfd writable{port.device, POLLOUT, 0};
    if (poll(&writable, 1, RateChangeWaitMs) == 1 && (writable.revents & POLLOUT) != 0)
        (void)!write(port.device, &zero, 1);
    return true;
}

// Exclusive use ends before the close: a pseudo terminal keeps the flag while its other side is
// held, and anyone but root would then be refused every later open.
void CloseDevice(int device)
{
    ioctl(device, TIOCNXCL);
    close(device);
}

bool OpenDevice(SerialPort& port, int32_t baud)
{
    if (port.devicePath.empty()) return false;
    port.device = open(port.devicePath.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (port.device < 0) return false;
    if (ioctl(port.device, TIOCEXCL) == 0 && SetDeviceRate(port, baud)) return true;
    CloseDevice(port.device);
    port.device = -1;
    return false;
}

// Reads one chunk and hands it to the callback inside an interrupt. Port thread, lock not held.
void ReadChunk(SerialPort& port)
{
    ByteArrayRef buffer = NewBuffer<uint8_t>(SerialChunkBytes);
    // With the arena full the bytes are still taken off the device, and lost.
    uint8_t spill[SerialChunkBytes];
    uint8_t* target = buffer ? buffer.Get() : spill;
    const ssize_t count = read(port.device, target, SerialChunkBytes);
    if (count < 0) {
        if (errno != EAGAIN && errno != EINTR) MarkHungUp(port);
        return;
    }
    if (count == 0) return;
    InterruptEnter();
    bytesRead[port.slot] += static_cast<uint64_t>(count);
    if (!buffer) {
        InterruptLeave();
        return;
    }
    if (port.callback != nullptr) port.callback(buffer, static_cast<int>(count), port.context);
    buffer.Release();
    InterruptLeave();
}

// Writes what the device takes of record; false when it took nothing for now. Port thread, lock
// not held (the record is held by the caller and only this thread changes its written count).
bool WriteSome(SerialPort& port, WriteRecord& record)
{
    if (!SetDeviceRate(port, record.baud)) {
        MarkHungUp(port);
        return true;
    }
    const int32_t left = record.length - record.written;
    if (left == 0) return true;
    const ssize_t count = write(port.device, record.data.Get() + record.written, static_cast<std::size_t>(left));
    if (count < 0) {
        if (errno == EAGAIN || errno == EINTR) return false;
        MarkHungUp(port);
        return true;
    }
    KernelLock();
    record.written += static_cast<int32_t>(count);
    KernelUnlock();
    return count == left;
}

// How long to wait before asking the driver again whether its output queue is empty: about the
// time its bytes take on the line.
int DrainWaitMs(const SerialPort& port)
{
    int queued = 0;
    if (ioctl(port.device, TIOCOUTQ, &queued) != 0 || queued <= 0) return 0;
    const int32_t baud = std::max<int32_t>(port.deviceBaud, 1);
    return static_cast<int>(std::clamp<long long>(queued * 10000LL / baud, 1, 1000));
}

void RunPort(SerialPort& port)
{
    bool waitWritable = false;
    for (;;) {
        RecordRef record;
        KernelLock();
        if (port.closing) {
            KernelUnlock();
            return;
        }
        const WriteStep step = NextWriteStepLocked(port, record);
        KernelUnlock();

        int timeoutMs = -1;
        if (step == WriteStep::Write && !waitWritable) {
            waitWritable = !WriteSome(port, *record);
            continue;
        }
        if (step == WriteStep::Drain) {
            timeoutMs = DrainWaitMs(port);
            if (timeoutMs == 0) {
                KernelLock();
                RemoveHeadLocked(port);
                KernelUnlock();
                continue;
            }
        }

        KernelLock();
        const bool readDevice = port.hungUp == 0;
        port.inPoll = step == WriteStep::Idle;
        KernelUnlock();
        pollfd waits[2] = {
            {readDevice ? port.device : -1, static_cast<short>(POLLIN | (waitWritable ? POLLOUT : 0)), 0},
            {port.kick, POLLIN, 0},
        };
        const int ready = poll(waits, 2, timeoutMs);
        if ((waits[1].revents & POLLIN) != 0) {
            uint64_t kicks = 0;
            (void)!read(port.kick, &kicks, sizeof kicks);
        }
        KernelLock();
        port.inPoll = 0;
        port.kickPending = 0;
        KernelUnlock();
        if (ready <= 0) continue;
        if ((waits[0].revents & POLLOUT) != 0) waitWritable = false;
        if ((waits[0].revents & POLLIN) != 0) ReadChunk(port);
        if ((waits[0].revents & (POLLHUP | POLLERR | POLLNVAL)) != 0) MarkHungUp(port);
    }
}

void PortThread(void* argument)
{
    SerialPort& port = *static_cast<SerialPort*>(argument);
    char name[16];
    std::snprintf(name, sizeof name, "ComPort %d", static_cast<int>(port.slot));
    CreateThreadNameWindow(name);
    port.started.Set();
    port.go.Wait();

    KernelLock();
    const int32_t baud = port.baudRate;
    KernelUnlock();
    const bool open = OpenDevice(port, baud);
    KernelLock();
    if (open && !port.stopAsked) {
        port.closing = 0;
    } else {
        // Emptied before Open returns, so that its caller may close and open the slot again at
        // once.
        port.closing = 1;
        EmptySlotLocked(port);
    }
    port.openAttempted.Set();
    KernelUnlock();

    if (open) {
        RunPort(port);
        CloseDevice(port.device);
    }
    KernelLock();
    port.device = -1;
    ClearQueueLocked(port);
    PlatformCloseThread(port.thread);
    port.thread = nullptr;
    KernelUnlock();

    InterruptEnter();
    port.ended.Set();
    EmptySlotLocked(port);
    if (--threadCount == 0) allEnded.Set();
    InterruptLeave();
    Release(&port, DestroyObject);
}

}  // namespace

bool SerialRateSupported(int32_t baud) { return FindRate(baud) != nullptr; }

SerialPort::~SerialPort()
{
    if (kick >= 0) close(kick);
}

bool SerialPortManager::Open(int slot, int32_t baud, SerialReceiveCallback callback, void* context)
{
    if (!SlotInRange(slot) || !SerialRateSupported(baud)) return false;
    PortRef port = new SerialPort;
    if (!port) return false;
    port->baudRate = baud;
    port->slot = static_cast<int16_t>(slot);
    port->devicePath = devicePaths[slot];
    port->kick = eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
    if (port->kick < 0) return false;

    KernelLock();
    if (slots[slot] || stopping) {
        KernelUnlock();
        return false;
    }
    slots[slot] = port.Get();
    if (threadCount++ == 0) allEnded.Reset();
    // The thread's own reference, released as its last act.
    AddRef(port.Get());
    KernelUnlock();

    PlatformThread* thread = PlatformCreateThread(0, PortThread, port.Get());
    if (thread == nullptr) {
        KernelLock();
        EmptySlotLocked(*port);
        if (--threadCount == 0) allEnded.Set();
        port->ended.Set();
        KernelUnlock();
        Release(port.Get(), DestroyObject);
        return false;
    }
    PlatformSetThreadPriority(thread, PlatformPriority::TimeCritical);
    port->started.Wait();
    KernelLock();
    port->thread = thread;
    port->callback = callback;
    port->context = context;
    KernelUnlock();
    port->go.Set();
    port->openAttempted.Wait();
    return true;
}

bool SerialPortManager::Send(int slot, const uint8_t* data, int length)
{
    if (!SlotInRange(slot) || data == nullptr || length <= 0) return false;
    KernelLock();
    SerialPort* port = slots[slot].Get();
    bool queued = false;
    if (port != nullptr && !port->closing && port->queueCount < SerialQueueLimit) {
        WriteRecord* record = MakeRecord(data, length, port->baudRate, 0);
        if (record != nullptr) {
            AppendLocked(*port, record);
            queued = true;
        }
    }
    KernelUnlock();
    return queued;
}

bool SerialPortManager::SetBaud(int slot, int32_t baud)
{
    if (!SlotInRange(slot) || !SerialRateSupported(baud)) return false;
    KernelLock();
    SerialPort* port = slots[slot].Get();
    bool done = false;
    if (port != nullptr && !port->closing) {
        if (baud == port->baudRate) {
            done = true;
        } else if (port->queueCount <= SerialQueueLimit - 2) {
            RecordRef zeros = MakeRecord(nullptr, BaudChangeZeros, port->baudRate, 0);
            RecordRef zero = MakeRecord(nullptr, 1, baud, NewRateDelayMs);
            if (zeros && zero) {
                AppendLocked(*port, zeros.Get());
                port->baudRate = baud;
                AppendLocked(*port, zero.Get());
                done = true;
            }
        }
    }
    KernelUnlock();
    return done;
}

void SerialPortManager::Close(int slot)
{
    if (!SlotInRange(slot)) return;
    KernelLock();
    PortRef port = slots[slot];
    if (port && !port->stopAsked) {
        port->stopAsked = 1;
        port->closing = 1;
        KickLocked(*port);
    }
    KernelUnlock();
    // The kick stays in the eventfd until the thread takes it, so one is enough.
    if (port) port->ended.Wait();
}

void SerialPortManager::CloseAll()
{
    // Stopping first: an Open that comes between two closes then cannot leave a thread running.
    KernelLock();
    stopping = 1;
    KernelUnlock();
    for (int slot = 0; slot < SerialSlotCount; ++slot) Close(slot);
    KernelLock();
    const bool running = threadCount > 0;
    KernelUnlock();
    if (running) allEnded.Wait();
}

void SerialPortManager::SerialTick()
{
    KernelLock();
    for (PortRef& slot : slots) {
        SerialPort* port = slot.Get();
        if (port == nullptr || port->closing || port->delayCountdown == SerialNoCountdown) continue;
        port->delayCountdown = std::max<int32_t>(port->delayCountdown - SerialTickMs, 0);
        if (port->delayCountdown == 0) {
            port->writeKick = 1;
            KickLocked(*port);
        }
    }
    KernelUnlock();
}

void SerialPortManager::SetDevicePath(int slot, const std::string& path)
{
    if (SlotInRange(slot)) devicePaths[slot] = path;
}

void SerialPortManager::UseHostDevices()
{
    for (int slot = 0; slot < SerialSlotCount; ++slot) {
        char name[16];
        std::snprintf(name, sizeof name, "T7EMU_COM%d", slot + 1);
        const char* chosen = std::getenv(name);
        if (chosen != nullptr && *chosen != '\0') {
            devicePaths[slot] = chosen;
        } else {
            std::snprintf(name, sizeof name, "/dev/ttyS%d", slot);
            devicePaths[slot] = name;
        }
    }
}

bool SerialPortManager::Settled()
{
    KernelLock();
    int open = 0;
    bool settled = true;
    for (const PortRef& slot : slots) {
        const SerialPort* port = slot.Get();
        if (port == nullptr) continue;
        ++open;
        int unread = 0;
        if (!port->inPoll || port->kickPending || port->writeKick || port->headInFlight ||
            (!port->hungUp && (ioctl(port->device, FIONREAD, &unread) != 0 || unread > 0)))
            settled = false;
    }
    settled = settled && threadCount == open;
    KernelUnlock();
    return settled;
}

uint64_t SerialPortManager::BytesRead(int slot)
{
    if (!SlotInRange(slot)) return 0;
    KernelLock();
    const uint64_t count = bytesRead[slot];
    KernelUnlock();
    return count;
}

int SerialPortManager::QueuedRecords(int slot)
{
    if (!SlotInRange(slot)) return 0;
    KernelLock();
    const int count = slots[slot] ? slots[slot]->queueCount : 0;
    KernelUnlock();
    return count;
}
