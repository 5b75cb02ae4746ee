#include "core/FolderFiles.h"

#include "tag/Mp3Name.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string_view>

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
// O_NOFOLLOW for subfolders. A folder whose names can be read but which
// cannot be entered counts as unreadable: none of its files could be opened.
TOpenFolder OpenFolder(int Parent, const char* Name, int Flags)
{
    const int Fd = ::openat(Parent, Name, O_RDONLY | O_DIRECTORY | O_CLOEXEC | Flags);
    if (Fd < 0)
        return nullptr;
    if (::faccessat(Fd, ".", X_OK, AT_EACCESS) != 0) {
        ::close(Fd);
        return nullptr;
    }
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

// Appends the folder's MP3 files and those of its subfolders under Prefix (the
// folder's path ending in "/"). Each entry is sorted by its key: a file by its
// name, a subfolder by its name and "/", as the full paths below it begin.
// That keeps the whole list in byte order of the full paths: every path below
// a subfolder begins with its key, and a file's name, holding no "/", can
// never fall between two of them. The keys lie one after another in one
// string, so that a folder of many files costs no allocation per entry.
void Walk(DIR* Folder, std::string& Prefix, std::vector<std::string>& Files)
{
    struct TKey {
        std::size_t Offset, Length;
        bool Subfolder;
        // The key's first eight bytes as one number that orders as they do
        // (zeros after a shorter key, which no name holds): most comparisons
        // end here.
        std::uint64_t Head;
    };
    const int Fd = ::dirfd(Folder);
    std::string Names;
    std::vector<TKey> Keys;
    std::size_t FileCount = 0;
    while (const dirent* Entry = ::readdir(Folder)) {
        const char* Name = Entry->d_name;
        if (std::strcmp(Name, ".") == 0 || std::strcmp(Name, "..") == 0)
            continue;
        const TFolderEntry Kind = FolderEntryKind(Fd, Name, Entry->d_type);
        if (Kind == TFolderEntry::Skipped)
            continue;
        const bool Subfolder = Kind == TFolderEntry::Subfolder;
        const std::size_t Length = std::strlen(Name);
        const std::size_t Offset = Names.size();
        Names.append(Name, Length);
        if (Subfolder)
            Names += '/';
        std::uint64_t Head = 0;
        for (std::size_t i = 0; i < 8; ++i)
            Head = Head << 8 | (Offset + i < Names.size() ? static_cast<unsigned char>(Names[Offset + i]) : 0u);
        Keys.push_back({Offset, Names.size() - Offset, Subfolder, Head});
        FileCount += Subfolder ? 0 : 1;
    }
    const auto KeyOf = [&Names](const TKey& Key) { return std::string_view(Names).substr(Key.Offset, Key.Length); };
    // As unsigned bytes, as std::string_view compares.
    std::sort(Keys.begin(), Keys.end(),
              [&](const TKey& A, const TKey& B) { return A.Head != B.Head ? A.Head < B.Head : KeyOf(A) < KeyOf(B); });

    // Room for this folder's files at once, still growing geometrically over
    // many small folders.
    if (Files.capacity() < Files.size() + FileCount)
        Files.reserve(std::max(Files.size() + FileCount, 2 * Files.capacity()));
    const std::size_t Length = Prefix.size();
    for (const TKey& Key : Keys) {
        if (!Key.Subfolder) {
            std::string& Path = Files.emplace_back();
            Path.reserve(Length + Key.Length);
            Path.append(Prefix).append(KeyOf(Key));
            continue;
        }
        const std::string Name(Names, Key.Offset, Key.Length - 1);
        // Not a link (O_NOFOLLOW), and gone or unreadable by now: left out.
        const TOpenFolder Subfolder = OpenFolder(Fd, Name.c_str(), O_NOFOLLOW);
        if (!Subfolder)
            continue;
        Prefix.append(KeyOf(Key));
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
