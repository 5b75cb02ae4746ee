/*
 * Writes a run's journal records and reads them back. Each Append function frames one record at
 * the end of the caller's string, while ParseRun replays the checked payloads in order into a
 * TJournalRun, each record judged against the files already gathered. ParseRunState takes only a
 * stamp and the latest undo state from two pieces of the file. Writer and parsers share no schema,
 * so a field added or moved in an Append function must change in the same order in the parsers.
 */
#include "core/JournalRun.h"

#include "core/JournalRecords.h"

namespace {

// ParseRun marks a run with any other number as Damaged and reads no files from it, so raising
// this shuts out journals already on disk.
constexpr std::uint32_t JournalVersion = 1;
constexpr std::size_t TrailerBytes = 128;

// These letters are stored in the journals: changing one makes existing records of that type stop
// fitting.
enum : char { HeaderRecord = 'H', ModeRecord = 'M', FileRecord = 'F', WriteRecord = 'W', StateRecord = 'S' };

// The result holds views into File, so it must not outlive it. The initialiser is positional and
// follows the member order of TFileRecordFields.
TFileRecordFields FieldsOf(const TJournaledFile& File)
{
    return {File.Path,    File.Device,  File.Inode,      File.Mode,   File.Appended,
            File.OldSize, File.OldTail, File.NewTrailer, File.NewSize};
}

// Guards the replacement of a mode record by its file record: the same index with another path,
// inode or mode is a different file and does not fit.
bool SameTarget(const TJournaledFile& A, const TJournaledFile& B)
{
    return A.Path == B.Path && A.Device == B.Device && A.Inode == B.Inode && A.Mode == B.Mode;
}

// The lengths and bytes of a file record agree with each other.
bool Plausible(const TJournaledFile& File)
{
    if (File.Path.empty() || File.Path[0] != '/' || File.Path.find('\0') != std::string::npos)
        return false;
    // A mode record carries no sizes or trailers, so its defaults would fail the length checks
    // below.
    if (File.ModeOnly)
        return true;
    if (File.NewTrailer.size() != TrailerBytes || File.OldSize < 0 || File.NewSize < 0)
        return false;
    // An empty tail means unknown and passes here; a known one needs a file that was at least as
    // long as the tail.
    if (!File.OldTail.empty() && (File.OldTail.size() != TrailerBytes || File.OldSize < 128))
        return false;
    // For an old size of 1000, an append must give 1128 and an overwrite 1000.
    if (File.Appended)
        return File.NewSize == File.OldSize + 128;
    // An overwrite replaces the old trailer, which was read.
    return File.NewSize == File.OldSize && File.OldTail.size() == TrailerBytes;
}

} // namespace

void AppendRunHeader(std::string& Out, std::uint64_t Stamp)
{
    TRecordWriter(Out, HeaderRecord).U32(JournalVersion).U64(Stamp).Close();
}

void AppendModeRecord(std::string& Out, std::uint32_t Index, const TFileRecordFields& File)
{
    // The same first five fields as a file record, in the same order: ParseRun reads both through
    // one path.
    TRecordWriter(Out, ModeRecord).U32(Index).Text(File.Path).U64(File.Device).U64(File.Inode).U32(File.Mode).Close();
}

void AppendModeRecord(std::string& Out, std::uint32_t Index, const TJournaledFile& File)
{
    AppendModeRecord(Out, Index, FieldsOf(File));
}

void AppendFileRecord(std::string& Out, std::uint32_t Index, const TFileRecordFields& File)
{
    TRecordWriter(Out, FileRecord)
        .U32(Index)
        .Text(File.Path)
        .U64(File.Device)
        .U64(File.Inode)
        .U32(File.Mode)
        .U8(File.Appended ? 1 : 0)
        .I64(File.OldSize)
        .Text(File.OldTail)
        .Text(File.NewTrailer)
        .I64(File.NewSize)
        .Close();
}

void AppendFileRecord(std::string& Out, std::uint32_t Index, const TJournaledFile& File)
{
    AppendFileRecord(Out, Index, FieldsOf(File));
}

void AppendWriteRecord(std::string& Out, std::uint32_t Index, bool Written, std::int64_t NewSize)
{
    TRecordWriter(Out, WriteRecord).U32(Index).U8(Written ? 1 : 0).I64(NewSize).Close();
}

void AppendStateRecord(std::string& Out, bool Undone, std::uint64_t Stamp)
{
    TRecordWriter(Out, StateRecord).U8(Undone ? 1 : 0).U64(Stamp).Close();
}

