#pragma once
// A disk that fills up: while the guard lives, no file of this process can
// grow past `bytes`, and a write beyond it fails (EFBIG) instead of raising
// SIGXFSZ. Root is bound by it too. With Signal::AsTheProgramHasIt the guard
// leaves SIGXFSZ as the process has it, so what the program does about the
// signal itself is put to the test.

#include <csignal>
#include <sys/resource.h>

class FileSizeLimit {
public:
    enum class Signal { Ignored, AsTheProgramHasIt };

    explicit FileSizeLimit(rlim_t bytes, Signal signal = Signal::Ignored)
    {
        ::getrlimit(RLIMIT_FSIZE, &old_);
        if (signal == Signal::Ignored) oldHandler_ = std::signal(SIGXFSZ, SIG_IGN);
        rlimit small = old_;
        small.rlim_cur = bytes;
        ok_ = ::setrlimit(RLIMIT_FSIZE, &small) == 0;
    }
    ~FileSizeLimit()
    {
        ::setrlimit(RLIMIT_FSIZE, &old_);
        if (oldHandler_) std::signal(SIGXFSZ, oldHandler_);
    }
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;

    bool ok() const { return ok_; }

private:
    rlimit old_{};
    void (*oldHandler_)(int) = nullptr;
    bool ok_ = false;
};
