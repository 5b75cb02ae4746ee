#include "tag/TrailerFile.h"

#include <optional>
#include <sys/stat.h>
#include <utility>

#include "platform/system/FileAttributes.h"
#include "platform/system/FileStream.h"

namespace {

// The last 128 bytes of a file opened through OpenExisting, at the length
// found at the open.
bool ReadLast(TFileStream& File, TTrailerBytes& Trailer)
{
    const std::int64_t size = File.SizeAtOpen();
    return size >= static_cast<std::int64_t>(TrailerSize) &&
        File.ReadAt(Trailer.data(), TrailerSize, size - static_cast<std::int64_t>(TrailerSize)) ==
        static_cast<std::ptrdiff_t>(TrailerSize);
}

// Writes the trailer into a file opened for writing; true when all of it was
// written. The watcher hears of the write before it is made.
bool WriteOrRollBack(const std::string& Path, TOpenedForWrite& Opened, const TTrailerBytes& Trailer,
                     TTrailerWriteWatcher* Watcher)
{
    TFileStream& File = Opened.File;
    const mode_t Mode = Opened.Mode;
    // The old trailer is read under the same exclusive lock, and at the same
    // length, as the write that follows: the choice between overwriting and
    // appending is made on the file as it is written, and the bytes kept are
    // exactly those the write replaces. Read already under this lock, they
    // are not read again.
    if (!Opened.TailRead)
        Opened.TailRead = ReadLast(File, Opened.Tail) ? TTrailerRead::Read : TTrailerRead::NoTrailer;
    const TTrailerBytes& old = Opened.Tail;
    const bool hasLast = Opened.TailRead == TTrailerRead::Read;
    const bool over = hasLast && HasTagHeader(old);
    if (Watcher)
        Watcher->Writing(Path, File, Mode, !over, hasLast ? &old : nullptr, Trailer);
    if (over) {
        // Over the old trailer, where it was read. A write that stopped
        // part-way leaves no mixed trailer: the old bytes go back over the
        // part that was written (bytes the write has just reached, so
        // rewriting them needs nothing more).
        const std::int64_t at = File.SizeAtOpen() - static_cast<std::int64_t>(TrailerSize);
        const std::ptrdiff_t done = File.WriteAt(Trailer.data(), TrailerSize, at);
        if (done == static_cast<std::ptrdiff_t>(TrailerSize)) {
            if (Watcher)
                Watcher->Written(true, File.SizeAtOpen());
            return true;
        }
        if (done > 0)
            File.WriteAt(old.data(), static_cast<std::size_t>(done), at);
        if (Watcher)
            Watcher->Written(false, File.SizeAtOpen());
        return false;
    }
    // At the true end, after anything another program (one that takes no
    // lock, a download still growing the file) appended since the open. A
    // failed append is cut back over its own bytes only, which end where it
    // left the position; when other bytes follow them already, they stay,
    // and so does the partial trailer.
    const std::ptrdiff_t done = File.Append(Trailer.data(), TrailerSize);
    if (done == static_cast<std::ptrdiff_t>(TrailerSize)) {
        // Where the trailer ended up: the end may have moved since the open.
        if (Watcher)
            Watcher->Written(true, File.Size());
        return true;
    }
    if (done > 0) {
        const std::int64_t end = File.Seek(0, TSeekOrigin::Current);
        if (end >= done && File.Size() == end)
            File.SetSize(end - done);
    }
    if (Watcher)
        Watcher->Written(false, File.Size());
    return false;
}

} // namespace

TTrailerRead ReadTrailerOf(const std::string& Path, TTrailerBytes& Trailer, TFileIdentity& Opened, TLastLink Last)
{
    Opened = {};
    auto file = TFileStream::OpenExisting(Path, TFileAccess::Read, TFileShare::DenyWrite, Last);
    if (!file)
        return TTrailerRead::NoFile;
    Opened = file->Identity();
    return ReadLast(*file, Trailer) ? TTrailerRead::Read : TTrailerRead::NoTrailer;
}

TTrailerRead ReadListedTrailer(const std::string& Path, const TFileIdentity& Listed, TTrailerBytes& Trailer)
{
    auto file = TFileStream::OpenExisting(Path, TFileAccess::Read, TFileShare::DenyWrite);
    if (!file)
        return TTrailerRead::NoFile;
    if (file->Identity() != Listed)
        throw EFOpenError(Path);
    return ReadLast(*file, Trailer) ? TTrailerRead::Read : TTrailerRead::NoTrailer;
}

