#include "platform/system/FileStream.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/uio.h>
#include <unistd.h>
#include <utility>

EFOpenError::EFOpenError(const std::string& Path) : std::runtime_error(std::string(Reason) + ' ' + Path) {}

namespace {

int OpenFlags(TFileAccess Access)
{
    switch (Access) {
    case TFileAccess::Read: return O_RDONLY;
    case TFileAccess::Write: return O_WRONLY;
    case TFileAccess::ReadWrite: return O_RDWR;
    }
    return O_RDONLY;
}

int LockOperation(TFileShare Share)
{
    switch (Share) {
    case TFileShare::DenyNone: return 0;
    case TFileShare::DenyWrite: return LOCK_SH;
    case TFileShare::DenyRead:
    case TFileShare::DenyAll: return LOCK_EX;
    }
    return 0;
}

template <class F>
auto RetryOnSignal(F f)
{
    decltype(f()) r;
    do
        r = f();
    while (r < 0 && errno == EINTR);
    return r;
}

enum class TDirection { Read, Write };

// Moves Count bytes in as many steps as the system takes; Step(Done) moves
// what is left after the first Done bytes. Stops at the end of the file (a
// read of 0 bytes) and at a failure. Gives the bytes moved, or -1 when
// nothing was moved because the first step failed, or a write made no
// progress.
template <class F>
std::ptrdiff_t Transfer(TDirection Direction, std::size_t Count, F Step)
{
    std::size_t done = 0;
    while (done < Count) {
        const ssize_t n = RetryOnSignal([&] { return Step(done); });
        if (n < 0 || (n == 0 && Direction == TDirection::Write))
            return done ? static_cast<std::ptrdiff_t>(done) : -1;
        if (n == 0)
            break;
        done += static_cast<std::size_t>(n);
    }
    return static_cast<std::ptrdiff_t>(done);
}

} // namespace

// O_NONBLOCK keeps an open of a FIFO from hanging; it changes nothing for
// regular files.
static int OpenHandle(const std::string& Path, TFileAccess Access, TLastLink Last = TLastLink::Followed)
{
    const int Flags = OpenFlags(Access) | O_CLOEXEC | O_NONBLOCK | (Last == TLastLink::Refused ? O_NOFOLLOW : 0);
    return RetryOnSignal([&] { return ::open(Path.c_str(), Flags); });
}

