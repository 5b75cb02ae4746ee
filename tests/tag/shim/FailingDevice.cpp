// A device that fails under one file, loaded with LD_PRELOAD into a program
// the tests start. It acts only on descriptors that name the file
// LARKSPUR_FAULT_PATH (its path with links resolved, as /proc shows it):
//
//   LARKSPUR_FAULT_CLOSE=1        close() closes the descriptor, then fails
//                                 with EIO, as NFS reports a write error at
//                                 close.
//   LARKSPUR_FAULT_WRITE_BUDGET=N the device takes N more bytes of writes;
//                                 the write that crosses N falls short, and
//                                 every write and truncate after it fails
//                                 with EIO.
//   LARKSPUR_FAULT_OLD_KERNEL=1   pwritev2() refuses RWF_APPEND with
//                                 EOPNOTSUPP, as kernels before 4.16 do.
//
// Any other descriptor, and every call when the variables are unset, goes
// straight to the C library.

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dlfcn.h>
#include <string_view>
#include <sys/types.h>
#include <sys/uio.h>
#include <unistd.h>

namespace {

template <class F>
F Next(const char* Name)
{
    return reinterpret_cast<F>(::dlsym(RTLD_NEXT, Name));
}

bool NamesTheFile(int Fd)
{
    const char* path = std::getenv("LARKSPUR_FAULT_PATH");
    if (!path || Fd < 0)
        return false;
    char link[64];
    std::snprintf(link, sizeof link, "/proc/self/fd/%d", Fd);
    char target[PATH_MAX];
    const ssize_t n = ::readlink(link, target, sizeof target);
    return n > 0 && std::string_view(target, static_cast<std::size_t>(n)) == path;
}

// Bytes the device still takes; negative: no budget.
long long& Budget()
{
    static long long budget = [] {
        const char* text = std::getenv("LARKSPUR_FAULT_WRITE_BUDGET");
        return text ? std::atoll(text) : -1LL;
    }();
    return budget;
}

bool Broken(int Fd)
{
    return Budget() == 0 && NamesTheFile(Fd);
}

// How many of Count bytes the device lets through (all when it has no
// budget); takes them from the budget.
std::size_t Take(int Fd, std::size_t Count)
{
    long long& budget = Budget();
    if (budget < 0 || !NamesTheFile(Fd))
        return Count;
    const std::size_t allowed = static_cast<std::size_t>(budget) < Count ? static_cast<std::size_t>(budget) : Count;
    budget -= static_cast<long long>(allowed);
    return allowed;
}

ssize_t Fail()
{
    errno = EIO;
    return -1;
}

// Cuts an iovec list to Count bytes, in place.
int CutVector(struct iovec* Vec, int N, std::size_t Count)
{
    int used = 0;
    for (; used < N && Count > 0; ++used) {
        if (Vec[used].iov_len > Count)
            Vec[used].iov_len = Count;
        Count -= Vec[used].iov_len;
    }
    return used;
}

std::size_t Total(const struct iovec* Vec, int N)
{
    std::size_t total = 0;
    for (int i = 0; i < N; ++i)
        total += Vec[i].iov_len;
    return total;
}

} // namespace

extern "C" {

int close(int Fd)
{
    const bool fail = std::getenv("LARKSPUR_FAULT_CLOSE") && NamesTheFile(Fd);
    const int result = Next<int (*)(int)>("close")(Fd);
    if (fail && result == 0) {
        errno = EIO;
        return -1;
    }
    return result;
}

ssize_t write(int Fd, const void* Buffer, size_t Count)
{
    if (Broken(Fd))
        return Fail();
    return Next<ssize_t (*)(int, const void*, size_t)>("write")(Fd, Buffer, Take(Fd, Count));
}

ssize_t pwrite(int Fd, const void* Buffer, size_t Count, off_t Offset)
{
    if (Broken(Fd))
        return Fail();
    return Next<ssize_t (*)(int, const void*, size_t, off_t)>("pwrite")(Fd, Buffer, Take(Fd, Count), Offset);
}

ssize_t pwrite64(int Fd, const void* Buffer, size_t Count, off_t Offset)
{
    if (Broken(Fd))
        return Fail();
    return Next<ssize_t (*)(int, const void*, size_t, off_t)>("pwrite64")(Fd, Buffer, Take(Fd, Count), Offset);
}

ssize_t pwritev2(int Fd, const struct iovec* Vec, int N, off_t Offset, int Flags)
{
    const auto real = Next<ssize_t (*)(int, const struct iovec*, int, off_t, int)>("pwritev2");
    if (Broken(Fd))
        return Fail();
    if ((Flags & RWF_APPEND) != 0 && std::getenv("LARKSPUR_FAULT_OLD_KERNEL") && NamesTheFile(Fd)) {
        errno = EOPNOTSUPP;
        return -1;
    }
    struct iovec cut[64];
    if (N <= 0 || N > 64)
        return real(Fd, Vec, N, Offset, Flags);
    std::memcpy(cut, Vec, sizeof(struct iovec) * static_cast<std::size_t>(N));
    return real(Fd, cut, CutVector(cut, N, Take(Fd, Total(Vec, N))), Offset, Flags);
}

ssize_t pwritev64v2(int Fd, const struct iovec* Vec, int N, off_t Offset, int Flags)
{
    return pwritev2(Fd, Vec, N, Offset, Flags);
}

int ftruncate(int Fd, off_t Length) noexcept
{
    if (Broken(Fd))
        return static_cast<int>(Fail());
    return Next<int (*)(int, off_t)>("ftruncate")(Fd, Length);
}

int ftruncate64(int Fd, off_t Length) noexcept
{
    if (Broken(Fd))
        return static_cast<int>(Fail());
    return Next<int (*)(int, off_t)>("ftruncate64")(Fd, Length);
}

} // extern "C"
