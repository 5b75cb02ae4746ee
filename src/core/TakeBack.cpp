/*
 * Takes a recorded run back or applies it again, file by file, from what its journal holds.
 * TakeBack picks the run, parses it and hands each entry to TakeBackFile, which sorts the file by
 * its length and last bytes into a source or a target state and writes only from the source. The
 * outcomes are gathered in a TTakeBackResult, which TakeBackSummary turns into text. The record
 * that the run was undone or redone is appended after the last file, so a run stopped part-way
 * leaves no such record. No state is kept here between calls.
 */
#include "core/TakeBack.h"

#include <ctime>
#include <optional>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/system/FileAttributes.h"
#include "platform/system/FileStream.h"

namespace {

constexpr std::size_t Tail = 128;
// Names listed in the summary, at most.
constexpr std::size_t ListedNames = 10;

// Relative to the direction: for an undo, Source is the file as the run left it and Target as it
// was before; for a redo the two swap. Other matches neither and is not written.
enum class TFound { Source, Target, Other };

// The two states a journaled file can be found in.
struct TFileStates {
    std::int64_t BeforeSize;
    std::string_view BeforeTail; // empty: not known, the length alone decides
    std::int64_t AfterSize;
    std::string_view AfterTail;
};

// The tails in the result are views into File, which must outlive it. For an appended trailer with
// NewSize 1128, the state before has length 1000.
TFileStates StatesOf(const TJournaledFile& File)
{
    // An appended trailer ends the file; what came before it is the old file.
    const std::int64_t before = File.Appended ? File.NewSize - static_cast<std::int64_t>(Tail) : File.OldSize;
    return {before, File.OldTail, File.NewSize, File.NewTrailer};
}

// Looks at the length and the last 128 bytes only; a change elsewhere that keeps the length goes
// unnoticed. A short read counts as Other.
TFound Classify(TFileStream& Stream, const TJournaledFile& File, TTakeBackWay Way)
{
    const TFileStates states = StatesOf(File);
    const std::int64_t size = Stream.SizeAtOpen();
    char bytes[Tail];
    std::string_view tail;
    // A shorter file keeps an empty tail. It can still match the state before by length alone, as
    // a 50-byte file does that the run made 178 bytes long.
    if (size >= static_cast<std::int64_t>(Tail)) {
        if (Stream.ReadAt(bytes, Tail, size - static_cast<std::int64_t>(Tail)) != static_cast<std::ptrdiff_t>(Tail))
            return TFound::Other;
        tail = std::string_view(bytes, Tail);
    }
    const bool before = size == states.BeforeSize && (states.BeforeTail.empty() || tail == states.BeforeTail);
    const bool after = size == states.AfterSize && tail == states.AfterTail;
    const bool undo = Way == TTakeBackWay::Undo;
    // Target is tested first: where both states match, as when old and new trailer are equal,
    // there is nothing to write.
    if (undo ? before : after)
        return TFound::Target;
    if (undo ? after : before)
        return TFound::Source;
    return TFound::Other;
}

// Writes the other state into a file found in the source state; a write that
// stops part-way puts back what it replaced.
bool WriteOtherState(TFileStream& Stream, const TJournaledFile& File, TTakeBackWay Way)
{
    const TFileStates states = StatesOf(File);
    const bool undo = Way == TTakeBackWay::Undo;
    if (File.Appended) {
        if (undo)
            return Stream.SetSize(states.BeforeSize);
        const std::ptrdiff_t done = Stream.Append(File.NewTrailer.data(), Tail);
        if (done == static_cast<std::ptrdiff_t>(Tail))
            return true;
        // Cut back only if the length is exactly what the partial append explains: 1000 bytes plus
        // 40 written must give 1040. At any other length the cut could remove bytes that are not
        // from this append.
        if (done > 0 && Stream.Size() == states.BeforeSize + done)
            Stream.SetSize(states.BeforeSize);
        return false;
    }
    // An overwritten trailer lies at the same offset in both directions: an OldSize of 5000 puts
    // it at 4872.
    const std::int64_t at = File.OldSize - static_cast<std::int64_t>(Tail);
    const std::string& put = undo ? File.OldTail : File.NewTrailer;
    const std::string& found = undo ? File.NewTrailer : File.OldTail;
    const std::ptrdiff_t done = Stream.WriteAt(put.data(), Tail, at);
    if (done == static_cast<std::ptrdiff_t>(Tail))
        return true;
    // The first bytes of the replaced tail go back over just the part that was overwritten.
    if (done > 0)
        Stream.WriteAt(found.data(), static_cast<std::size_t>(done), at);
    return false;
}

// The mode the run gave a read-only file while it wrote it, left behind when
// the run was stopped in between.
bool ModeLeftChanged(const TJournaledFile& File, mode_t Now)
{
    // The comparison is exact: a recorded 0444 matches 0644 now, while 0664 is taken for someone
    // else's change and stays.
    return (File.Mode & S_IWUSR) == 0 && Now == (File.Mode | S_IWUSR);
}

// One attempt at a file. Identity, owner and mode are taken from the open stream, not from the
// path. When ModeFixed comes back true, the result is provisional and the caller has to ask again.
TFileTakeBack TakeBackOnce(const TJournaledFile& File, TTakeBackWay Way, std::string& Reason, bool& ModeFixed)
{
    ModeFixed = false;
    // Opened for writing at once where the user may write it; a read-only
    // file is opened for reading first and made writable for its write-open
    // only, as the update does.
    std::optional<TFileStream> stream;
    bool writable = true;
    try {
        stream = TFileStream::OpenExisting(File.Path, TFileAccess::ReadWrite, TFileShare::DenyAll);
    } catch (const EFOpenError&) {
        writable = false;
        try {
            stream = TFileStream::OpenExisting(File.Path, TFileAccess::Read, TFileShare::DenyAll);
        } catch (const EFOpenError&) {
            Reason = "cannot be opened";
            return TFileTakeBack::Failed;
        }
    }
    if (!stream) {
        Reason = "no longer a file";
        return TFileTakeBack::Changed;
    }
    if (stream->Device() != File.Device || stream->Inode() != File.Inode) {
        Reason = "another file now";
        return TFileTakeBack::Changed;
    }
    // Being able to open the file is not enough: one that is writable through its group but owned
    // by another user is refused here.
    if (stream->Owner() != ::geteuid()) {
        Reason = "belongs to another user";
        return TFileTakeBack::Failed;
    }
    if (ModeLeftChanged(File, stream->Mode())) {
        ModeFixed = stream->SetMode(File.Mode);
        if (ModeFixed)
            return TFileTakeBack::AlreadyThere; // looked at again with its own mode
    }
    // Tested after the mode repair above, so that an entry without written bytes still gets its
    // mode back.
    if (File.ModeOnly)
        return Way == TTakeBackWay::Undo ? TFileTakeBack::AlreadyThere : TFileTakeBack::NotWritten;
    const TFound found = Classify(*stream, File, Way);
    if (found == TFound::Target)
        return TFileTakeBack::AlreadyThere;
    if (found == TFound::Other) {
        Reason = "changed since";
        return TFileTakeBack::Changed;
    }
    if (!writable) {
        // The lock is given up for the write-open's own, as in the update;
        // the file is looked at again under it.
        std::optional<TWritableAttributes> attributes;
        const mode_t mode = stream->Mode();
        // If the owner may write already, the mode is left alone and the file is simply opened
        // again.
        if ((mode & S_IWUSR) == 0) {
            stream->Unlock();
            attributes.emplace(std::move(*stream));
        }
        // Closes the first stream where it was not moved away, so that its lock does not stand in
        // the way of the second open.
        stream.reset();
        std::optional<TFileStream> second;
        try {
            second = TFileStream::OpenExisting(File.Path, TFileAccess::ReadWrite, TFileShare::DenyRead);
        } catch (const EFOpenError&) {
        }
        // Restored whether or not the open succeeded, so that the file does not stay writable. A
        // descriptor already open keeps its write access after the mode changes.
        if (attributes)
            attributes->Restore();
        // The path was followed a second time and may lead to another file by now, so the identity
        // is compared again.
        if (!second || second->Device() != File.Device || second->Inode() != File.Inode) {
            Reason = "cannot be opened for writing";
            return TFileTakeBack::Failed;
        }
        const TFound again = Classify(*second, File, Way);
        if (again != TFound::Source) {
            Reason = "changed since";
            return again == TFound::Target ? TFileTakeBack::AlreadyThere : TFileTakeBack::Changed;
        }
        stream = std::move(second);
    }
    const bool written = WriteOtherState(*stream, File, Way);
    // Closed before either result is tested, so a failed write closes the file too. An error that
    // shows up only at the close counts as a failed write.
    const bool closed = stream->Close();
    if (!written || !closed) {
        Reason = "the write failed";
        return TFileTakeBack::Failed;
    }
    return TFileTakeBack::Done;
}

// Nanoseconds since the epoch: 1.5 seconds gives 1500000000.
std::uint64_t Now()
{
    timespec ts{};
    ::clock_gettime(CLOCK_REALTIME, &ts);
    return static_cast<std::uint64_t>(ts.tv_sec) * 1000000000ULL + static_cast<std::uint64_t>(ts.tv_nsec);
}

std::string Files(std::size_t Count)
{
    return std::to_string(Count) + (Count == 1 ? " file" : " files");
}

// With 13 names, ten are listed and the last line says 3 more.
void ListNames(std::string& Text, const std::vector<std::string>& Names)
{
    for (std::size_t i = 0; i < Names.size() && i < ListedNames; ++i)
        Text += "\n" + Names[i];
    if (Names.size() > ListedNames)
        Text += "\n... and " + std::to_string(Names.size() - ListedNames) + " more";
}

} // namespace

