#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "core/JournalFolder.h"
#include "core/JournalRun.h"
#include "tag/TrailerFile.h"

// The journal of one update run, written as the run goes: each file's record
// reaches the journal file (one write) before the file is written, so that a
// run killed at any moment leaves a journal that describes every file it
// changed. What a write came to is kept and goes out with the next record.
// The run's file is made at its first record: a run that writes nothing
// leaves nothing. No fsync: the update itself does not sync either.
//
// As the watcher of the update's writes it records each file from what the
// write found under its lock.
class TRunJournal : public TTrailerWriteWatcher {
public:
    // Into the folder the environment names, made when missing.
    TRunJournal() = default;
    // Into the folder at FolderPath.
    explicit TRunJournal(std::string FolderPath) : FFolderPath(std::move(FolderPath)) {}
    ~TRunJournal() override;
    TRunJournal(const TRunJournal&) = delete;
    TRunJournal& operator=(const TRunJournal&) = delete;

    // A read-only file is about to be made writable for its owner (Path,
    // Device, Inode and Mode of File are used). Throws EJournalError when the
    // record cannot be written: the file must then not be touched.
    void RecordModeChange(const TJournaledFile& File);
    // The file is about to be written. Throws EJournalError as above.
    void RecordWrite(const TJournaledFile& File);
    // What the write just recorded came to, and the file's length after it.
    void Written(bool Done, std::int64_t NewSize) override;

    void ModeChanging(const std::string& Path, const TFileStream& First) override;
    void Writing(const std::string& Path, const TFileStream& File, mode_t Mode, bool Appending,
                 const TTrailerBytes* Old, const TTrailerBytes& New) override;
    // Writes what is kept and drops the oldest runs beyond the journal's
    // limits. Throws EJournalError when the last records cannot be written.
    void Finish();

    // The run file's name, empty until the first record.
    const std::string& Name() const { return FName; }

private:
    // Writes the records kept (the run file made first when there is none).
    void Flush();
    void RecordModeChange(TFileRecordFields File);
    void RecordWrite(TFileRecordFields File);
    // The path made absolute; a view of Path itself, or of FAbsolute.
    std::string_view Absolute(std::string_view Path);

    std::optional<std::string> FFolderPath;
    std::optional<TJournalFolder> FFolder;
    TOwnedFd FFile;
    std::string FName;
    std::int64_t FSize = 0;         // bytes in the run file
    std::string FPending;           // records not written yet
    std::uint32_t FFiles = 0;       // files recorded
    std::int64_t FExpectedSize = 0; // the last file's length after its write, as recorded
    bool FModeOpen = false;         // the last file so far has only its mode record
    std::string FLastPath;          // its path, for the file record that follows
    std::string FCurrentFolder;
    std::string FAbsolute; // the last relative path made absolute
};
