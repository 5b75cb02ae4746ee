#include "core/TagUpdate.h"

#include "core/FileCaption.h"
#include "platform/system/Numbers.h"
#include "platform/system/Trim.h"
#include "tag/Genres.h"
#include "tag/ID3TagV1.h"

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

TFileUpdate TTagUpdate::Update(const std::string& Path, const TFileIdentity& Listed)
{
    FTag->ReadFrom(Path, Listed);
    FTag->SetTitle(FTitle);
    FTag->SetArtist(FArtist);
    FTag->SetAlbum(FAlbum);
    FTag->SetYear(FYear);
    FTag->SetComment(FComment);
    FTag->SetTrack(FTrack);
    // The track number the file ends up with decides the comment's room;
    // the tag itself would cut a byte count, so the cut is made here.
    if (FTag->Track() != 0)
        FTag->SetComment(FShortComment);
    FTag->SetGenre(FGenre);
    // The bytes the file ended with when its tag was read: a file that holds
    // the new tag already stays as it is.
    if (!FTag->LoadedTrailer().empty() && FTag->LoadedTrailer() == FTag->TrailerBytes())
        return {TUpdateOutcome::Updated, TagCaption(*FTag)};
    if (FTag->WriteInto(Path, Listed, FWatcher) != TTrailerWrite::Written)
        return {TUpdateOutcome::NotUpdated, {}};
    return {TUpdateOutcome::Updated, TagCaption(*FTag)};
}
