/*
 * Repeats with bare system calls the file work of reading, writing, updating and taking back a
 * 128-byte trailer. Each per-file function opens and closes its own descriptors and chains its
 * calls as conditions, so the first failure stops the rest and gives false. The pass functions run
 * these over a list of paths and, on the first failure, skip the benchmark and stop. Writes stay
 * in the files, so later passes see what earlier ones left.
 */
#include "support/Floors.h"

#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// The flags our file streams open with.
constexpr int OpenFlags = O_CLOEXEC | O_NONBLOCK;

bool LockIf(TFloorLock Lock, int Fd, int Operation)
{
    // With None no system call is made at all. LOCK_NB turns a lock held elsewhere into a failure
    // at once instead of a wait; closing the descriptor releases the lock.
    return Lock == TFloorLock::None || ::flock(Fd, Operation | LOCK_NB) == 0;
}

} // namespace

bool ReadFloorOnce(const std::string& Path, char (&Trailer)[TrailerBytes], TFloorLock Lock)
{
    const int fd = ::open(Path.c_str(), O_RDONLY | OpenFlags);
    if (fd < 0)
        return false;
    struct stat st;
    const bool ok = LockIf(Lock, fd, LOCK_SH) && ::fstat(fd, &st) == 0 && st.st_size >= TrailerBytes &&
        ::pread(fd, Trailer, TrailerBytes, st.st_size - TrailerBytes) == TrailerBytes;
    ::close(fd);
    return ok;
}

bool WriteFloorOnce(const std::string& Path, std::string_view Trailer, TFloorLock Lock)
{
    if (Trailer.size() != TrailerBytes)
        return false;
    int fd = ::open(Path.c_str(), O_RDONLY | OpenFlags);
    if (fd < 0)
        return false;
    struct stat st;
    char header[3];
    bool ok = LockIf(Lock, fd, LOCK_EX) && ::fstat(fd, &st) == 0 && st.st_size >= TrailerBytes &&
        ::pread(fd, header, 3, st.st_size - TrailerBytes) == 3;
    ::close(fd);
    if (!ok)
        return false;
    // The first open only settles whether a tag is there. The answer is used after the file is
    // closed and opened again, so it holds only if nothing else changes the file in between.
    const bool hasTag = std::memcmp(header, "TAG", 3) == 0;

    fd = ::open(Path.c_str(), O_WRONLY | OpenFlags);
    if (fd < 0)
        return false;
    // With a trailer that starts with TAG the file grows once: 1000 bytes without a tag become
    // 1128, and the next write finds the tag at 1000 and replaces it.
    ok = LockIf(Lock, fd, LOCK_EX) && ::fstat(fd, &st) == 0 &&
        ::pwrite(fd, Trailer.data(), TrailerBytes, hasTag ? st.st_size - TrailerBytes : st.st_size) == TrailerBytes;
    ::close(fd);
    return ok;
}

bool UpdateFloorOnce(const std::string& Path, std::string_view Trailer)
{
    char old[TrailerBytes];
    if (Trailer.size() != TrailerBytes || !ReadFloorOnce(Path, old, TFloorLock::Flock))
        return false;
    benchmark::DoNotOptimize(old);
    struct stat st;
    int fd = ::open(Path.c_str(), O_RDONLY | OpenFlags);
    if (fd < 0)
        return false;
    bool ok = LockIf(TFloorLock::Flock, fd, LOCK_EX) && ::fstat(fd, &st) == 0;
    ::close(fd);
    if (!ok)
        return false;

    fd = ::open(Path.c_str(), O_RDWR | OpenFlags);
    if (fd < 0)
        return false;
    ok = LockIf(TFloorLock::Flock, fd, LOCK_EX) && ::fstat(fd, &st) == 0 && st.st_size >= TrailerBytes &&
        ::pread(fd, old, TrailerBytes, st.st_size - TrailerBytes) == TrailerBytes;
    // Worked out even when the chain above failed, from values the earlier read and fstat left;
    // the write below is then skipped.
    const off_t at = std::memcmp(old, "TAG", 3) == 0 ? st.st_size - TrailerBytes : st.st_size;
    ok = ok && ::pwrite(fd, Trailer.data(), TrailerBytes, at) == TrailerBytes;
    ::close(fd);
    return ok;
}

bool TakeBackFloorOnce(const std::string& Path, std::string_view Trailer, TFloorLock Lock)
{
    if (Trailer.size() != TrailerBytes)
        return false;
    const int fd = ::open(Path.c_str(), O_RDWR | OpenFlags);
    if (fd < 0)
        return false;
    struct stat st;
    char old[TrailerBytes];
    // No tag is looked for: the last 128 bytes are replaced whatever they hold, so the size stays
    // the same.
    const bool ok = LockIf(Lock, fd, LOCK_EX) && ::fstat(fd, &st) == 0 && st.st_size >= TrailerBytes &&
        ::pread(fd, old, TrailerBytes, st.st_size - TrailerBytes) == TrailerBytes &&
        ::pwrite(fd, Trailer.data(), TrailerBytes, st.st_size - TrailerBytes) == TrailerBytes;
    benchmark::DoNotOptimize(old);
    ::close(fd);
    return ok;
}

bool ReadFloorPass(benchmark::State& State, const std::vector<std::string>& Paths, TFloorLock Lock)
{
    char trailer[TrailerBytes];
    for (const std::string& path : Paths) {
        if (!ReadFloorOnce(path, trailer, Lock)) {
            State.SkipWithError(("read floor failed on " + path).c_str());
            return false;
        }
        benchmark::DoNotOptimize(trailer);
    }
    return true;
}

bool WriteFloorPass(benchmark::State& State, const std::vector<std::string>& Paths, std::string_view Trailer,
                    TFloorLock Lock, bool ReadFirst)
{
    char old[TrailerBytes];
    for (const std::string& path : Paths) {
        if ((ReadFirst && !ReadFloorOnce(path, old, Lock)) || !WriteFloorOnce(path, Trailer, Lock)) {
            State.SkipWithError(("write floor failed on " + path).c_str());
            return false;
        }
        benchmark::DoNotOptimize(old);
    }
    return true;
}

void SetEntries(benchmark::State& State, std::int64_t Count)
{
    // Call this after the loop, when iterations() holds the final count: 10 iterations of 50 files
    // give 500 items.
    State.SetItemsProcessed(State.iterations() * Count);
    State.counters["entries"] = benchmark::Counter(static_cast<double>(Count));
}
