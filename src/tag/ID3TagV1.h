#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/system/Component.h"
#include "platform/system/FileIdentity.h"
#include "platform/system/FileStream.h"
#include "tag/TrailerFile.h"
#include "tag/TrailerFormat.h"

// One ID3v1 / ID3v1.1 tag: the fixed 128-byte trailer at the end of a file
// (its layout: tag/TrailerFormat.h). Texts are single bytes as the file holds
// them, never re-encoded. Texts read from a file keep their raw field bytes
// (padding included); the readers trim.
class TID3TagV1 : public TComponent {
public:
    static constexpr std::size_t TrailerSize = ::TrailerSize;
    static constexpr std::size_t TextSize = TrailerTextSize;
    static constexpr std::size_t ShortCommentSize = TrailerShortCommentSize; // while a track number is present

    explicit TID3TagV1(TComponent* AOwner);

    // Fired after each read of a file that could be opened, also when it held
    // no tag: when ReadFrom gives Read or NoTrailer.
    TNotifyEvent OnLoad;
    // Fired after each write of the trailer that reached the file: when
    // WriteInto gives Written.
    TNotifyEvent OnUpdate;

    void Clear();
    // True when no tag was read: the header is not exactly "TAG".
    bool IsEmpty() const;

    // Reads the tag of an existing regular file whose extension is ".mp3" (any
    // case); any other name is skipped without an event. Throws EFOpenError for
    // a file that exists but cannot be opened; the state then stays as it was.
    // With the last link refused, a name that is a symbolic link at its last
    // component reads as no file (nothing read, no event), so that the caller
    // can decide whether to follow it.
    void LoadFromFile(const std::string& FileName, TLastLink Last = TLastLink::Followed);
    // The same read, only from the file that was listed: a name that leads to
    // another file by now throws EFOpenError, and the state stays as it was.
    void LoadFromFile(const std::string& FileName, const TFileIdentity& Listed);
    // The reads of LoadFromFile without the event, giving what they came to:
    // Read, a tag was read; NoTrailer, the file was read and held no tag (the
    // state is cleared); NoFile, skipped without reading: a name other than
    // ".mp3", no regular file, or a refused link (the state stays as it was).
    TTrailerRead ReadFrom(const std::string& FileName, TLastLink Last = TLastLink::Followed);
    TTrailerRead ReadFrom(const std::string& FileName, const TFileIdentity& Listed);
    // Takes a read that was made elsewhere (ReadListedTrailer on another
    // thread, ahead of its turn) as LoadFromFile(FileName, Listed) would have
    // taken it: the same state, the same event, the same skip of a name that
    // is not an MP3 file's.
    void TakeTrailer(const std::string& FileName, const TFileIdentity& Listed, TTrailerRead Read,
                     const TTrailerBytes& Trailer);
    // The same without the event, giving what it came to, as ReadFrom does.
    TTrailerRead TakeRead(const std::string& FileName, const TFileIdentity& Listed, TTrailerRead Read,
                          const TTrailerBytes& Trailer);
    // Which file the last LoadFromFile read (device and inode), or the
    // default identity when it opened none.
    TFileIdentity LoadedFile() const { return FLoaded; }
    // The last 128 bytes the last LoadFromFile read from a file that holds a
    // tag, byte for byte; empty when it read none.
    const std::string& LoadedTrailer() const { return FLoadedTrailer; }

    // Writes the trailer into an existing regular file of any name, over its
    // old tag or appended at the file's true end. A missing file is skipped
    // without an event. Throws EFOpenError for a file that cannot be opened,
    // or whose path names another file at the write-open than at the first
    // open. OnUpdate fires only when the whole trailer was written and the
    // file closed without an error; otherwise the file keeps its old bytes:
    // an overwrite that stopped part-way puts the old trailer back, a failed
    // append is cut back over its own bytes (unless another program has
    // appended after them). The file's mode is always put back, through the
    // open file, right after the write-open.
    void UpdateFile(const std::string& FileName);
    // The same write, only into the file that was listed: both opens must
    // reach it, through a link or not, else EFOpenError and nothing is
    // written.
    void UpdateFile(const std::string& FileName, const TFileIdentity& Listed);
    // The same, telling Watcher what the write is about to do before it is
    // done (tag/TrailerFile.h); an exception from it stops the write.
    void UpdateFile(const std::string& FileName, const TFileIdentity& Listed, TTrailerWriteWatcher& Watcher);
    // The writes of UpdateFile without the event, giving what they came to:
    // Written, the whole trailer reached the file; Failed, the file was
    // opened for writing but keeps its old bytes; NoFile, a missing file
    // skipped. A watcher, when given, is told as by UpdateFile.
    TTrailerWrite WriteInto(const std::string& FileName);
    TTrailerWrite WriteInto(const std::string& FileName, const TFileIdentity& Listed,
                            TTrailerWriteWatcher* Watcher = nullptr);

    // The same write into a file whose opens were made ahead
    // (OpenListedForWrite); the watcher, when given, is told as above.
    void UpdateOpened(const std::string& FileName, TOpenedForWrite& Opened, TTrailerWriteWatcher* Watcher = nullptr);
    // The same without the event, giving what it came to, as WriteInto does.
    TTrailerWrite WriteOpened(const std::string& FileName, TOpenedForWrite& Opened,
                              TTrailerWriteWatcher* Watcher = nullptr);

    // The 128 bytes UpdateFile writes.
    std::string TrailerBytes() const;
    TTrailerBytes Trailer() const;

    std::string Title() const;
    std::string Artist() const;
    std::string Album() const;
    std::string Comment() const;
    std::uint16_t Year() const { return FYear; }
    std::uint8_t Track() const { return FTrack; }
    std::uint8_t Genre() const { return FGenre; }

    // Texts are trimmed, then cut to 30 bytes (the comment to 28 while a
    // track number is present).
    void SetTitle(std::string_view Value);
    void SetArtist(std::string_view Value);
    void SetAlbum(std::string_view Value);
    void SetComment(std::string_view Value);
    // 0 to 9999; any other value is refused and the old year stays.
    void SetYear(int Value);
    // 0 to 255; any other value is refused. A track number other than 0 cuts
    // the comment to 28 bytes.
    void SetTrack(int Value);
    // 0 to 147; any other value stores 255 (no genre).
    void SetGenre(int Value);

private:
    TTrailerRead Load(const std::string& FileName, const TFileIdentity* Listed, TLastLink Last);
    TTrailerRead Take(TTrailerRead Read, const TTrailerBytes& Trailer, const TFileIdentity& Opened);
    TTrailerWrite Update(const std::string& FileName, const TFileIdentity* Listed, TTrailerWriteWatcher* Watcher);
    // The events, from what a read or a write came to.
    void Loaded(TTrailerRead Read);
    void Updated(TTrailerWrite Written);

    std::string FHeader;
    std::string FTitle;
    std::string FArtist;
    std::string FAlbum;
    std::uint16_t FYear = 0;
    std::string FComment;
    std::uint8_t FTrack = 0;
    std::uint8_t FGenre = 255;
    TFileIdentity FLoaded;
    std::string FLoadedTrailer;
};
