#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// What one update run's journal file says: a header, then for each file the
// run reached, in order, a record written before the file was written (and,
// for a read-only file, one more before its mode was changed), a record of
// what the write came to, and at the end a record for each undo or redo.

// One file of a run.
struct TJournaledFile {
    std::string Path; // absolute, the bytes the update opened
    std::uint64_t Device = 0;
    std::uint64_t Inode = 0;
    std::uint32_t Mode = 0; // permission bits before the run
    // Only the coming mode change was recorded: the run was stopped before
    // it wrote the file.
    bool ModeOnly = true;
    bool Appended = false;    // the trailer went after the old end
    std::int64_t OldSize = 0; // the length before the write
    std::string OldTail;      // the last 128 bytes before the write; empty when unknown
    std::string NewTrailer;   // the 128 bytes the run wrote
    std::int64_t NewSize = 0; // the length after the write
    bool Written = false;     // the write was recorded as done
};

struct TJournalRun {
    std::string Name;        // the file's name in the journal folder
    std::uint64_t Stamp = 0; // when the run began, ns since the epoch
    std::vector<TJournaledFile> Files;
    bool Undone = false;
    std::uint64_t StateStamp = 0; // when it was last undone or redone (0: never)
    bool Damaged = false;         // a record that does not check or does not fit
    // No record yet, not even the header (nothing, or the start of the first
    // record cut short): a run made at this moment, or killed before its
    // first record went in. Not damage: there is nothing to take back.
    bool Empty = false;
    std::size_t ValidLength = 0; // up to the end of the last record that checks
};

// What a file record says, as views of the bytes the update holds: the
// update's writes record each file without a copy of its path or trailers.
struct TFileRecordFields {
    std::string_view Path;
    std::uint64_t Device = 0;
    std::uint64_t Inode = 0;
    std::uint32_t Mode = 0;
    bool Appended = false;
    std::int64_t OldSize = 0;
    std::string_view OldTail;
    std::string_view NewTrailer;
    std::int64_t NewSize = 0;
};

// The records, each appended framed to Out.
void AppendRunHeader(std::string& Out, std::uint64_t Stamp);
void AppendModeRecord(std::string& Out, std::uint32_t Index, const TJournaledFile& File);
void AppendModeRecord(std::string& Out, std::uint32_t Index, const TFileRecordFields& File);
void AppendFileRecord(std::string& Out, std::uint32_t Index, const TJournaledFile& File);
void AppendFileRecord(std::string& Out, std::uint32_t Index, const TFileRecordFields& File);
void AppendWriteRecord(std::string& Out, std::uint32_t Index, bool Written, std::int64_t NewSize);
void AppendStateRecord(std::string& Out, bool Undone, std::uint64_t Stamp);

// Reads a run file's bytes. Records that do not check, that do not fit the
// run (a file record out of order, a path that is not absolute, a trailer
// that is not 128 bytes, lengths that do not agree) make it Damaged; a tail
// cut short does not, and a file without any record is Empty.
TJournalRun ParseRun(std::string_view Name, std::string_view Bytes);

// Only the state of a run (for the menu and the history): the header's stamp
// and the last undo or redo record, read from the file's first and last
// bytes.
struct TRunState {
    std::string Name;
    std::uint64_t Stamp = 0;
    bool Undone = false;
    std::uint64_t StateStamp = 0;
    bool Header = false; // the head begins with the header of a run this program reads
    // The run file cannot be read (not the user's, open to others): why.
    std::string Problem;
};
TRunState ParseRunState(std::string_view Name, std::uint64_t NameStamp, std::string_view Head, std::string_view Tail);
