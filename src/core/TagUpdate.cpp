#include "core/TagUpdate.h"

#include "core/FileCaption.h"
#include "platform/system/Numbers.h"
#include "platform/system/Trim.h"
#include "tag/Genres.h"
#include "tag/ID3TagV1.h"

TTagUpdate::TTagUpdate(const TPropertyValues& Values, TCharSet CharSet, TTrailerWriteWatcher* Watcher)
    : FValues(Values),
      FCharSet(CharSet),
      // The writers refuse a year outside 0 to 9999 and a track number
      // outside 0 to 255: the file then keeps its own.
      FYear(StrToIntDef(RowValue(Values, TPropertyRow::Year), 0)),
      FTrack(StrToIntDef(RowValue(Values, TPropertyRow::Track), 0)),
      FGenre(GenreByte(RowValue(Values, TPropertyRow::Genre))),
      FTag(std::make_unique<TID3TagV1>(nullptr)),
      FWatcher(Watcher)
{
    FTag->OnUpdate = [this](TComponent*) { FUpdated = true; };
}

TTagUpdate::~TTagUpdate() = default;

std::string_view TTagUpdate::Fit(TPropertyRow Row, std::size_t Max) const
{
    // Where the tag's own cut (trimmed, then Max bytes) falls between two
    // characters, the text goes as it is, for the tag to cut.
    const std::string& Text = RowValue(FValues, Row);
    const std::string_view Trimmed = TrimView(Text);
    const std::size_t End = CharBoundaryBefore(FCharSet, Trimmed, Max);
    return End == Trimmed.size() || End == Max ? std::string_view(Text) : Trimmed.substr(0, End);
}

TFileUpdate TTagUpdate::Update(const std::string& Path, const TFileIdentity& Listed)
{
    FTag->LoadFromFile(Path, Listed);
    FTag->SetTitle(Fit(TPropertyRow::Title, TID3TagV1::TextSize));
    FTag->SetArtist(Fit(TPropertyRow::Artist, TID3TagV1::TextSize));
    FTag->SetAlbum(Fit(TPropertyRow::Album, TID3TagV1::TextSize));
    FTag->SetYear(FYear);
    FTag->SetComment(Fit(TPropertyRow::Comment, TID3TagV1::TextSize));
    FTag->SetTrack(FTrack);
    // The track number the file ends up with decides the comment's room;
    // the tag itself would cut a byte count, so the cut is made here.
    if (FTag->Track() != 0)
        FTag->SetComment(Fit(TPropertyRow::Comment, TID3TagV1::ShortCommentSize));
    FTag->SetGenre(FGenre);
    // The bytes the file ended with when its tag was read: a file that holds
    // the new tag already stays as it is.
    if (!FTag->LoadedTrailer().empty() && FTag->LoadedTrailer() == FTag->TrailerBytes())
        return {TUpdateOutcome::Updated, TagCaption(*FTag)};
    FUpdated = false;
    if (FWatcher)
        FTag->UpdateFile(Path, Listed, *FWatcher);
    else
        FTag->UpdateFile(Path, Listed);
    if (!FUpdated)
        return {TUpdateOutcome::NotUpdated, {}};
    return {TUpdateOutcome::Updated, TagCaption(*FTag)};
}
