#include "core/FolderFiles.h"

#include "tag/Mp3Name.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <iterator>
#include <memory>
#include <mutex>
#include <string_view>
#include <utility>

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

// Where the walk puts what it finds. A sink gives out the place for each file
// found (Add), hears how many files a folder holds before they come
// (Expect), is told when a run of files ends before the walk goes into a
// subfolder or leaves a folder (Handed), and says whether to go on (Going).
//
// The list the walk fills in the caller's thread.
class TListSink {
public:
    explicit TListSink(std::vector<std::string>& Files) : FFiles(Files) {}

    void Expect(std::size_t Count)
    {
        // Room for a folder's files at once, still growing geometrically over
        // many small folders.
        if (FFiles.capacity() < FFiles.size() + Count)
            FFiles.reserve(std::max(FFiles.size() + Count, 2 * FFiles.capacity()));
    }
    std::string& Add() { return FFiles.emplace_back(); }
    void Handed() {}
    static bool Going() { return true; }

private:
    std::vector<std::string>& FFiles;
};

// Appends the folder's MP3 files and those of its subfolders under Prefix (the
// folder's path ending in "/"). Each entry is sorted by its key: a file by its
// name, a subfolder by its name and "/", as the full paths below it begin.
// That keeps the whole list in byte order of the full paths: every path below
// a subfolder begins with its key, and a file's name, holding no "/", can
// never fall between two of them. The keys lie one after another in one
// string, so that a folder of many files costs no allocation per entry.
template <class TSink>
void Walk(DIR* Folder, std::string& Prefix, TSink& Sink)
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
        if (!Sink.Going())
            return;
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

    Sink.Expect(FileCount);
    const std::size_t Length = Prefix.size();
    for (const TKey& Key : Keys) {
        if (!Key.Subfolder) {
            std::string& Path = Sink.Add();
            Path.reserve(Length + Key.Length);
            Path.append(Prefix).append(KeyOf(Key));
            continue;
        }
        Sink.Handed();
        if (!Sink.Going())
            return;
        const std::string Name(Names, Key.Offset, Key.Length - 1);
        // Not a link (O_NOFOLLOW), and gone or unreadable by now: left out.
        const TOpenFolder Subfolder = OpenFolder(Fd, Name.c_str(), O_NOFOLLOW);
        if (!Subfolder)
            continue;
        Prefix.append(KeyOf(Key));
        Walk(Subfolder.get(), Prefix, Sink);
        Prefix.resize(Length);
    }
    Sink.Handed();
}

// The walk of a folder given by its path, into Sink.
template <class TSink>
void WalkFolder(std::string_view Folder, TSink& Sink)
{
    const std::string Path(Folder);
    const TOpenFolder Top = OpenFolder(AT_FDCWD, Path.c_str(), 0);
    if (!Top)
        return;
    std::string Prefix = Path;
    if (!Prefix.ends_with('/'))
        Prefix += '/';
    Walk(Top.get(), Prefix, Sink);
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
    TListSink Sink(Files);
    WalkFolder(Folder, Sink);
    return Files;
}

// The files found on the walk's thread, handed to the reader's in runs.
class TFolderWalk::TSink {
public:
    TSink(TFolderWalk& Walk, std::stop_token Stop) : FWalk(Walk), FStop(std::move(Stop)) {}

    void Expect(std::size_t Count) { FFound.reserve(FFound.size() + std::min(Count, HandEvery)); }
    std::string& Add()
    {
        // A large folder is handed over in parts, so that its reader starts
        // before the walk has built every path.
        if (FFound.size() >= HandEvery)
            Handed();
        return FFound.emplace_back();
    }
    void Handed()
    {
        if (FFound.empty())
            return;
        {
            const std::lock_guard Lock(FWalk.FLock);
            if (FWalk.FFound.empty())
                FWalk.FFound.swap(FFound);
            else
                std::move(FFound.begin(), FFound.end(), std::back_inserter(FWalk.FFound));
        }
        FFound.clear();
        FWalk.FChanged.notify_one();
    }
    bool Going() const { return !FStop.stop_requested(); }

private:
    static constexpr std::size_t HandEvery = 256;

    TFolderWalk& FWalk;
    std::stop_token FStop;
    std::vector<std::string> FFound; // not handed over yet
};

TFolderWalk::TFolderWalk(std::string_view Folder)
    : FThread([this, Path = std::string(Folder)](std::stop_token Stop) { Run(Path, std::move(Stop)); })
{
}

TFolderWalk::~TFolderWalk() = default;

void TFolderWalk::Run(const std::string& Folder, std::stop_token Stop)
{
    std::exception_ptr Error;
    try {
        TSink Sink(*this, std::move(Stop));
        WalkFolder(Folder, Sink);
        Sink.Handed();
    } catch (...) {
        Error = std::current_exception();
    }
    {
        const std::lock_guard Lock(FLock);
        FError = Error;
        FDone = true;
    }
    FChanged.notify_one();
}

bool TFolderWalk::Next(std::vector<std::string>& Files)
{
    Files.clear();
    std::unique_lock Lock(FLock);
    FChanged.wait(Lock, [this] { return !FFound.empty() || FDone; });
    Files.swap(FFound);
    if (!Files.empty())
        return true;
    if (FError)
        std::rethrow_exception(std::exchange(FError, nullptr));
    return false;
}
