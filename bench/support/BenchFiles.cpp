/*
 * Makes a benchmark's files and reads their trailers back through direct system calls. Paths under
 * a temporary folder hold only while its object lives. Making a folder or file throws on failure,
 * while an unreadable trailer comes back empty.
 */
#include "support/BenchFiles.h"

#include "support/Floors.h"

#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <stdexcept>
#include <sys/stat.h>
#include <system_error>
#include <unistd.h>

TTempFolder::TTempFolder(std::string_view Prefix)
{
    std::string path = (std::filesystem::temp_directory_path() / (std::string(Prefix) + "-XXXXXX")).string();
    // mkdtemp fills in the X's in place, so path holds the real name only after this call.
    if (!::mkdtemp(path.data()))
        throw std::system_error(errno, std::generic_category(), "mkdtemp " + path);
    FPath = path;
}

TTempFolder::~TTempFolder()
{
    // With an error code passed, a failed removal is not thrown out of the destructor, which would
    // end the program.
    std::error_code ignored;
    std::filesystem::remove_all(FPath, ignored);
}

void TTempFolder::Settle() const
{
    const int fd = ::open(FPath.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        ::syncfs(fd);
        ::close(fd);
    }
}

void WriteWhole(const std::string& Path, std::string_view Bytes)
{
    const int fd = ::open(Path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0)
        throw std::system_error(errno, std::generic_category(), "open " + Path);
    // A short write counts as failure; close stands first in the test below so that it runs either
    // way.
    const bool ok = ::write(fd, Bytes.data(), Bytes.size()) == static_cast<ssize_t>(Bytes.size());
    if (::close(fd) != 0 || !ok)
        throw std::runtime_error("cannot write " + Path);
}

std::string MpegAudio(std::size_t Size)
{
    // Sync, MPEG-1 Layer III without CRC; 128 kbit/s at 44.1 kHz, no padding;
    // stereo. 144 * 128000 / 44100 = 417 bytes per frame.
    static constexpr char Header[] = {'\xFF', '\xFB', '\x90', '\x00'};
    constexpr std::size_t FrameBytes = 417;
    std::string audio(Size, '\0');
    // For 1000 bytes, headers land at 0, 417 and 834; one that would not fit whole is left out.
    for (std::size_t at = 0; at + sizeof Header <= Size; at += FrameBytes)
        audio.replace(at, sizeof Header, Header, sizeof Header);
    return audio;
}

std::string TrailerOf(const std::string& Path)
{
    std::string trailer(TrailerBytes, '\0');
    const int fd = ::open(Path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return {};
    struct stat st;
    // The size test keeps the offset from going negative; a file of 1,128 bytes is read from 1000.
    const bool ok = ::fstat(fd, &st) == 0 && st.st_size >= TrailerBytes &&
        ::pread(fd, trailer.data(), TrailerBytes, st.st_size - TrailerBytes) == TrailerBytes;
    ::close(fd);
    return ok ? trailer : std::string();
}

TOffscreenPlatform::TOffscreenPlatform()
{
    ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
    if (std::getenv("XDG_RUNTIME_DIR") != nullptr)
        return;
    FFolder = std::make_unique<TTempFolder>("larkspur-bench-runtime");
    ::setenv("XDG_RUNTIME_DIR", FFolder->Path().c_str(), 1);
}
