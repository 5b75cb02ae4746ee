/*
 * Holds one tag in memory and moves it between its fields and a file's trailer. Loads from a file
 * and trailers read elsewhere meet in Take, which parses the bytes, fills the fields and decides
 * whether a tag was there. Writes render the fields and hand the bytes to the functions of
 * tag/TrailerFile.h, which do the file work. Reads and writes come in pairs: one call returns the
 * outcome, the other passes that outcome to Loaded or Updated, which fire the events. Setters
 * change only memory until a write follows.
 */
#include "tag/ID3TagV1.h"

#include "platform/system/Trim.h"
#include "tag/Mp3Name.h"
#include "tag/TrailerFile.h"
#include "tag/TrailerFormat.h"

namespace {

// The trim comes first, so leading blanks do not use up the limit. Max counts bytes, and a cut
// that ends on a blank is left so; the getters trim again.
std::string CutTrimmed(std::string_view Value, std::size_t Max)
{
    return std::string(TrimView(Value).substr(0, Max));
}

} // namespace

TID3TagV1::TID3TagV1(TComponent* AOwner) : TComponent(AOwner)
{
    Clear();
}

// Leaves FLoaded and FLoadedTrailer alone: they tell of the last read, not of the fields.
void TID3TagV1::Clear()
{
    FHeader.clear();
    FTitle.clear();
    FArtist.clear();
    FAlbum.clear();
    FComment.clear();
    FYear = 0;
    FTrack = 0;
    FGenre = 255;
}

bool TID3TagV1::IsEmpty() const
{
    // Only Take fills FHeader, so a tag built through the setters alone still counts as empty,
    // though its trailer can be written.
    return FHeader != TrailerHeader;
}

std::string TID3TagV1::Title() const
{
    return Trim(FTitle);
}
std::string TID3TagV1::Artist() const
{
    return Trim(FArtist);
}
std::string TID3TagV1::Album() const
{
    return Trim(FAlbum);
}
std::string TID3TagV1::Comment() const
{
    return Trim(FComment);
}

void TID3TagV1::SetTitle(std::string_view Value)
{
    FTitle = CutTrimmed(Value, TextSize);
}
void TID3TagV1::SetArtist(std::string_view Value)
{
    FArtist = CutTrimmed(Value, TextSize);
}
void TID3TagV1::SetAlbum(std::string_view Value)
{
    FAlbum = CutTrimmed(Value, TextSize);
}

void TID3TagV1::SetComment(std::string_view Value)
{
    // The limit follows the track held now; a comment set before the track number is cut by
    // SetTrack instead.
    FComment = CutTrimmed(Value, FTrack != 0 ? ShortCommentSize : TextSize);
}

void TID3TagV1::SetYear(int Value)
{
    if (Value >= 0 && Value <= 9999)
        FYear = static_cast<std::uint16_t>(Value);
}

void TID3TagV1::SetTrack(int Value)
{
    if (Value < 0 || Value > 255)
        return;
    // A 30-byte comment loses its last two bytes at SetTrack(5), and a later SetTrack(0) does not
    // bring them back.
    if (Value != 0 && FComment.size() > ShortCommentSize)
        FComment.resize(ShortCommentSize);
    FTrack = static_cast<std::uint8_t>(Value);
}

void TID3TagV1::SetGenre(int Value)
{
    FGenre = Value >= 0 && Value <= static_cast<int>(GenreCount) ? static_cast<std::uint8_t>(Value) : 255;
}

void TID3TagV1::LoadFromFile(const std::string& FileName, TLastLink Last)
{
    Loaded(ReadFrom(FileName, Last));
}

void TID3TagV1::LoadFromFile(const std::string& FileName, const TFileIdentity& Listed)
{
    Loaded(ReadFrom(FileName, Listed));
}

TTrailerRead TID3TagV1::ReadFrom(const std::string& FileName, TLastLink Last)
{
    return Load(FileName, nullptr, Last);
}

TTrailerRead TID3TagV1::ReadFrom(const std::string& FileName, const TFileIdentity& Listed)
{
    return Load(FileName, &Listed, TLastLink::Followed);
}

void TID3TagV1::Loaded(TTrailerRead Read)
{
    if (Read != TTrailerRead::NoFile && OnLoad)
        OnLoad(this);
}

TTrailerRead TID3TagV1::Load(const std::string& FileName, const TFileIdentity* Listed, TLastLink Last)
{
    // Dropped before the open, which may throw, so that the bytes of an earlier file never pass
    // for this one's.
    FLoadedTrailer.clear();
    if (!IsMp3Name(FileName)) {
        FLoaded = {};
        return TTrailerRead::NoFile;
    }
    TTrailerBytes trailer;
    TFileIdentity opened;
    // The file is closed before the event.
    const TTrailerRead read = Listed ? ReadListedTrailer(FileName, *Listed, trailer)
                                     : ReadTrailerOf(FileName, trailer, opened, Last);
    // ReadListedTrailer gives no identity back but throws unless the file matched Listed, so
    // Listed is the file that was read.
    if (Listed && read != TTrailerRead::NoFile)
        opened = *Listed;
    return Take(read, trailer, opened);
}

