#pragma once

// How this process holds files now, seen from /proc: for tests of work done
// ahead on other threads.
#include <chrono>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <sys/stat.h>
#include <thread>
#include <vector>

// How this process holds a file now: descriptors open on it, and of those,
// descriptors that may write it.
struct THeld {
    int Open = 0;
    int Writable = 0;
};

inline THeld HeldHere(const std::string& Path)
{
    THeld Held;
    struct stat Wanted {};
    if (::stat(Path.c_str(), &Wanted) != 0)
        return Held;
    for (const auto& Fd : std::filesystem::directory_iterator("/proc/self/fd")) {
        struct stat Seen {};
        if (::stat(Fd.path().c_str(), &Seen) != 0 || Seen.st_dev != Wanted.st_dev || Seen.st_ino != Wanted.st_ino)
            continue;
        ++Held.Open;
        // The open flags, in octal, on the line "flags:" of its fdinfo.
        // (A descriptor another thread closes meanwhile reads as empty.)
        std::ifstream In("/proc/self/fdinfo/" + Fd.path().filename().string());
        const std::string Info((std::istreambuf_iterator<char>(In)), std::istreambuf_iterator<char>());
        const std::size_t At = Info.find("flags:");
        const long Flags = At == std::string::npos ? 0 : std::strtol(Info.c_str() + At + 6, nullptr, 8);
        if ((Flags & O_ACCMODE) != O_RDONLY)
            ++Held.Writable;
    }
    return Held;
}

// Waits (at most ten seconds) until the pool has opened every one of Paths
// for writing: proof that the work was done ahead of their turn.
inline bool OpenedAheadForWriting(const std::vector<std::string>& Paths)
{
    const auto Until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    for (;;) {
        bool All = true;
        for (const std::string& Path : Paths)
            All = All && HeldHere(Path).Writable > 0;
        if (All)
            return true;
        if (std::chrono::steady_clock::now() > Until)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
}
