#include "core/TagUpdate.h"

#include "core/FileCaption.h"
#include "platform/system/Numbers.h"
#include "platform/system/Trim.h"
#include "tag/Genres.h"
#include "tag/ID3TagV1.h"
#include "tag/Mp3Name.h"

#include <exception>
#include <sys/stat.h>

namespace {

// The text of a row for a field of Max bytes: cut at a character boundary.
std::string_view Fit(const TPropertyValues& Values, TPropertyRow Row, TCharSet CharSet, std::size_t Max)
{
    // Where the tag's own cut (trimmed, then Max bytes) falls between two
    // characters, the text goes as it is, for the tag to cut.
    const std::string& Text = RowValue(Values, Row);
    const std::string_view Trimmed = TrimView(Text);
    const std::size_t End = CharBoundaryBefore(CharSet, Trimmed, Max);
    return End == Trimmed.size() || End == Max ? std::string_view(Text) : Trimmed.substr(0, End);
}

} // namespace

TTagUpdate::TTagUpdate(const TPropertyValues& Values, TCharSet CharSet, TTrailerWriteWatcher* Watcher)
    : FValues(Values),
      // Cut once for the whole run: every file gets the same texts.
      FTitle(Fit(FValues, TPropertyRow::Title, CharSet, TID3TagV1::TextSize)),
      FArtist(Fit(FValues, TPropertyRow::Artist, CharSet, TID3TagV1::TextSize)),
      FAlbum(Fit(FValues, TPropertyRow::Album, CharSet, TID3TagV1::TextSize)),
      FComment(Fit(FValues, TPropertyRow::Comment, CharSet, TID3TagV1::TextSize)),
      FShortComment(Fit(FValues, TPropertyRow::Comment, CharSet, TID3TagV1::ShortCommentSize)),
      // The writers refuse a year outside 0 to 9999 and a track number
      // outside 0 to 255: the file then keeps its own.
      FYear(StrToIntDef(RowValue(Values, TPropertyRow::Year), 0)),
      FTrack(StrToIntDef(RowValue(Values, TPropertyRow::Track), 0)),
      FGenre(GenreByte(RowValue(Values, TPropertyRow::Genre))),
      FTag(std::make_unique<TID3TagV1>(nullptr)),
      FWatcher(Watcher)
{
}

TTagUpdate::~TTagUpdate() = default;

void TTagUpdate::Apply(TID3TagV1& Tag) const
{
    Tag.SetTitle(FTitle);
    Tag.SetArtist(FArtist);
    Tag.SetAlbum(FAlbum);
    Tag.SetYear(FYear);
    Tag.SetComment(FComment);
    Tag.SetTrack(FTrack);
    // The track number the file ends up with decides the comment's room;
    // the tag itself would cut a byte count, so the cut is made here.
    if (Tag.Track() != 0)
        Tag.SetComment(FShortComment);
    Tag.SetGenre(FGenre);
}

void TTagUpdate::CatchUp()
{
    FBehind = false;
    FTag->TakeRead(FLastPath, FLastListed, FLastRead, FLastTrailer);
    Apply(*FTag);
}

TFileUpdate TTagUpdate::Update(const std::string& Path, const TFileIdentity& Listed)
{
    if (FBehind)
        CatchUp();
    FTag->ReadFrom(Path, Listed);
    Apply(*FTag);
    return Finish(Path, Listed, nullptr);
}

TFileUpdate TTagUpdate::Update(const std::string& Path, const TFileIdentity& Listed, std::unique_ptr<TFileAhead> Ahead)
{
    if (!Ahead)
        return Update(Path, Listed);
    // A file whose work ahead met an error (held by another opener, another
    // file by now, or out of descriptors), a file to write that was not
    // opened ahead (read-only: its mode is changed for its own write alone,
    // now; or missing then), or one that another program has changed since
    // its work ahead, is done now as the run without the work ahead does
    // it: read, then written, or the error thrown where it is met now.
    if (Ahead->ReadError || Ahead->OpenError || (Ahead->Open && !Ahead->File) ||
        (Ahead->File && !Unchanged(Path, *Ahead))) {
        Ahead.reset(); // closed untouched
        return Update(Path, Listed);
    }
    if (Ahead->Made && (Ahead->HoldsNew || Ahead->File)) {
        // The tag is as it was read ahead, so the work done there from it
        // stands; only the write is left. The tag component catches up
        // when a later file needs what this one leaves in it.
        FBehind = true;
        FLastPath = std::move(Ahead->Path);
        FLastListed = Ahead->Listed;
        FLastRead = Ahead->Read;
        FLastTrailer = Ahead->Trailer;
        if (!Ahead->HoldsNew && WriteOpenedTrailer(Path, *Ahead->File, Ahead->New, FWatcher) != TTrailerWrite::Written)
            return {TUpdateOutcome::NotUpdated, {}};
        return {TUpdateOutcome::Updated, std::move(Ahead->Caption)};
    }
    if (FBehind)
        CatchUp();
    FTag->TakeRead(Path, Listed, Ahead->Read, Ahead->Trailer);
    Apply(*FTag);
    return Finish(Path, Listed, Ahead.get());
}

