#include "core/FolderFiles.h"

#include "tag/Mp3Name.h"

#include <algorithm>
#include <cstring>
#include <memory>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

struct TCloseFolder {
    void operator()(DIR* Folder) const { ::closedir(Folder); }
};
using TOpenFolder = std::unique_ptr<DIR, TCloseFolder>;

// Opens a folder for reading; null when it cannot be read. Flags adds
// O_NOFOLLOW for subfolders.
TOpenFolder OpenFolder(int Parent, const char* Name, int Flags)
{
    const int Fd = ::openat(Parent, Name, O_RDONLY | O_DIRECTORY | O_CLOEXEC | Flags);
    if (Fd < 0)
        return nullptr;
    DIR* Folder = ::fdopendir(Fd);
    if (!Folder) {
        ::close(Fd);
        return nullptr;
    }
    return TOpenFolder(Folder);
}

bool LinksToRegularFile(int FolderFd, const char* Name)
{
    struct stat Target {};
    return ::fstatat(FolderFd, Name, &Target, 0) == 0 && S_ISREG(Target.st_mode);
}

// One entry to list or to walk into, by the name it sorts by: a file by its
// name, a subfolder by its name and "/", as the full paths below it begin.
struct TSortedEntry {
    std::string Key;
    bool Subfolder;
};

// Appends the folder's MP3 files and those of its subfolders under Prefix (the
// folder's path ending in "/"). Sorting each folder's entries by those keys
// keeps the whole list in byte order of the full paths: every path below a
// subfolder begins with its key, and a file's name, holding no "/", can never
// fall between two of them.
void Walk(DIR* Folder, std::string& Prefix, std::vector<std::string>& Files)
{
    const int Fd = ::dirfd(Folder);
    std::vector<TSortedEntry> Entries;
    while (const dirent* Entry = ::readdir(Folder)) {
        const char* Name = Entry->d_name;
        if (std::strcmp(Name, ".") == 0 || std::strcmp(Name, "..") == 0)
            continue;
        switch (FolderEntryKind(Fd, Name, Entry->d_type)) {
        case TFolderEntry::Mp3File: Entries.push_back({Name, false}); break;
        case TFolderEntry::Subfolder: Entries.push_back({std::string(Name) + '/', true}); break;
        case TFolderEntry::Skipped: break;
        }
    }
    // std::string compares as unsigned bytes.
    std::sort(Entries.begin(), Entries.end(),
              [](const TSortedEntry& A, const TSortedEntry& B) { return A.Key < B.Key; });

    const std::size_t Length = Prefix.size();
    for (const TSortedEntry& Entry : Entries) {
        if (!Entry.Subfolder) {
            Files.push_back(Prefix + Entry.Key);
            continue;
        }
        const std::string Name = Entry.Key.substr(0, Entry.Key.size() - 1);
        // Not a link (O_NOFOLLOW), and gone or unreadable by now: left out.
        const TOpenFolder Subfolder = OpenFolder(Fd, Name.c_str(), O_NOFOLLOW);
        if (!Subfolder)
            continue;
        Prefix += Entry.Key;
        Walk(Subfolder.get(), Prefix, Files);
        Prefix.resize(Length);
    }
}

} // namespace

TFolderEntry FolderEntryKind(int FolderFd, const char* Name, unsigned char Type)
{
    if (Type == DT_UNKNOWN) {
        struct stat Status {};
        if (::fstatat(FolderFd, Name, &Status, AT_SYMLINK_NOFOLLOW) != 0)
            return TFolderEntry::Skipped; // gone since the folder was read
        Type = S_ISDIR(Status.st_mode) ? DT_DIR
            : S_ISREG(Status.st_mode)  ? DT_REG
            : S_ISLNK(Status.st_mode)  ? DT_LNK
                                       : DT_FIFO; // any other kind is never listed
    }
    switch (Type) {
    case DT_DIR: return TFolderEntry::Subfolder;
    case DT_REG: return IsMp3Name(Name) ? TFolderEntry::Mp3File : TFolderEntry::Skipped;
    case DT_LNK:
        // The name first: the link is only followed for a name that counts.
        return IsMp3Name(Name) && LinksToRegularFile(FolderFd, Name) ? TFolderEntry::Mp3File : TFolderEntry::Skipped;
    default: return TFolderEntry::Skipped;
    }
}

std::vector<std::string> FolderMp3Files(std::string_view Folder)
{
    std::vector<std::string> Files;
    const std::string Path(Folder);
    const TOpenFolder Top = OpenFolder(AT_FDCWD, Path.c_str(), 0);
    if (!Top)
        return Files;
    std::string Prefix = Path;
    if (!Prefix.ends_with('/'))
        Prefix += '/';
    Walk(Top.get(), Prefix, Files);
    return Files;
}
