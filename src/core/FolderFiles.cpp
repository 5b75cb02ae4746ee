#include "core/FolderFiles.h"

#include "core/LinkRule.h"
#include "platform/system/OwnedFd.h"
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

// Opens a folder for reading; an empty handle when it cannot be read. Flags
// adds O_NOFOLLOW for subfolders. A folder whose names can be read but which
// cannot be entered counts as unreadable: none of its files could be opened.
TOwnedFd OpenFolder(int Parent, const char* Name, int Flags)
{
    TOwnedFd Folder(::openat(Parent, Name, O_RDONLY | O_DIRECTORY | O_CLOEXEC | Flags));
    if (Folder && ::faccessat(Folder.Get(), ".", X_OK, AT_EACCESS) != 0)
        Folder.Reset();
    return Folder;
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

// How many folders from the top down stay open while the walk is below them.
// Deeper folders are closed when the walk goes into one of their subfolders
// and opened again through the subfolder's ".." when it comes back, so that a
// tree of any depth is walked with at most this many folders open, however
// low the limit of open files is.
constexpr std::size_t HeldLevels = 32;

// One folder on the walk's way down: its entries, read whole and sorted, and
// how far the walk has come through them.
//
// Each entry is sorted by its key: a file by its name, a subfolder by its name
// and "/", as the full paths below it begin. That keeps the whole list in byte
// order of the full paths: every path below a subfolder begins with its key,
// and a file's name, holding no "/", can never fall between two of them. The
// keys lie one after another in one string, so that a folder of many files
// costs no allocation per entry.
struct TLevel {
    struct TKey {
        std::size_t Offset, Length;
        bool Subfolder;
        // The key's first eight bytes as one number that orders as they do
        // (zeros after a shorter key, which no name holds): most comparisons
        // end here.
        std::uint64_t Head;
    };

    std::string_view KeyOf(const TKey& Key) const { return std::string_view(Names).substr(Key.Offset, Key.Length); }

    TOwnedFd Folder; // empty while the walk is below a deep folder, or when it was lost
    std::string Names;
    std::vector<TKey> Keys;
    std::size_t Next = 0;         // the first key not taken yet
    std::size_t PrefixLength = 0; // of the folder's path ending in "/"
    dev_t Device = 0;             // which folder it is, for a deep one
    ino_t Inode = 0;
};

// Reads the whole of the open folder into Level, sorted; false when the sink
// says to stop. Buffer holds the folder entries as the kernel gives them.
template <class TSink>
bool ReadFolder(TLevel& Level, std::vector<char>& Buffer, TSink& Sink)
{
    const int Fd = Level.Folder.Get();
    Level.Names.clear();
    Level.Keys.clear();
    Level.Next = 0;
    std::size_t FileCount = 0;
    for (;;) {
        const ssize_t Got = ::getdents64(Fd, Buffer.data(), Buffer.size());
        if (Got <= 0)
            break; // the end, or an error: what was read is the folder
        for (ssize_t At = 0; At < Got;) {
            const auto* Entry = reinterpret_cast<const dirent64*>(Buffer.data() + At);
            At += Entry->d_reclen;
            if (!Sink.Going())
                return false;
            const char* Name = Entry->d_name;
            if (std::strcmp(Name, ".") == 0 || std::strcmp(Name, "..") == 0)
                continue;
            const TFolderEntry Kind = FolderEntryKind(Fd, Name, Entry->d_type);
            if (Kind == TFolderEntry::Skipped)
                continue;
            const bool Subfolder = Kind == TFolderEntry::Subfolder;
            const std::size_t Length = std::strlen(Name);
            const std::size_t Offset = Level.Names.size();
            Level.Names.append(Name, Length);
            if (Subfolder)
                Level.Names += '/';
            std::uint64_t Head = 0;
            for (std::size_t i = 0; i < 8; ++i)
                Head = Head << 8 |
                    (Offset + i < Level.Names.size() ? static_cast<unsigned char>(Level.Names[Offset + i]) : 0u);
            Level.Keys.push_back({Offset, Level.Names.size() - Offset, Subfolder, Head});
            FileCount += Subfolder ? 0 : 1;
        }
    }
    // As unsigned bytes, as std::string_view compares.
    std::sort(Level.Keys.begin(), Level.Keys.end(), [&Level](const TLevel::TKey& A, const TLevel::TKey& B) {
        return A.Head != B.Head ? A.Head < B.Head : Level.KeyOf(A) < Level.KeyOf(B);
    });
    Sink.Expect(FileCount);
    return true;
}

// The walk of a folder given by its path, into Sink: each folder's files and
// those of its subfolders, in key order, under the folder's path. The levels
// of the way down are kept on a stack of their own rather than the call
// stack, so that no depth of tree is too deep.
template <class TSink>
void WalkFolder(std::string_view Folder, TSink& Sink)
{
    std::string Prefix(Folder);
    std::vector<TLevel> Levels(1);
    Levels[0].Folder = OpenFolder(AT_FDCWD, Prefix.c_str(), 0);
    if (!Levels[0].Folder)
        return;
    if (!Prefix.ends_with('/'))
        Prefix += '/';
    Levels[0].PrefixLength = Prefix.size();
    std::vector<char> Buffer(64UL * 1024);
    if (!ReadFolder(Levels[0], Buffer, Sink))
        return;

    std::size_t Depth = 0; // Levels[Depth] is the folder the walk is in
    std::string Name;
    for (;;) {
        TLevel& Level = Levels[Depth];
        if (Level.Next == Level.Keys.size()) {
            Sink.Handed();
            if (Depth == 0)
                return;
            // Back up. A deep parent is opened again through "..", which must
            // be the folder that was left: one moved meanwhile is lost, and
            // its subfolders not taken yet with it.
            TLevel& Parent = Levels[Depth - 1];
            if (!Parent.Folder && Level.Folder) {
                TOwnedFd Up = OpenFolder(Level.Folder.Get(), "..", 0);
                struct stat Status {};
                if (Up && ::fstat(Up.Get(), &Status) == 0 && Status.st_dev == Parent.Device &&
                    Status.st_ino == Parent.Inode)
                    Parent.Folder = std::move(Up);
            }
            Level.Folder.Reset();
            --Depth;
            Prefix.resize(Parent.PrefixLength);
            continue;
        }
        const TLevel::TKey Key = Level.Keys[Level.Next++];
        if (!Key.Subfolder) {
            std::string& Path = Sink.Add();
            Path.reserve(Prefix.size() + Key.Length);
            Path.append(Prefix).append(Level.KeyOf(Key));
            continue;
        }
        Sink.Handed();
        if (!Sink.Going())
            return;
        if (!Level.Folder)
            continue; // lost: moved away during the walk
        Name.assign(Level.Names, Key.Offset, Key.Length - 1);
        // Not a link (O_NOFOLLOW), and gone or unreadable by now: left out.
        TOwnedFd Subfolder = OpenFolder(Level.Folder.Get(), Name.c_str(), O_NOFOLLOW);
        if (!Subfolder)
            continue;
        const std::size_t Below = Depth + 1;
        if (Levels.size() == Below)
            Levels.emplace_back(); // a level's buffers are kept for the next folder as deep
        TLevel& Child = Levels[Below];
        if (Below >= HeldLevels) {
            struct stat Status {};
            if (::fstat(Subfolder.Get(), &Status) != 0)
                continue;
            Child.Device = Status.st_dev;
            Child.Inode = Status.st_ino;
        }
        Child.Folder = std::move(Subfolder);
        Prefix.append(Levels[Depth].KeyOf(Key));
        Child.PrefixLength = Prefix.size();
        if (Depth >= HeldLevels)
            Levels[Depth].Folder.Reset(); // opened again through the child's ".."
        Depth = Below;
        if (!ReadFolder(Child, Buffer, Sink))
            return;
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
        return IsMp3Name(Name) && LinkLeadsToMp3File(FolderFd, Name) ? TFolderEntry::Mp3File : TFolderEntry::Skipped;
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