bool TTagUpdate::Unchanged(const std::string& Path, TFileAhead& Ahead)
{
    if (!StillAsOpened(*Ahead.File))
        return false;
    if (!IsMp3Name(Path))
        return true; // its tag is not read
    // The tag as the file holds it now, under the write's lock.
    TTrailerBytes Now{};
    const TTrailerRead Read = ReadOpenedTrailer(*Ahead.File, Now);
    return Read == Ahead.Read && (Read != TTrailerRead::Read || Now == Ahead.Trailer);
}

TFileUpdate TTagUpdate::Finish(const std::string& Path, const TFileIdentity& Listed, TFileAhead* Ahead)
{
    // The bytes the file ended with when its tag was read: a file that holds
    // the new tag already stays as it is (a file opened ahead all the same
    // is closed untouched with Ahead).
    if (!FTag->LoadedTrailer().empty() && FTag->LoadedTrailer() == FTag->TrailerBytes())
        return {TUpdateOutcome::Updated, TagCaption(*FTag)};
    const TTrailerWrite Written = Ahead && Ahead->File ? FTag->WriteOpened(Path, *Ahead->File, FWatcher)
                                                       : FTag->WriteInto(Path, Listed, FWatcher);
    if (Written != TTrailerWrite::Written)
        return {TUpdateOutcome::NotUpdated, {}};
    return {TUpdateOutcome::Updated, TagCaption(*FTag)};
}

bool TTagUpdate::Make(TFileAhead& Ahead) const
{
    TID3TagV1 Tag(nullptr);
    // A tag that is not read leaves the tag component as the file before
    // left it, which is known only at this file's turn.
    if (Tag.TakeRead(Ahead.Path, Ahead.Listed, Ahead.Read, Ahead.Trailer) == TTrailerRead::NoFile)
        return false;
    Apply(Tag);
    Ahead.New = Tag.Trailer();
    Ahead.HoldsNew = !Tag.LoadedTrailer().empty() &&
        Tag.LoadedTrailer() == std::string_view(Ahead.New.data(), Ahead.New.size());
    Ahead.Caption = TagCaption(Tag);
    Ahead.Made = true;
    return Ahead.HoldsNew;
}

void TTagUpdate::Prepare(TFileAhead& Ahead) const
{
    // Only an MP3 file's tag is read, as the update's own read does.
    const bool Mp3 = IsMp3Name(Ahead.Path);
    try {
        // Most files: the read and the write's first open in one open,
        // denying every other opener, then the write-open. A file that
        // holds the new tag already is not opened for writing, nor is a
        // read-only one (its mode is changed at its turn, for its own write).
        mode_t Mode = 0;
        switch (ReadListedAlone(Ahead.Path, Ahead.Listed, Mp3, Ahead.Read, Ahead.Trailer, Mode)) {
        case TAloneOpen::NotAlone: break;
        case TAloneOpen::NoFile:
            // Missing: done at its turn, as without the work ahead.
            Ahead.Open = TWriteOpen::NoFile;
            return;
        case TAloneOpen::Opened:
            if (Make(Ahead))
                return;
            else if ((Mode & S_IWUSR) == 0)
                Ahead.Open = TWriteOpen::ReadOnly;
            else
                Ahead.Open = OpenListedWriteAlone(Ahead.Path, Ahead.Listed, Mode, Ahead.File);
            return;
        }
    } catch (...) {
        Ahead.OpenError = std::current_exception();
        return;
    }
    // A file another opener holds, or that cannot be opened so: the read
    // and the opens one after another, as the update makes them, which
    // stop with the error where the update stops.
    try {
        if (Mp3)
            Ahead.Read = ReadListedTrailer(Ahead.Path, Ahead.Listed, Ahead.Trailer);
    } catch (...) {
        Ahead.ReadError = std::current_exception();
        return;
    }
    try {
        if (Make(Ahead))
            return;
        Ahead.Open = OpenListedForWrite(Ahead.Path, Ahead.Listed, Ahead.File);
    } catch (...) {
        Ahead.OpenError = std::current_exception();
    }
}
