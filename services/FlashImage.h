// The settings flash: 32 KB in eight 4096-byte sectors, kept on the host in the settings file.
//
// FlashImage is the only code that touches the file. Every transfer is one pread or pwrite at
// its offset under the kernel lock, so two callers never interleave; each reports what it did, so
// that the store can reject a short bank and notice a failed save, and keeps the system's reason
// for the store to tell the user. Writing is a plain overwrite: no flash programming rule is
// imitated. The file is opened once and stays open, with an exclusive advisory lock (flock) on
// it: a second emulator in the same folder finds it locked and leaves it alone. Only programs
// that ask for the lock respect it. A fault seam lets a test stand in for a device that fails or
// dies in the middle of a write or a sync. Only a regular file is the flash: a folder, a device, a
// named pipe or a socket where the path leads is not opened, so nothing of it is read or written.
#pragma once

#include <cstdint>

constexpr int FlashSize = 0x8000;
constexpr int FlashSectorSize = 4096;
constexpr int FlashBankSize = FlashSize / 2;

class FlashImage {
public:
    // Names the settings file; set once by the start-up before the store loads.
    static void SetPath(const char* path);
    static const char* Path();
    // Opens the settings file for reading and writing, creating it (mode 0600) when it does not
    // exist, and locks it; a file found empty is filled with 32,768 bytes of 0xFF. An existing
    // file is never truncated. Where the system refuses writing to an existing file (no write
    // rights, a read-only file system), it is opened for reading only (ReadOnly, Error tells why).
    // False when it cannot be opened, is locked by another process (InUse) or cannot be filled,
    // and when it is no regular file (EISDIR for a folder, ENOTSUP for a device, a named pipe or
    // a socket, none of which is opened); Error tells why. A fill that fails removes the file this
    // call made, while the path still names it, or empties again the one it found empty, so that
    // no part of an erased flash is left for the next open to take as settings. Through a
    // symbolic link, the file the link names is opened or made, and a fill that fails leaves the
    // link as it was. The file kept open is the one the path names once it is locked; one removed
    // or replaced in between is left for the one there now.
    // Takes the kernel lock itself.
    static bool Open();
    // True while the file is open for reading only: every Write fails. Takes the kernel lock
    // itself.
    static bool ReadOnly();
    // True when the last Open found the file locked by another process.
    static bool InUse();
    // The system's error number of the last call that failed (EIO for a write cut short without
    // one), 0 before any failure. Takes the kernel lock itself.
    static int Error();
    // Each takes the kernel lock itself and never switches tasks; not on an interrupt path.
    // The bytes read (a short read, at the end of the file, leaves the rest of the buffer as it
    // was), or -1 when the file is not open or the system refused the read.
    static int Read(int offset, void* buffer, int length);
    // True when all length bytes were written.
    static bool Write(int offset, const void* data, int length);
    // Writes 4096 bytes of 0xFF at offset.
    static bool EraseSector(int offset);
    // Makes what was written so far durable (fdatasync).
    static bool Sync();
    // Closes the file, which gives up its lock (the next Open opens it again); for tests and the
    // end of the process.
    static void Close();
    static bool IsOpen();

    // When set, each Write (an erase is one) passes only its first seam(offset, length) bytes to
    // the file and fails when that is fewer than length; each Sync asks seam(-1, 0) and fails
    // without syncing on a negative answer. Null, the start value, leaves the file alone. Called
    // under the kernel lock, so it may not wait. Takes the kernel lock itself; for tests.
    using FaultSeam = int (*)(int offset, int length);
    static void SetFaultSeam(FaultSeam seam);
    // When not 0, every Read fails with this system error number, as from a failing device; 0,
    // the start value, reads the file. Takes the kernel lock itself; for tests.
    static void SetReadFault(int error);
};