TJournalRun ParseRun(std::string_view Name, std::string_view Bytes)
{
    TJournalRun run;
    run.Name = Name;
    // The payloads are views into Bytes, but Text() returns strings, so the finished run does not
    // depend on Bytes.
    const TFramedRecords framed = SplitRecords(Bytes);
    run.Damaged = framed.Damaged;
    run.ValidLength = framed.ValidLength;
    if (framed.Payloads.empty() && !framed.Damaged) {
        run.Empty = true;
        return run;
    }
    bool header = false;
    for (std::string_view payload : framed.Payloads) {
        TRecordReader in(payload);
        const char type = in.Type();
        if (!header) {
            // The first record must be the header of a version we read.
            run.Stamp = in.U32() == JournalVersion && type == HeaderRecord ? in.U64() : 0;
            // Zero stands for a refused version or type, so a header whose own stamp is 0 is
            // refused too.
            header = !in.Bad() && in.AtEnd() && run.Stamp != 0;
            if (!header) {
                run.Damaged = true;
                return run;
            }
            continue;
        }
        // Stays false for an unknown type. A record that does not fit marks the run Damaged, but
        // the loop goes on and later records can still add to it.
        bool fits = false;
        switch (type) {
        case ModeRecord:
        case FileRecord: {
            const std::uint32_t index = in.U32();
            TJournaledFile file;
            file.Path = in.Text();
            file.Device = in.U64();
            file.Inode = in.U64();
            file.Mode = in.U32();
            if (type == FileRecord) {
                file.ModeOnly = false;
                file.Appended = in.U8() != 0;
                file.OldSize = in.I64();
                file.OldTail = in.Text();
                file.NewTrailer = in.Text();
                file.NewSize = in.I64();
            }
            // With two files held, index 2 adds a third, while index 1 can only replace the
            // second, and only if that one is still mode-only.
            const bool next = index == run.Files.size();
            // A file record may follow the mode record of the same file.
            const bool afterMode = type == FileRecord && !run.Files.empty() && index + 1 == run.Files.size() &&
                run.Files.back().ModeOnly && SameTarget(run.Files.back(), file);
            fits = !in.Bad() && in.AtEnd() && (next || afterMode) && Plausible(file);
            if (fits && afterMode)
                run.Files.back() = std::move(file);
            else if (fits)
                run.Files.push_back(std::move(file));
            break;
        }
        case WriteRecord: {
            const std::uint32_t index = in.U32();
            const bool written = in.U8() != 0;
            const std::int64_t newSize = in.I64();
            fits = !in.Bad() && in.AtEnd() && index + 1 == run.Files.size() && !run.Files.back().ModeOnly;
            if (fits) {
                TJournaledFile& file = run.Files.back();
                // An append lands at the true end, which another program may
                // have moved: the size after it is the one the write found.
                if (file.Appended && written && newSize != file.NewSize) {
                    // With an old size of 1000 the plan was 1128; if another program added 50
                    // bytes first, the write reports 1178, which is accepted. A size under 1128
                    // could not hold the old bytes and the trailer, so it does not fit.
                    fits = newSize >= file.OldSize + 128;
                    file.NewSize = newSize;
                    file.OldTail.clear(); // the bytes before it are no longer those read
                }
                file.Written = written;
            }
            break;
        }
        case StateRecord: {
            const bool undone = in.U8() != 0;
            const std::uint64_t stamp = in.U64();
            fits = !in.Bad() && in.AtEnd();
            if (fits) {
                // Each state record overwrites the one before, so the last undo or redo decides.
                run.Undone = undone;
                run.StateStamp = stamp;
            }
            break;
        }
        default: break;
        }
        if (!fits)
            run.Damaged = true;
    }
    if (!header)
        run.Damaged = true;
    return run;
}

TRunState ParseRunState(std::string_view Name, std::uint64_t NameStamp, std::string_view Head, std::string_view Tail)
{
    TRunState state;
    state.Name = Name;
    // The caller's stamp stands unless the head yields a valid header, whose own stamp then
    // replaces it.
    state.Stamp = NameStamp;
    const TFramedRecords head = SplitRecords(Head);
    if (!head.Payloads.empty()) {
        TRecordReader in(head.Payloads.front());
        if (in.Type() == HeaderRecord && in.U32() == JournalVersion) {
            const std::uint64_t stamp = in.U64();
            state.Header = !in.Bad() && in.AtEnd() && stamp != 0;
            if (state.Header)
                state.Stamp = stamp;
        }
    }
    // The tail may begin inside a record: the split passes over it.
    const TFramedRecords tail = SplitRecords(Tail);
    for (std::string_view payload : tail.Payloads) {
        TRecordReader in(payload);
        // Head and Tail may overlap in a short file; other record types are passed over here, so
        // that does no harm.
        if (in.Type() != StateRecord)
            continue;
        const bool undone = in.U8() != 0;
        const std::uint64_t stamp = in.U64();
        // Undone at 5 and redone at 9 gives Undone false with StateStamp 9; with no state record
        // in Tail both keep their defaults.
        if (!in.Bad() && in.AtEnd()) {
            state.Undone = undone;
            state.StateStamp = stamp;
        }
    }
    return state;
}
