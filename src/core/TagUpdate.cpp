#include "core/TagUpdate.h"

#include "core/FileCaption.h"
#include "platform/system/Numbers.h"
#include "tag/Genres.h"
#include "tag/ID3TagV1.h"

TTagUpdate::TTagUpdate(const TPropertyValues& Values, TTrailerWriteWatcher* Watcher)
    : FValues(Values),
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

TFileUpdate TTagUpdate::Update(const std::string& Path, const TFileIdentity& Listed)
{
    FTag->LoadFromFile(Path, Listed);
    FTag->SetTitle(RowValue(FValues, TPropertyRow::Title));
    FTag->SetArtist(RowValue(FValues, TPropertyRow::Artist));
    FTag->SetAlbum(RowValue(FValues, TPropertyRow::Album));
    FTag->SetYear(FYear);
    FTag->SetComment(RowValue(FValues, TPropertyRow::Comment));
    FTag->SetTrack(FTrack);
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
