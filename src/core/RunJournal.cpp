#include "core/RunJournal.h"

#include <ctime>

#include "platform/system/CurrentFolder.h"
#include "platform/system/FileStream.h"

namespace {

std::uint64_t Now()
{
    timespec ts{};
    ::clock_gettime(CLOCK_REALTIME, &ts);
    return static_cast<std::uint64_t>(ts.tv_sec) * 1000000000ULL + static_cast<std::uint64_t>(ts.tv_nsec);
}

} // namespace

TRunJournal::~TRunJournal()
{
    try {
        Finish();
    } catch (const EJournalError&) {
        // The run is over either way; what is lost is what the last writes
        // came to, which an undo finds out from the files themselves.
    }
}

std::string TRunJournal::Absolute(const std::string& Path)
{
    if (!Path.empty() && Path[0] == '/')
        return Path;
    if (FCurrentFolder.empty()) {
        std::optional<std::string> folder = CurrentFolder();
        if (!folder)
            throw EJournalError("Cannot record the update for undo: the current folder is unknown");
        FCurrentFolder = std::move(*folder);
        if (FCurrentFolder.back() != '/')
            FCurrentFolder += '/';
    }
    return FCurrentFolder + Path;
}

void TRunJournal::Flush()
{
    if (!FFile) {
        if (!FFolder)
            FFolder = FFolderPath ? TJournalFolder::OpenAt(*FFolderPath, true) : TJournalFolder::Open(true);
        const std::uint64_t stamp = Now();
        FFile = FFolder->CreateRun(stamp, FName);
        std::string header;
        AppendRunHeader(header, stamp);
        FPending.insert(0, header);
    }
    try {
        WriteWhole(FFile.Get(), FSize, FPending, FFolder->Path(), FName);
    } catch (const EJournalError&) {
        // The file these records were for is not written: no later attempt
        // may record it as if it were.
        FPending.clear();
        throw;
    }
    FSize += static_cast<std::int64_t>(FPending.size());
    FPending.clear();
}

void TRunJournal::RecordModeChange(const TJournaledFile& File)
{
    TJournaledFile file = File;
    file.Path = Absolute(File.Path);
    AppendModeRecord(FPending, FFiles, file);
    Flush();
    FLastPath = file.Path;
    FModeOpen = true;
    ++FFiles;
}

void TRunJournal::RecordWrite(const TJournaledFile& File)
{
    TJournaledFile file = File;
    file.Path = Absolute(File.Path);
    // The file whose mode was just recorded, or the next one.
    const bool sameFile = FModeOpen && file.Path == FLastPath;
    const std::uint32_t index = sameFile ? FFiles - 1 : FFiles;
    AppendFileRecord(FPending, index, file);
    FExpectedSize = file.NewSize;
    FModeOpen = false;
    Flush();
    if (!sameFile)
        ++FFiles;
}

void TRunJournal::Written(bool Done, std::int64_t NewSize)
{
    // The file record says what the write puts where and the length after
    // it; only a write that failed, or an append that found the end moved,
    // has more to say.
    if (FFiles > 0 && (!Done || NewSize != FExpectedSize))
        AppendWriteRecord(FPending, FFiles - 1, Done, NewSize);
}

void TRunJournal::Finish()
{
    if (!FFile)
        return;
    if (!FPending.empty())
        Flush();
    FFile = TOwnedFd();
    FFolder->Prune();
}

void TRunJournal::ModeChanging(const std::string& Path, const TFileStream& First)
{
    TJournaledFile file;
    file.Path = Path;
    file.Device = First.Device();
    file.Inode = First.Inode();
    file.Mode = First.Mode();
    RecordModeChange(file);
}

void TRunJournal::Writing(const std::string& Path, const TFileStream& File, mode_t Mode, bool Appending,
                          const TTrailerBytes* Old, const TTrailerBytes& New)
{
    TJournaledFile file;
    file.Path = Path;
    file.Device = File.Device();
    file.Inode = File.Inode();
    file.Mode = Mode;
    file.ModeOnly = false;
    file.Appended = Appending;
    file.OldSize = File.SizeAtOpen();
    if (Old)
        file.OldTail.assign(Old->data(), Old->size());
    file.NewTrailer.assign(New.data(), New.size());
    file.NewSize = Appending ? file.OldSize + static_cast<std::int64_t>(New.size()) : file.OldSize;
    RecordWrite(file);
}
