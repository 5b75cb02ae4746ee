#include "core/LinkRule.h"

#include "tag/Mp3Name.h"
#include "platform/system/OwnedFd.h"

#include <cerrno>
#include <climits>
#include <string>
#include <utility>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// As many links as the kernel follows for one name before it gives ELOOP.
constexpr int MostLinks = 40;

} // namespace

bool LinkLeadsToMp3File(int FolderFd, std::string_view Name)
{
    // Each step reads the link Path names relative to Base. A relative target
    // is read from the folder that holds the link, which is held open, so
    // that no path is ever put together and its length never matters.
    TOwnedFd Held; // the folder held open (O_PATH) while the links are followed
    int Base = FolderFd;
    std::string Path(Name);
    for (int Links = 0; Links <= MostLinks; ++Links) {
        char Target[PATH_MAX];
        const ssize_t Length = ::readlinkat(Base, Path.c_str(), Target, sizeof Target);
        if (Length < 0) {
            if (errno != EINVAL)
                return false; // gone, or a folder on the way cannot be entered
            // No link: the file the name finally leads to, under its own name.
            struct stat Status {};
            return ::fstatat(Base, Path.c_str(), &Status, AT_SYMLINK_NOFOLLOW) == 0 && S_ISREG(Status.st_mode) &&
                IsMp3Name(Path);
        }
        if (Length == 0 || static_cast<std::size_t>(Length) >= sizeof Target)
            return false; // empty, or cut short
        if (Target[0] != '/') {
            const std::size_t Slash = Path.rfind('/');
            if (Slash != std::string::npos) {
                Path.resize(Slash + 1); // the folder that holds the link
                const int Fd = ::openat(Base, Path.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
                if (Fd < 0)
                    return false;
                Held.Reset(Fd);
                Base = Fd;
            }
        }
        Path.assign(Target, static_cast<std::size_t>(Length));
    }
    return false; // a loop, or more links than any name may pass
}
