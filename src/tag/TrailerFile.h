#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <sys/types.h>

#include "platform/system/FileIdentity.h"
#include "platform/system/FileStream.h"
#include "tag/TrailerFormat.h"

class TFileStream;

// The trailer at the end of a named file: read under a shared lock, or
// written with both of the update's opens, its mode guard and its rollback.
// Both close the file before they return. A file that exists but cannot be
// opened throws EFOpenError, whose text names the path as passed.

enum class TTrailerRead {
    NoFile,    // the name names no regular file: nothing was opened
    NoTrailer, // shorter than a trailer, or the read fell short
    Read,      // the last 128 bytes were read
};

// Reads the last 128 bytes of the file, opened for reading while others may
// read it too, but not write it. Opened is set to the file that was opened
// (the default when none was), which the listing keeps at no extra cost.
// With the last link refused, a name that is a symbolic link reads as NoFile.
TTrailerRead ReadTrailerOf(const std::string& Path, TTrailerBytes& Trailer, TFileIdentity& Opened,
                           TLastLink Last = TLastLink::Followed);

// The same read, only from the file that was listed: a path that leads to
// another file by now (replaced, or a folder on the way swapped for a link)
// throws EFOpenError before anything is read.
TTrailerRead ReadListedTrailer(const std::string& Path, const TFileIdentity& Listed, TTrailerBytes& Trailer);

enum class TTrailerWrite {
    NoFile,  // the name names no regular file: nothing was opened
    Failed,  // opened for writing, but the trailer did not all reach the file
    Written, // the whole trailer was written and the file closed without an error
};

// Told what a trailer write is about to do before it does it, so that it can
// be recorded (the undo journal). An exception from a watcher stops the write
// there: the file is left as it was, its mode put back.
class TTrailerWriteWatcher {
public:
    virtual ~TTrailerWriteWatcher() = default;
    // A read-only file, opened as First (its mode, size and identity as the
    // first open found them), is about to be made writable for its owner.
    virtual void ModeChanging(const std::string& Path, const TFileStream& First) = 0;
    // The trailer New is about to be written into File (open for writing,
    // locked; its size as found at this open): over the old trailer Old, or,
    // when Appending, at the end (Old then holds the last 128 bytes, or is
    // null when the file is shorter). Mode: as the first open found it.
    virtual void Writing(const std::string& Path, const TFileStream& File, mode_t Mode, bool Appending,
                         const TTrailerBytes* Old, const TTrailerBytes& New) = 0;
    // What that write came to, and the file's length after it.
    virtual void Written(bool Done, std::int64_t NewSize) = 0;
};

// A file opened for the trailer's write ahead of the write: both opens of the
// write made, the write-open held with its lock. Closed, untouched, when it
// goes out of scope unwritten.
struct TOpenedForWrite {
    TFileStream File;
    mode_t Mode = 0; // as the first open found it
    // The last 128 bytes as ReadOpenedTrailer read them under this open's
    // lock at its length (Tail holds them when TailRead is Read): the write
    // takes them as the bytes it replaces instead of reading them again.
    std::optional<TTrailerRead> TailRead;
    TTrailerBytes Tail{};
};

enum class TWriteOpen {
    NoFile,   // the name names no regular file: nothing was opened
    ReadOnly, // its owner may not write it: the write must change its mode, which is done at the write
    Opened,   // both opens made: Opened holds the write-open
};

// The opens of WriteTrailerInto for the file that was listed, made ahead of
// the write, for a file its owner may write: the first open (denying every
// other opener, giving the mode), then the write-open, which must reach the
// same file. A read-only file is closed again at once, its mode untouched.
// A name that leads to another file than the one listed, or a file that
// cannot be opened, throws EFOpenError as the write would.
TWriteOpen OpenListedForWrite(const std::string& Path, const TFileIdentity& Listed,
                              std::optional<TOpenedForWrite>& Opened);

// The read of the tag and the write's first open in one, ahead of the
// update's turn: the file opened denying every other opener, its identity
// checked, its last 128 bytes read when ReadTail (else Read stays NoFile),
// its mode noted, and closed again. NotAlone, with nothing read, when it
// cannot be opened so (another opener holds it, it cannot be opened, or it
// is another file than the one listed): the caller then makes the read and
// the opens one after another, which give that error where the update
// gives it.
enum class TAloneOpen { NoFile, Opened, NotAlone };
TAloneOpen ReadListedAlone(const std::string& Path, const TFileIdentity& Listed, bool ReadTail, TTrailerRead& Read,
                           TTrailerBytes& Trailer, mode_t& Mode);

// The write-open alone, after ReadListedAlone found the file writable for
// its owner with Mode: it must reach the listed file, else EFOpenError.
TWriteOpen OpenListedWriteAlone(const std::string& Path, const TFileIdentity& Listed, mode_t Mode,
                                std::optional<TOpenedForWrite>& Opened);

// Whether a file opened by OpenListedForWrite still has the length and mode
// its open found (another program that takes no lock may have changed them
// since).
bool StillAsOpened(const TOpenedForWrite& Opened);

// The last 128 bytes of a file opened by OpenListedForWrite, read under its
// lock at the length found at its open, as the write will find them (and
// kept in Opened for the write).
TTrailerRead ReadOpenedTrailer(TOpenedForWrite& Opened, TTrailerBytes& Trailer);

// Writes the trailer into a file opened by OpenListedForWrite, as
// WriteTrailerInto writes it after its opens, and closes it. The last bytes
// ReadOpenedTrailer read through Opened, when it did, are the bytes the
// write replaces: they are not read again.
TTrailerWrite WriteOpenedTrailer(const std::string& Path, TOpenedForWrite& Opened, const TTrailerBytes& Trailer,
                                 TTrailerWriteWatcher* Watcher = nullptr);

// Writes the trailer into the file, over its old trailer when the last 128
// bytes begin with "TAG", else at its true end. The first open denies every
// other opener and gives the mode; a read-only file is made writable for its
// owner through that open file, until the write-open has succeeded. The
// write-open denies other readers and must reach the file the first open
// found. A write that fails leaves the file's old bytes: the old trailer goes
// back over a part-way overwrite, and a failed append is cut back over its
// own bytes, unless another program has already appended after them.
// A watcher, when given, is told before the mode changes and before the
// write.
TTrailerWrite WriteTrailerInto(const std::string& Path, const TTrailerBytes& Trailer,
                               TTrailerWriteWatcher* Watcher = nullptr);

// The same write, only into the file that was listed: both opens must reach
// it (through a link is fine), else EFOpenError and nothing is written, no
// mode changed. A listed name that led to no file can be written no more.
TTrailerWrite WriteTrailerInto(const std::string& Path, const TFileIdentity& Listed, const TTrailerBytes& Trailer,
                               TTrailerWriteWatcher* Watcher = nullptr);