// Two attempts at most: after the repair the file has its recorded mode, which no longer looks
// left behind.
TFileTakeBack TakeBackFile(const TJournaledFile& File, TTakeBackWay Way, std::string& Reason)
{
    bool modeFixed = false;
    const TFileTakeBack first = TakeBackOnce(File, Way, Reason, modeFixed);
    if (!modeFixed)
        return first;
    // The file has its own mode back; now its bytes.
    return TakeBackOnce(File, Way, Reason, modeFixed);
}

TTakeBackResult TakeBack(const TJournalFolder& Folder, TTakeBackWay Way, const TTakeBackNext& Next)
{
    TTakeBackResult result;
    const std::optional<TRunState> next = NextToTakeBack(RunStates(Folder), Way);
    if (!next)
        return result;
    result.Found = true;
    result.RunStamp = next->Stamp;
    TJournalRun run;
    // A run that cannot be read returns without a state record, unlike one that parses as damaged,
    // which skips its files and goes on to the record.
    try {
        run = ParseRun(next->Name, Folder.ReadRun(next->Name));
    } catch (const EJournalError& error) {
        result.Damaged = true;
        result.JournalProblem = error.what();
        return result;
    }
    result.Damaged = run.Damaged;
    if (!run.Damaged) {
        const bool undo = Way == TTakeBackWay::Undo;
        const std::size_t count = run.Files.size();
        // A file whose mode alone the run changed is none of its files.
        for (const TJournaledFile& file : run.Files)
            result.Total += file.ModeOnly ? 0 : 1;
        for (std::size_t i = 0; i < count; ++i) {
            // With three files an undo visits 2, 1, 0. Should a file stand in the run twice, its
            // later write has to come off before the earlier one can match.
            const TJournaledFile& file = run.Files[undo ? count - 1 - i : i];
            // Entries with a changed mode alone are neither announced nor counted, which keeps
            // Reached within Total.
            if (!file.ModeOnly) {
                if (Next && !Next(result.Reached, result.Total, file.Path)) {
                    result.Stopped = true;
                    return result;
                }
                ++result.Reached;
            }
            std::string reason;
            switch (TakeBackFile(file, Way, reason)) {
            case TFileTakeBack::Done:
            case TFileTakeBack::AlreadyThere:
                if (file.ModeOnly)
                    break; // never written: not one of the run's files
                ++result.Done;
                result.DonePaths.push_back(file.Path);
                break;
            case TFileTakeBack::NotWritten: break;
            // The reason is dropped here and kept for failures only. An entry with a changed mode
            // alone can land in either list, although Total leaves it out.
            case TFileTakeBack::Changed: result.Changed.push_back(file.Path); break;
            case TFileTakeBack::Failed: result.Failed.push_back(file.Path + ": " + reason); break;
            }
        }
    }
    // Reached even when some files were changed or failed: the run as a whole counts as undone or
    // redone.
    std::string record;
    AppendStateRecord(record, Way == TTakeBackWay::Undo, Now());
    try {
        Folder.AppendToRun(run.Name, static_cast<std::int64_t>(run.ValidLength), record);
    } catch (const EJournalError& error) {
        // The files stay as they now are; only the missing record is reported.
        result.JournalProblem = error.what();
    }
    return result;
}

