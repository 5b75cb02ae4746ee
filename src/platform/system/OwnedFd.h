#pragma once

#include <unistd.h>
#include <utility>

// A file descriptor that is closed when its owner goes.
class TOwnedFd {
public:
    TOwnedFd() = default;
    explicit TOwnedFd(int Fd) : FFd(Fd) {}
    ~TOwnedFd() { Reset(); }
    TOwnedFd(TOwnedFd&& Other) noexcept : FFd(std::exchange(Other.FFd, -1)) {}
    TOwnedFd& operator=(TOwnedFd&& Other) noexcept
    {
        if (this != &Other)
            Reset(std::exchange(Other.FFd, -1));
        return *this;
    }
    TOwnedFd(const TOwnedFd&) = delete;
    TOwnedFd& operator=(const TOwnedFd&) = delete;

    int Get() const { return FFd; }
    explicit operator bool() const { return FFd >= 0; }
    // Closes the descriptor held, if any, and holds Fd instead.
    void Reset(int Fd = -1)
    {
        if (FFd >= 0)
            ::close(FFd);
        FFd = Fd;
    }

private:
    int FFd = -1;
};
