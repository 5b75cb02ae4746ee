// delayfs ROOT MOUNTPOINT DELAY_US [FUSE option...]
//
// Mounts a mirror of the folder ROOT at MOUNTPOINT (FUSE) that answers every
// request reaching it (a lookup, an open, a read or a write) only after
// DELAY_US microseconds, many requests at once: a stand-in for a network
// share, where each request waits for the round trip but many can be on the
// way together. Names, attributes and file bytes stay in the kernel's caches
// until these are dropped, as they do for a local disk, so that a warm pass
// waits for nothing. Runs in the background once mounted; umount ends it.

#define FUSE_USE_VERSION 31
#include <fuse.h>

#include <cerrno>
#include <charconv>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <dirent.h>
#include <fcntl.h>
#include <string>
#include <string_view>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

struct TDelayFs {
    std::string Root;
    std::chrono::microseconds Delay;
};

const TDelayFs& Fs()
{
    return *static_cast<const TDelayFs*>(fuse_get_context()->private_data);
}

std::string Real(const char* Path)
{
    return Fs().Root + Path;
}

// The round trip every request waits for.
void Wait()
{
    std::this_thread::sleep_for(Fs().Delay);
}

int Result(int Value)
{
    return Value < 0 ? -errno : Value;
}

void* Init(fuse_conn_info*, fuse_config* Config)
{
    // Kept until the caches are dropped, never expired by time.
    Config->kernel_cache = 1;
    Config->entry_timeout = 86400;
    Config->attr_timeout = 86400;
    Config->negative_timeout = 86400;
    return fuse_get_context()->private_data;
}

int GetAttr(const char* Path, struct stat* St, fuse_file_info* Fi)
{
    Wait();
    return Result(Fi != nullptr ? ::fstat(static_cast<int>(Fi->fh), St) : ::lstat(Real(Path).c_str(), St));
}

int ReadDir(const char* Path, void* Buf, fuse_fill_dir_t Filler, off_t, fuse_file_info*, fuse_readdir_flags)
{
    Wait();
    DIR* dir = ::opendir(Real(Path).c_str());
    if (dir == nullptr)
        return -errno;
    while (const dirent* entry = ::readdir(dir))
        Filler(Buf, entry->d_name, nullptr, 0, fuse_fill_dir_flags{});
    ::closedir(dir);
    return 0;
}

int Open(const char* Path, fuse_file_info* Fi)
{
    Wait();
    const int fd = ::open(Real(Path).c_str(), Fi->flags | O_CLOEXEC);
    if (fd < 0)
        return -errno;
    Fi->fh = static_cast<uint64_t>(fd);
    return 0;
}

int Create(const char* Path, mode_t Mode, fuse_file_info* Fi)
{
    Wait();
    const int fd = ::open(Real(Path).c_str(), Fi->flags | O_CREAT | O_CLOEXEC, Mode);
    if (fd < 0)
        return -errno;
    Fi->fh = static_cast<uint64_t>(fd);
    return 0;
}

int Read(const char*, char* Buf, size_t Size, off_t Offset, fuse_file_info* Fi)
{
    Wait();
    return Result(static_cast<int>(::pread(static_cast<int>(Fi->fh), Buf, Size, Offset)));
}

int Write(const char*, const char* Buf, size_t Size, off_t Offset, fuse_file_info* Fi)
{
    Wait();
    return Result(static_cast<int>(::pwrite(static_cast<int>(Fi->fh), Buf, Size, Offset)));
}

int Release(const char*, fuse_file_info* Fi)
{
    return Result(::close(static_cast<int>(Fi->fh)));
}

int Truncate(const char* Path, off_t Size, fuse_file_info* Fi)
{
    Wait();
    return Result(Fi != nullptr ? ::ftruncate(static_cast<int>(Fi->fh), Size) : ::truncate(Real(Path).c_str(), Size));
}

int Mkdir(const char* Path, mode_t Mode)
{
    Wait();
    return Result(::mkdir(Real(Path).c_str(), Mode));
}

int Fsync(const char*, int, fuse_file_info* Fi)
{
    Wait();
    return Result(::fsync(static_cast<int>(Fi->fh)));
}

int StatFs(const char* Path, struct statvfs* St)
{
    return Result(::statvfs(Real(Path).c_str(), St));
}

} // namespace

int main(int argc, char** argv)
{
    long delay = -1;
    if (argc >= 4) {
        const std::string_view text = argv[3];
        const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), delay);
        if (error != std::errc() || end != text.data() + text.size())
            delay = -1;
    }
    if (argc < 4 || delay < 0) {
        std::fprintf(stderr, "usage: delayfs ROOT MOUNTPOINT DELAY_US [FUSE option...]\n");
        return 2;
    }
    char* root = ::realpath(argv[1], nullptr);
    if (root == nullptr) {
        std::perror(argv[1]);
        return 1;
    }
    TDelayFs fs{root, std::chrono::microseconds(delay)};
    std::free(root);

    fuse_operations operations{};
    operations.init = Init;
    operations.getattr = GetAttr;
    operations.readdir = ReadDir;
    operations.open = Open;
    operations.create = Create;
    operations.read = Read;
    operations.write = Write;
    operations.release = Release;
    operations.truncate = Truncate;
    operations.mkdir = Mkdir;
    operations.fsync = Fsync;
    operations.statfs = StatFs;

    // The mount point and the caller's options; the file system itself is
    // many-threaded, so that requests wait side by side.
    std::vector<char*> args = {argv[0], argv[2]};
    for (int i = 4; i < argc; ++i)
        args.push_back(argv[i]);
    return fuse_main(static_cast<int>(args.size()), args.data(), &operations, &fs);
}