void TID3TagV1::TakeTrailer(const std::string& FileName, const TFileIdentity& Listed, TTrailerRead Read,
                            const TTrailerBytes& Trailer)
{
    Loaded(TakeRead(FileName, Listed, Read, Trailer));
}

TTrailerRead TID3TagV1::TakeRead(const std::string& FileName, const TFileIdentity& Listed, TTrailerRead Read,
                                 const TTrailerBytes& Trailer)
{
    FLoadedTrailer.clear();
    if (!IsMp3Name(FileName)) {
        FLoaded = {};
        return TTrailerRead::NoFile;
    }
    return Take(Read, Trailer, Read != TTrailerRead::NoFile ? Listed : TFileIdentity{});
}

TTrailerRead TID3TagV1::Take(TTrailerRead Read, const TTrailerBytes& Trailer, const TFileIdentity& Opened)
{
    FLoaded = Opened;
    switch (Read) {
    // Leaves before the check below, so the fields of the earlier tag survive a skipped file.
    case TTrailerRead::NoFile: return Read;
    case TTrailerRead::NoTrailer: Clear(); break;
    // Read only means that 128 bytes were there: for a file without "TAG" the fields are filled
    // here, then cleared by the check below, and the result turns into NoTrailer.
    case TTrailerRead::Read: {
        const TTrailerFields fields = ParseTrailer(Trailer);
        FHeader.assign(Trailer.data(), TrailerHeader.size());
        FTitle.assign(fields.Title);
        FArtist.assign(fields.Artist);
        FAlbum.assign(fields.Album);
        // Stored modulo 65536, without the writer's limit: "-1" reads as 65535.
        FYear = fields.Year;
        FComment.assign(fields.Comment);
        FTrack = fields.Track;
        FGenre = fields.Genre;
        if (!IsEmpty())
            FLoadedTrailer.assign(Trailer.data(), Trailer.size());
        break;
    }
    }
    if (IsEmpty()) {
        Clear();
        return TTrailerRead::NoTrailer;
    }
    return TTrailerRead::Read;
}

std::string TID3TagV1::TrailerBytes() const
{
    const TTrailerBytes t = Trailer();
    return std::string(t.data(), t.size());
}

TTrailerBytes TID3TagV1::Trailer() const
{
    // The raw fields go in, not the trimming getters, so padding read from a file is passed on as
    // it was.
    return RenderTrailer({FTitle, FArtist, FAlbum, FYear, FComment, FTrack, FGenre});
}

void TID3TagV1::UpdateFile(const std::string& FileName)
{
    Updated(WriteInto(FileName));
}

void TID3TagV1::UpdateFile(const std::string& FileName, const TFileIdentity& Listed)
{
    Updated(WriteInto(FileName, Listed));
}

void TID3TagV1::UpdateFile(const std::string& FileName, const TFileIdentity& Listed, TTrailerWriteWatcher& Watcher)
{
    Updated(WriteInto(FileName, Listed, &Watcher));
}

TTrailerWrite TID3TagV1::WriteInto(const std::string& FileName)
{
    return Update(FileName, nullptr, nullptr);
}

TTrailerWrite TID3TagV1::WriteInto(const std::string& FileName, const TFileIdentity& Listed,
                                   TTrailerWriteWatcher* Watcher)
{
    return Update(FileName, &Listed, Watcher);
}

void TID3TagV1::Updated(TTrailerWrite Written)
{
    if (Written == TTrailerWrite::Written && OnUpdate)
        OnUpdate(this);
}

TTrailerWrite TID3TagV1::Update(const std::string& FileName, const TFileIdentity* Listed, TTrailerWriteWatcher* Watcher)
{
    const TTrailerBytes trailer = RenderTrailer({FTitle, FArtist, FAlbum, FYear, FComment, FTrack, FGenre});
    return Listed ? WriteTrailerInto(FileName, *Listed, trailer, Watcher)
                  : WriteTrailerInto(FileName, trailer, Watcher);
}

void TID3TagV1::UpdateOpened(const std::string& FileName, TOpenedForWrite& Opened, TTrailerWriteWatcher* Watcher)
{
    Updated(WriteOpened(FileName, Opened, Watcher));
}

TTrailerWrite TID3TagV1::WriteOpened(const std::string& FileName, TOpenedForWrite& Opened,
                                     TTrailerWriteWatcher* Watcher)
{
    const TTrailerBytes trailer = RenderTrailer({FTitle, FArtist, FAlbum, FYear, FComment, FTrack, FGenre});
    // Closes Opened.File whether or not the write succeeded, so Opened serves one write only.
    return WriteOpenedTrailer(FileName, Opened, trailer, Watcher);
}