namespace {

// Both opens of the write; Listed, when given, is the file they must reach,
// else the file the first open finds is the one the write-open must reach.
// The watcher, when given, hears of the write before it is made.
TTrailerWrite WriteInto(const std::string& Path, const TFileIdentity* Listed, const TTrailerBytes& Trailer,
                        TTrailerWriteWatcher* Watcher)
{
    // The first open fails while anyone else has the file open through a
    // locking stream, before the mode is touched; it gives the mode and
    // which file the path names.
    std::optional<TWritableAttributes> writable;
    TFileIdentity identity;
    mode_t mode = 0;
    {
        auto first = TFileStream::OpenExisting(Path, TFileAccess::Read, TFileShare::DenyAll);
        if (!first)
            return TTrailerWrite::NoFile;
        identity = first->Identity();
        mode = first->Mode();
        // Another file than the one listed is left as it was: its mode is
        // never touched.
        if (Listed && identity != *Listed)
            throw EFOpenError(Path);
        // A read-only file is made writable through this descriptor, which
        // stays open (its lock given up, so that the write-open can take its
        // own) until the mode is back: the mode goes back to this very file,
        // whatever the path names by then, also on an exception. A file the
        // owner may already write needs nothing.
        if ((first->Mode() & S_IWUSR) == 0) {
            if (Watcher)
                Watcher->ModeChanging(Path, *first);
            first->Unlock();
            writable.emplace(std::move(*first));
        }
    } // the first descriptor of a writable file is closed here

    auto file = TFileStream::OpenExisting(Path, TFileAccess::ReadWrite, TFileShare::DenyRead);
    // Write permission is checked at the open: the mode goes back now, so
    // that a read-only file is writable only up to this open.
    if (writable)
        writable->Restore();
    // The file must still be there, and be the file the first open found: a
    // file that has gone, is no regular file any more, or whose path now
    // names another file, is an open error, and nothing is written.
    if (!file || file->Identity() != identity)
        throw EFOpenError(Path);
    TOpenedForWrite opened{std::move(*file), mode, {}, {}};
    return WriteOpenedTrailer(Path, opened, Trailer, Watcher);
}

} // namespace

TWriteOpen OpenListedForWrite(const std::string& Path, const TFileIdentity& Listed,
                              std::optional<TOpenedForWrite>& Opened)
{
    Opened.reset();
    mode_t mode = 0;
    {
        // The same first open as the write's, closed before the write-open.
        auto first = TFileStream::OpenExisting(Path, TFileAccess::Read, TFileShare::DenyAll);
        if (!first)
            return TWriteOpen::NoFile;
        if (first->Identity() != Listed)
            throw EFOpenError(Path);
        if ((first->Mode() & S_IWUSR) == 0)
            return TWriteOpen::ReadOnly;
        mode = first->Mode();
    }
    auto file = TFileStream::OpenExisting(Path, TFileAccess::ReadWrite, TFileShare::DenyRead);
    if (!file || file->Identity() != Listed)
        throw EFOpenError(Path);
    Opened.emplace(TOpenedForWrite{std::move(*file), mode, {}, {}});
    return TWriteOpen::Opened;
}

TAloneOpen ReadListedAlone(const std::string& Path, const TFileIdentity& Listed, bool ReadTail, TTrailerRead& Read,
                           TTrailerBytes& Trailer, mode_t& Mode)
{
    Read = TTrailerRead::NoFile;
    std::optional<TFileStream> file;
    try {
        file = TFileStream::OpenExisting(Path, TFileAccess::Read, TFileShare::DenyAll);
    } catch (const EFOpenError&) {
        return TAloneOpen::NotAlone;
    }
    if (!file)
        return TAloneOpen::NoFile;
    if (file->Identity() != Listed)
        return TAloneOpen::NotAlone;
    Mode = file->Mode();
    if (ReadTail)
        Read = ReadLast(*file, Trailer) ? TTrailerRead::Read : TTrailerRead::NoTrailer;
    return TAloneOpen::Opened;
}

TWriteOpen OpenListedWriteAlone(const std::string& Path, const TFileIdentity& Listed, mode_t Mode,
                                std::optional<TOpenedForWrite>& Opened)
{
    Opened.reset();
    auto file = TFileStream::OpenExisting(Path, TFileAccess::ReadWrite, TFileShare::DenyRead);
    if (!file || file->Identity() != Listed)
        throw EFOpenError(Path);
    Opened.emplace(TOpenedForWrite{std::move(*file), Mode, {}, {}});
    return TWriteOpen::Opened;
}

bool StillAsOpened(const TOpenedForWrite& Opened)
{
    struct stat st;
    return ::fstat(Opened.File.Handle(), &st) == 0 && st.st_size == Opened.File.SizeAtOpen() &&
        (st.st_mode & 07777) == Opened.Mode;
}

TTrailerRead ReadOpenedTrailer(TOpenedForWrite& Opened, TTrailerBytes& Trailer)
{
    Opened.TailRead = ReadLast(Opened.File, Opened.Tail) ? TTrailerRead::Read : TTrailerRead::NoTrailer;
    Trailer = Opened.Tail;
    return *Opened.TailRead;
}

TTrailerWrite WriteOpenedTrailer(const std::string& Path, TOpenedForWrite& Opened, const TTrailerBytes& Trailer,
                                 TTrailerWriteWatcher* Watcher)
{
    const bool written = WriteOrRollBack(Path, Opened, Trailer, Watcher);
    // A close that fails can be a write that never reached the file.
    const bool closed = Opened.File.Close();
    return written && closed ? TTrailerWrite::Written : TTrailerWrite::Failed;
}

TTrailerWrite WriteTrailerInto(const std::string& Path, const TTrailerBytes& Trailer, TTrailerWriteWatcher* Watcher)
{
    return WriteInto(Path, nullptr, Trailer, Watcher);
}

TTrailerWrite WriteTrailerInto(const std::string& Path, const TFileIdentity& Listed, const TTrailerBytes& Trailer,
                               TTrailerWriteWatcher* Watcher)
{
    return WriteInto(Path, &Listed, Trailer, Watcher);
}
