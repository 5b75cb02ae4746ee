#pragma once

#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "platform/system/MappedFile.h"
#include "platform/system/OwnedFd.h"

// The folder of the undo journal: $XDG_STATE_HOME/larkspur/, by default
// ~/.local/state/larkspur/. It belongs to the user and only the user may
// enter it (0700); each update run is one file in it (0600) that only grows.
// Nothing is ever opened through a link planted there: the folder and its
// files are opened without following links, and a folder or file that is
// not the user's, or that others may use, is refused.

// The journal cannot be used; what() says why and names the folder or file.
class EJournalError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The folder the environment names (not checked, not made).
std::string JournalFolderPath();

// One run file found in the folder.
struct TRunFileName {
    std::string Name;
    std::uint64_t Stamp = 0; // when the run began, in ns since the epoch (from the name)
    std::int64_t Size = 0;
};

// The run files keep the last MaxRuns runs, and fewer when together they
// would take more than MaxBytes; older runs go whole, the newest never.
inline constexpr std::size_t JournalMaxRuns = 20;
inline constexpr std::int64_t JournalMaxBytes = 64LL << 20;

// A run file's bytes, held under a shared lock on the file: the update
// writing the file holds an exclusive one until its run ends, and so does
// an undo that cuts a tail cut short, so that no one cuts the file shorter
// while its bytes are read.
class TRunBytes {
public:
    TRunBytes(TOwnedFd Fd, TMappedFile Bytes) : FFd(std::move(Fd)), FBytes(std::move(Bytes)) {}
    std::string_view View() const { return FBytes.Bytes(); }

private:
    TOwnedFd FFd;
    TMappedFile FBytes; // let go of before the file and its lock
};

class TJournalFolder {
public:
    // Opens the folder the environment names; makes it (and the folders
    // above it, 0700) when Make is set, else gives nothing when it is
    // missing. Throws EJournalError when it is not the user's, open to
    // others, no folder, or a link, or cannot be made.
    static std::optional<TJournalFolder> Open(bool Make);
    static std::optional<TJournalFolder> OpenAt(const std::string& Path, bool Make);

    const std::string& Path() const { return FPath; }

    // The run files, oldest first (by the time in their names).
    std::vector<TRunFileName> Runs() const;
    // Makes a new, empty run file (0600) for a run that begins now and gives
    // it open for appending, locked (exclusive) until it is closed; Name
    // receives its name.
    TOwnedFd CreateRun(std::uint64_t Stamp, std::string& Name) const;
    // Every byte of a run file. Throws EJournalError when the file is a link,
    // no regular file, not the user's, open to others, or still being
    // written by an update.
    TRunBytes ReadRun(std::string_view Name) const;
    // The first HeadBytes and the last TailBytes of a run file (the whole
    // file in both when it is shorter), with the checks of ReadRun.
    void ReadRunEnds(std::string_view Name, std::size_t HeadBytes, std::size_t TailBytes, std::string& Head,
                     std::string& Tail) const;
    // Appends Bytes to a run file after cutting it to Keep bytes (what comes
    // after the last record that checks: a tail cut short).
    void AppendToRun(std::string_view Name, std::int64_t Keep, std::string_view Bytes) const;
    // Removes a run file this program made (a run whose first record could
    // not be written).
    void RemoveRun(std::string_view Name) const;
    // Drops the oldest runs beyond the limits above.
    void Prune() const;

private:
    TJournalFolder(std::string Path, TOwnedFd Fd) : FPath(std::move(Path)), FFd(std::move(Fd)) {}
    TOwnedFd OpenRun(std::string_view Name, int Flags) const;

    std::string FPath;
    TOwnedFd FFd;
};

// Writes all of Bytes through Fd, the run file Name in the journal folder
// Folder; on a write that fails or falls short, cuts the file back to Keep
// bytes and throws EJournalError naming the file.
void WriteWhole(int Fd, std::int64_t Keep, std::string_view Bytes, std::string_view Folder, std::string_view Name);
