// The device's four serial ports (COM1 to COM4, slots 0 to 3) on host terminal devices.
//
// Each open port has a host thread of its own ("ComPort 0" to "ComPort 3") that opens the
// device non-blocking and exclusive, in raw 8N1 with no flow control, and then waits in one poll
// on the device and on an eventfd, the kick. What arrives is read in chunks of up to
// SerialChunkBytes into a counted arena buffer and handed to the port's receive callback inside
// an interrupt. What is sent is a queue of write records, each written at its own rate once its
// delay has passed: a record's delay is counted down by the serial tick (every 10 ms, from the
// tick grid), so delays follow whatever clock drives the grid. The next record starts only when
// the one before has gone out whole (all written and the driver's output queue empty), since a
// rate change while bytes are still leaving would garble them; a write that the device takes
// only in part keeps its record at the head. Every change of the device's rate writes one zero
// byte and waits up to 20 ms for it.
//
// Locks: the kernel lock guards the slots, the thread count, each port's queue and fields; it is
// never held for the device's open, poll, read or write. Open, Close and CloseAll wait on platform
// events outside the kernel lock; Send, SetBaud and SerialTick never wait.
//
// Device paths: empty (no device) unless set. The emulator's entry calls UseHostDevices; tests
// and the headless run set their own with SetDevicePath, so they never open the host's ports.
//
// Limits: a port whose peer hangs up (a pseudo terminal whose other side closed) stops reading
// and drops what is queued until it is closed. The driver's own input and output buffer sizes are
// left as the host has them. A port that cannot open empties its slot before Open returns, so
// its Send calls fail; nothing is said about it.
#pragma once

#include <climits>
#include <cstdint>
#include <string>

#include "platform/PlatformEvent.h"
#include "runtime/CountedObject.h"
#include "services/SerialLinks.h"

struct PlatformThread;

constexpr int SerialSlotCount = 4;
// The most records a port's queue holds.
constexpr int SerialQueueLimit = 40;
// The largest chunk read at once.
constexpr int SerialChunkBytes = 1274;
// A delay countdown that is not running.
constexpr int32_t SerialNoCountdown = INT32_MAX;
// The serial tick's period.
constexpr int32_t SerialTickMs = 10;

// True for the rates the host's terminal devices take: 50 to 4,000,000 baud from the standard
// table. Any context.
bool SerialRateSupported(int32_t baud);

// One queued write: length bytes of data at baud, not before delayMs have passed since it came
// to the head of the queue. Guarded by the kernel lock.
class WriteRecord : public CountedObject {
public:
    int32_t delayMs = 0;
    int32_t baud = 0;
    int32_t written = 0;
    int32_t length = 0;
    ByteArrayRef data;
    // The queue's link.
    CountedRef<WriteRecord, DestroyObject> next;
};

// One open port. Its fields are guarded by the kernel lock; device and kick are used by the
// port's thread outside it.
class SerialPort : public CountedObject {
public:
    ~SerialPort() override;

    // The rate of newly queued records.
    int32_t baudRate = 0;
    // 1 until the port is open, 1 again once it is to stop.
    uint8_t closing = 1;
    CountedRef<WriteRecord, DestroyObject> queueHead;
    WriteRecord* queueTail = nullptr;
    int16_t queueCount = 0;
    // Set when the queue needs the thread's attention.
    uint8_t writeKick = 0;
    // Milliseconds left before the head may be written; SerialNoCountdown when none runs.
    int32_t delayCountdown = SerialNoCountdown;
    SerialReceiveCallback callback = nullptr;
    void* context = nullptr;
    // The rate the device is set to; 0 until it is first set.
    int32_t deviceBaud = 0;
    int16_t slot = 0;
    // The device's descriptor (-1 until open); the thread's handle.
    int device = -1;
    PlatformThread* thread = nullptr;
    PlatformEvent started;
    PlatformEvent go;
    PlatformEvent openAttempted;
    PlatformEvent ended;
    // The eventfd the port's poll watches; lives as long as the port.
    int kick = -1;
    // Set by Close: the thread stops even when its open succeeds after the request.
    uint8_t stopAsked = 0;
    // The head record's write has begun.
    uint8_t headInFlight = 0;
    // A kick was made that the thread has not yet taken from the eventfd.
    uint8_t kickPending = 0;
    // The thread waits in its poll with nothing left to do until a byte, a kick or a tick.
    uint8_t inPoll = 0;
    // The device reported a hang-up or an error: it is no longer read or written.
    uint8_t hungUp = 0;
    std::string devicePath;
};

class SerialPortManager {
public:
    // Opens slot at baud with callback. False for a slot outside 0..3, a slot already open, a
    // rate the port does not take, or once CloseAll has begun. Otherwise starts the port's
    // thread and returns once it has tried to open the device: true even when it could not (the
    // slot is then empty again, and Send fails). Lock not held; waits on platform events, so
    // never on an interrupt path.
    static bool Open(int slot, int32_t baud, SerialReceiveCallback callback, void* context);
    // Queues length bytes at the port's current rate with no delay. False when the slot is out
    // of range or closed, the port is closing, length is not above 0, or SerialQueueLimit records
    // are queued. Takes the kernel lock; never waits; tasks and interrupt paths.
    static bool Send(int slot, const uint8_t* data, int length);
    // A new rate for the port: 17 zero bytes at the old rate, then, 20 ms after they have gone,
    // one zero byte at the new one. The current rate queues nothing and is true; false, with
    // nothing queued, when the slot is not open, the rate is not one the port takes, or the two
    // records do not fit the queue. Takes the kernel lock; never waits; tasks and interrupt paths.
    static bool SetBaud(int slot, int32_t baud);
    // Stops the port's thread and returns once it has ended, also when another caller is already
    // closing it; an empty slot returns at once. Lock not held; waits on a platform event, so
    // never on an interrupt path.
    static void Close(int slot);
    // Refuses every later Open, closes the four slots and waits until every port thread has
    // ended. As Close.
    static void CloseAll();
    // Counts every running delay down by SerialTickMs; one that reaches 0 kicks its thread.
    // Interrupt path (the tick grid); takes the kernel lock; never waits.
    static void SerialTick();

    // The device slot opens from the next Open on; empty for none. Not locked: before the tasks
    // start (or, in a test, while no port is opening).
    static void SetDevicePath(int slot, const std::string& path);
    // /dev/ttyS0 to /dev/ttyS3, each replaced by the environment variable T7EMU_COM1 to
    // T7EMU_COM4 when it names a device. As SetDevicePath; the emulator's entry, once.
    static void UseHostDevices();

    // True when no port has anything to do until a byte arrives, a tick passes or a call comes:
    // every open port's thread waits in its poll with no kick untaken, no byte unread and no
    // record it could write now (a record waiting for its delay may be queued), and no port is
    // opening or ending. Bytes a peer has written that the host has not yet passed on to the
    // device cannot be seen. Takes the kernel lock; never waits; any thread.
    static bool Settled();
    // The bytes read from slot's devices since the start, over all its opens. Takes the kernel
    // lock; any thread.
    static uint64_t BytesRead(int slot);
    // The records queued on slot (0 when it is closed). Takes the kernel lock; any thread.
    static int QueuedRecords(int slot);
};
