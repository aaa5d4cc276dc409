// File failures a test can make happen for root and for a normal user alike, without mounting.
//
// Refused rights: a file or folder whose mode refuses writing refuses root only while root lacks
// the capabilities that override file rights. WithoutRightsOverride takes them from the effective
// set of the calling thread while it lives (the open must happen on that thread);
// DropRightsOverrideAtExec takes them for good from a forked child before its exec. For a normal
// user, who holds none, both change nothing, and the mode alone refuses.
//
// A full disk: FileSizeLimit makes every write past its size fail with EFBIG, as a disk that has
// no more room fails at the same place with ENOSPC; the limit is the whole process's.
#pragma once

#include <csignal>
#include <linux/capability.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

class WithoutRightsOverride {
public:
    WithoutRightsOverride()
    {
        header_.version = _LINUX_CAPABILITY_VERSION_3;
        header_.pid = 0;
        saved_ = syscall(SYS_capget, &header_, kept_) == 0;
        if (!saved_) return;
        __user_cap_data_struct reduced[2] = {kept_[0], kept_[1]};
        reduced[0].effective &= ~(CapabilityBit(CAP_DAC_OVERRIDE) | CapabilityBit(CAP_DAC_READ_SEARCH));
        syscall(SYS_capset, &header_, reduced);
    }
    ~WithoutRightsOverride()
    {
        if (saved_) syscall(SYS_capset, &header_, kept_);
    }
    WithoutRightsOverride(const WithoutRightsOverride&) = delete;
    WithoutRightsOverride& operator=(const WithoutRightsOverride&) = delete;

private:
    static unsigned CapabilityBit(int capability) { return 1U << capability; }

    __user_cap_header_struct header_{};
    __user_cap_data_struct kept_[2]{};
    bool saved_ = false;
};

// Between fork and exec: async-signal-safe calls only.
inline void DropRightsOverrideAtExec()
{
    prctl(PR_CAPBSET_DROP, CAP_DAC_OVERRIDE, 0, 0, 0);
    prctl(PR_CAPBSET_DROP, CAP_DAC_READ_SEARCH, 0, 0, 0);
}

class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t bytes)
    {
        getrlimit(RLIMIT_FSIZE, &kept_);
        // Past the limit the system sends SIGXFSZ, whose default ends the process; ignored, the
        // write fails instead.
        signal_ = std::signal(SIGXFSZ, SIG_IGN);
        rlimit limit = kept_;
        limit.rlim_cur = bytes;
        setrlimit(RLIMIT_FSIZE, &limit);
    }
    ~FileSizeLimit()
    {
        setrlimit(RLIMIT_FSIZE, &kept_);
        std::signal(SIGXFSZ, signal_);
    }
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;

private:
    rlimit kept_{};
    void (*signal_)(int) = SIG_DFL;
};
