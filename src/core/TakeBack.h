#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "core/JournalFolder.h"
#include "core/JournalHistory.h"
#include "core/JournalRun.h"

// Undo and redo of an update run from its journal. A file is changed only
// when it is exactly as the journal says the run left it (undo) or found it
// (redo): the same file (device, inode), the user's, with that length and
// those last 128 bytes. Then the other 128 bytes go back in (or the file is
// cut back to its old length, or the trailer appended again), under the same
// lock as the update takes, with a read-only file writable only for its
// write-open, and a write that fails is rolled back. Anything else is left
// exactly as it is and named.

enum class TFileTakeBack {
    Done,         // written back
    AlreadyThere, // already as the undo or redo would leave it
    NotWritten,   // the run never wrote the file: nothing to redo
    Changed,      // changed since (or gone, replaced, no regular file): left alone
    Failed,       // not the user's, or could not be opened or written: left as it was
};

// Takes one file back (Undo) or writes it again (Redo). Reason says why a
// file was left alone or failed.
TFileTakeBack TakeBackFile(const TJournaledFile& File, TTakeBackWay Way, std::string& Reason);

struct TTakeBackResult {
    bool Found = false;   // there was a run to take back or redo
    bool Damaged = false; // its record is damaged: no file was touched
    std::uint64_t RunStamp = 0;
    std::size_t Done = 0;               // files now as before (undo) or after (redo) the run
    std::vector<std::string> DonePaths; // their paths
    std::vector<std::string> Changed;   // paths left alone because they changed since
    std::vector<std::string> Failed;    // "path: reason"
    std::string JournalProblem;         // the journal could not record the undo or redo
    std::size_t Total = 0;              // the run's files
    std::size_t Reached = 0;            // of them, those looked at before a stop
    bool Stopped = false;               // the caller stopped it before its end

    bool AllDone() const { return Found && !Damaged && !Stopped && Changed.empty() && Failed.empty(); }
};

// Told of each of the run's files before it is looked at: the files looked at
// so far, the run's files, and the file's path. False stops the run before
// that file.
using TTakeBackNext = std::function<bool(std::size_t Reached, std::size_t Total, const std::string& Path)>;

// Undoes the newest run not undone, or redoes the run undone last, files in
// reverse order for an undo and in order for a redo, then records it in the
// run's file. A damaged run is recorded too, so that the next undo goes on
// to the run before it. A run stopped by Next keeps the files done and is not
// recorded: the next undo (or redo) takes it up again, and counts the files
// already done as done.
TTakeBackResult TakeBack(const TJournalFolder& Folder, TTakeBackWay Way, const TTakeBackNext& Next = {});

// The one message that says what an undo or redo did; a stopped one says
// after how many of its files.
std::string TakeBackSummary(const TTakeBackResult& Result, TTakeBackWay Way);
