/*
 * Holds a file's bytes in one of two stores: a shared read-only mapping, or a string filled by
 * pread when mmap fails. A non-null FMap marks the first, and Bytes and Release go by it, so FMap
 * and FSize change together.
 */
#include "platform/system/MappedFile.h"

#include <cerrno>
#include <sys/mman.h>
#include <system_error>
#include <unistd.h>
#include <utility>

TMappedFile::TMappedFile(int Fd, std::size_t Size)
{
    // mmap refuses a zero length, so an empty file leaves the members null and reads as empty.
    if (Size == 0)
        return;
    void* map = ::mmap(nullptr, Size, PROT_READ, MAP_SHARED, Fd, 0);
    if (map != MAP_FAILED) {
        ::madvise(map, Size, MADV_SEQUENTIAL);
        FMap = map;
        FSize = Size;
        return;
    }
    // Some file systems cannot map files: read them.
    FRead.resize(Size);
    std::size_t done = 0;
    while (done < Size) {
        const ssize_t n = ::pread(Fd, FRead.data() + done, Size - done, static_cast<off_t>(done));
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            throw std::system_error(errno, std::generic_category());
        if (n == 0)
            break;
        done += static_cast<std::size_t>(n);
    }
    // A file that ends early gives fewer bytes: with Size 100 and 60 read, 60 are kept.
    FRead.resize(done);
}

TMappedFile::~TMappedFile()
{
    Release();
}

TMappedFile::TMappedFile(TMappedFile&& Other) noexcept
    : FMap(std::exchange(Other.FMap, nullptr)), FSize(std::exchange(Other.FSize, 0)), FRead(std::move(Other.FRead))
{
}

TMappedFile& TMappedFile::operator=(TMappedFile&& Other) noexcept
{
    if (this != &Other) {
        Release();
        FMap = std::exchange(Other.FMap, nullptr);
        FSize = std::exchange(Other.FSize, 0);
        FRead = std::move(Other.FRead);
    }
    return *this;
}

void TMappedFile::Release()
{
    if (FMap)
        ::munmap(FMap, FSize);
    FMap = nullptr;
    FSize = 0;
}