std::string TakeBackSummary(const TTakeBackResult& Result, TTakeBackWay Way)
{
    const bool undo = Way == TTakeBackWay::Undo;
    if (!Result.Found)
        return undo ? "There is no update to undo." : "There is no undone update to redo.";
    std::string text;
    if (Result.Damaged) {
        text = "The record of the update of " + StampText(Result.RunStamp) +
            " is damaged; its files were left as they are.";
    } else {
        // Stopped: the files looked at are as the undo or redo leaves them,
        // the others as they were.
        if (Result.Stopped)
            text = "Stopped after " + std::to_string(Result.Reached) + " of " + std::to_string(Result.Total) +
                " files.";
        else
            text = (undo ? "Undid the update of " : "Redid the update of ") + Files(Result.Done) + ".";
        if (!Result.Changed.empty()) {
            text += "\n\n" + Files(Result.Changed.size()) +
                (Result.Changed.size() == 1 ? " had been changed since and was left as it is:"
                                            : " had been changed since and were left as they are:");
            ListNames(text, Result.Changed);
        }
        if (!Result.Failed.empty()) {
            text += "\n\n" + Files(Result.Failed.size()) +
                (undo ? " could not be put back:" : " could not be written again:");
            ListNames(text, Result.Failed);
        }
    }
    if (!Result.JournalProblem.empty())
        text += "\n\n" + Result.JournalProblem;
    return text;
}
