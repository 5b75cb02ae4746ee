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

std::string_view TRunJournal::Absolute(std::string_view Path)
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
    FAbsolute = FCurrentFolder;
    FAbsolute += Path;
    return FAbsolute;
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
        if (FSize == 0) {
            // Not even the run's header went in: the file would only stand
            // for a run that wrote nothing.
            FFile = TOwnedFd();
            FFolder->RemoveRun(FName);
            FName.clear();
        }
        throw;
    }
    FSize += static_cast<std::int64_t>(FPending.size());
    FPending.clear();
}

void TRunJournal::RecordModeChange(const TJournaledFile& File)
{
    TFileRecordFields fields;
    fields.Path = File.Path;
    fields.Device = File.Device;
    fields.Inode = File.Inode;
    fields.Mode = File.Mode;
    RecordModeChange(fields);
}

void TRunJournal::RecordModeChange(TFileRecordFields File)
{
    File.Path = Absolute(File.Path);
    AppendModeRecord(FPending, FFiles, File);
    Flush();
    FLastPath = File.Path;
    FModeOpen = true;
    ++FFiles;
}

void TRunJournal::RecordWrite(const TJournaledFile& File)
{
    RecordWrite(TFileRecordFields{File.Path, File.Device, File.Inode, File.Mode, File.Appended, File.OldSize,
                                  File.OldTail, File.NewTrailer, File.NewSize});
}

void TRunJournal::RecordWrite(TFileRecordFields File)
{
    File.Path = Absolute(File.Path);
    // The file whose mode was just recorded, or the next one.
    const bool sameFile = FModeOpen && File.Path == FLastPath;
    const std::uint32_t index = sameFile ? FFiles - 1 : FFiles;
    AppendFileRecord(FPending, index, File);
    FExpectedSize = File.NewSize;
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
    TFileRecordFields file;
    file.Path = Path;
    file.Device = First.Device();
    file.Inode = First.Inode();
    file.Mode = First.Mode();
    RecordModeChange(file);
}

void TRunJournal::Writing(const std::string& Path, const TFileStream& File, mode_t Mode, bool Appending,
                          const TTrailerBytes* Old, const TTrailerBytes& New)
{
    TFileRecordFields file;
    file.Path = Path;
    file.Device = File.Device();
    file.Inode = File.Inode();
    file.Mode = Mode;
    file.Appended = Appending;
    file.OldSize = File.SizeAtOpen();
    if (Old)
        file.OldTail = std::string_view(Old->data(), Old->size());
    file.NewTrailer = std::string_view(New.data(), New.size());
    file.NewSize = Appending ? file.OldSize + static_cast<std::int64_t>(New.size()) : file.OldSize;
    RecordWrite(file);
}