TFileStream::TFileStream(const std::string& Path, TFileAccess Access, TFileShare Share)
{
    FHandle = OpenHandle(Path, Access);
    if (FHandle < 0)
        throw EFOpenError(Path);
    // A folder (or a FIFO, a device) opens for reading on Linux, but it is no
    // file to stream: fail as the open of a folder fails on Windows.
    struct stat st;
    if (::fstat(FHandle, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(FHandle);
        FHandle = -1;
        throw EFOpenError(Path);
    }
    Lock(Path, Share);
}

void TFileStream::Lock(const std::string& Path, TFileShare Share)
{
    const int lock = LockOperation(Share);
    if (lock != 0 && RetryOnSignal([&] { return ::flock(FHandle, lock | LOCK_NB); }) != 0) {
        ::close(FHandle);
        FHandle = -1;
        throw EFOpenError(Path);
    }
}

std::optional<TFileStream> TFileStream::OpenExisting(const std::string& Path, TFileAccess Access, TFileShare Share,
                                                     TLastLink Last)
{
    TFileStream f;
    f.FHandle = OpenHandle(Path, Access, Last);
    if (f.FHandle < 0) {
        const int error = errno;
        if (error == ENOENT || error == ENOTDIR || error == ENAMETOOLONG || error == ELOOP)
            return std::nullopt;
        struct stat st;
        if (::stat(Path.c_str(), &st) == 0 && S_ISREG(st.st_mode))
            throw EFOpenError(Path); // there, but not to be opened
        return std::nullopt;
    }
    // Locked before the fstat, so that the size noted is one that no other
    // locking opener can change any more. A refused lock counts only for a
    // regular file.
    const int lock = LockOperation(Share);
    const bool locked = lock == 0 || RetryOnSignal([&] { return ::flock(f.FHandle, lock | LOCK_NB); }) == 0;
    struct stat st;
    if (::fstat(f.FHandle, &st) != 0 || !S_ISREG(st.st_mode))
        return std::nullopt; // a folder or a device: closed by f's destructor
    if (!locked)
        throw EFOpenError(Path); // closed by f's destructor
    f.FMode = st.st_mode & 07777;
    f.FSizeAtOpen = st.st_size;
    f.FDevice = st.st_dev;
    f.FInode = st.st_ino;
    f.FOwner = st.st_uid;
    return f;
}

TFileStream::~TFileStream()
{
    if (FHandle >= 0)
        ::close(FHandle); // closing releases the lock
}

TFileStream::TFileStream(TFileStream&& Other) noexcept
    : FHandle(std::exchange(Other.FHandle, -1)),
      FMode(Other.FMode),
      FSizeAtOpen(Other.FSizeAtOpen),
      FDevice(Other.FDevice),
      FInode(Other.FInode),
      FOwner(Other.FOwner)
{
}

TFileStream& TFileStream::operator=(TFileStream&& Other) noexcept
{
    if (this != &Other) {
        if (FHandle >= 0)
            ::close(FHandle);
        FHandle = std::exchange(Other.FHandle, -1);
        FMode = Other.FMode;
        FSizeAtOpen = Other.FSizeAtOpen;
        FDevice = Other.FDevice;
        FInode = Other.FInode;
        FOwner = Other.FOwner;
    }
    return *this;
}

std::int64_t TFileStream::Seek(std::int64_t Offset, TSeekOrigin Origin)
{
    const int whence = Origin == TSeekOrigin::Begin ? SEEK_SET : Origin == TSeekOrigin::Current ? SEEK_CUR : SEEK_END;
    return ::lseek(FHandle, static_cast<off_t>(Offset), whence);
}

std::ptrdiff_t TFileStream::Read(void* Buffer, std::size_t Count)
{
    char* bytes = static_cast<char*>(Buffer);
    return Transfer(TDirection::Read, Count,
                    [&](std::size_t Done) { return ::read(FHandle, bytes + Done, Count - Done); });
}

std::ptrdiff_t TFileStream::Write(const void* Buffer, std::size_t Count)
{
    const char* bytes = static_cast<const char*>(Buffer);
    return Transfer(TDirection::Write, Count,
                    [&](std::size_t Done) { return ::write(FHandle, bytes + Done, Count - Done); });
}

std::ptrdiff_t TFileStream::ReadAt(void* Buffer, std::size_t Count, std::int64_t Offset)
{
    char* bytes = static_cast<char*>(Buffer);
    return Transfer(TDirection::Read, Count, [&](std::size_t Done) {
        return ::pread(FHandle, bytes + Done, Count - Done,
                       static_cast<off_t>(Offset + static_cast<std::int64_t>(Done)));
    });
}

std::ptrdiff_t TFileStream::WriteAt(const void* Buffer, std::size_t Count, std::int64_t Offset)
{
    const char* bytes = static_cast<const char*>(Buffer);
    return Transfer(TDirection::Write, Count, [&](std::size_t Done) {
        return ::pwrite(FHandle, bytes + Done, Count - Done,
                        static_cast<off_t>(Offset + static_cast<std::int64_t>(Done)));
    });
}

std::ptrdiff_t TFileStream::Append(const void* Buffer, std::size_t Count)
{
    // RWF_APPEND appends this one write without changing the descriptor,
    // whose positioned writes keep their offsets.
    iovec bytes{const_cast<void*>(Buffer), Count};
    ssize_t n = RetryOnSignal([&] { return ::pwritev2(FHandle, &bytes, 1, -1, RWF_APPEND); });
    if (n < 0 && (errno == EOPNOTSUPP || errno == ENOSYS)) {
        // A kernel older than 4.16: O_APPEND on the descriptor for this write.
        const int flags = ::fcntl(FHandle, F_GETFL);
        if (flags < 0 || ::fcntl(FHandle, F_SETFL, flags | O_APPEND) != 0)
            return -1;
        n = RetryOnSignal([&] { return ::write(FHandle, Buffer, Count); });
        const int error = errno;
        ::fcntl(FHandle, F_SETFL, flags);
        errno = error;
    }
    return n < 0 ? -1 : static_cast<std::ptrdiff_t>(n);
}

std::int64_t TFileStream::Size() const
{
    struct stat st;
    return ::fstat(FHandle, &st) == 0 ? st.st_size : -1;
}

bool TFileStream::SetSize(std::int64_t Length)
{
    return RetryOnSignal([&] { return ::ftruncate(FHandle, static_cast<off_t>(Length)); }) == 0;
}

bool TFileStream::SetMode(mode_t Mode)
{
    return ::fchmod(FHandle, Mode & 07777) == 0;
}

bool TFileStream::Unlock()
{
    return RetryOnSignal([&] { return ::flock(FHandle, LOCK_UN); }) == 0;
}

bool TFileStream::Close()
{
    if (FHandle < 0)
        return true;
    // Never retried: Linux has released the descriptor even when close
    // reports an error, EINTR included.
    return ::close(std::exchange(FHandle, -1)) == 0;
}
