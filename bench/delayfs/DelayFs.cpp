// delayfs ROOT MOUNTPOINT DELAY_US [FUSE option...]
//
// Mounts a mirror of the folder ROOT at MOUNTPOINT (FUSE) that answers every
// request reaching it (a lookup, an open, a read or a write) only after
// DELAY_US microseconds, up to 64 requests at once: a stand-in for a network
// share, where each request waits for the round trip but many can be on the
// way together. Names, attributes and file bytes stay in the kernel's caches
// until these are dropped, as they do for a local disk, so that a warm pass
// waits for nothing. Runs in the background once mounted; umount ends it.

#define FUSE_USE_VERSION 312
#include <fuse.h>
#include <fuse_lowlevel.h>

#include <cerrno>
#include <charconv>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <dirent.h>
#include <memory>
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

    // The caller's options, the file system and its mount, each undone at
    // the end; then requests are answered on up to 64 threads, so that they
    // wait side by side, until the file system is unmounted.
    std::vector<char*> options = {argv[0]};
    for (int i = 4; i < argc; ++i)
        options.push_back(argv[i]);
    fuse_args args = FUSE_ARGS_INIT(static_cast<int>(options.size()), options.data());
    const std::unique_ptr<fuse, decltype(&fuse_destroy)> mirror(fuse_new(&args, &operations, sizeof operations, &fs),
                                                                fuse_destroy);
    if (!mirror)
        return 1;
    if (fuse_mount(mirror.get(), argv[2]) != 0)
        return 1;
    const std::unique_ptr<fuse, decltype(&fuse_unmount)> mount(mirror.get(), fuse_unmount);
    if (fuse_daemonize(0) != 0)
        return 1;
    fuse_session* session = fuse_get_session(mirror.get());
    if (fuse_set_signal_handlers(session) != 0)
        return 1;
    const std::unique_ptr<fuse_session, decltype(&fuse_remove_signal_handlers)> handlers(session,
                                                                                         fuse_remove_signal_handlers);
    const std::unique_ptr<fuse_loop_config, decltype(&fuse_loop_cfg_destroy)> loop(fuse_loop_cfg_create(),
                                                                                   fuse_loop_cfg_destroy);
    fuse_loop_cfg_set_max_threads(loop.get(), 64);
    fuse_loop_cfg_set_idle_threads(loop.get(), 64);
    return fuse_loop_mt(mirror.get(), loop.get()) == 0 ? 0 : 1;
}
