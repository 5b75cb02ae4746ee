#include "core/ListAhead.h"

#include "core/LinkRule.h"
#include "tag/Mp3Name.h"

#include <fcntl.h>

void ReadForListing(TListRead& Ahead, TListLinks Links)
{
    // As at the turn: a name other than an MP3 file's is not read.
    if (!IsMp3Name(Ahead.Path))
        return;
    try {
        const TLastLink Last = Links == TListLinks::Mp3Only ? TLastLink::Refused : TLastLink::Followed;
        Ahead.Read = ReadTrailerOf(Ahead.Path, Ahead.Trailer, Ahead.Opened, Last);
        // A link, or no file: followed only when it leads to an MP3 file.
        if (Ahead.Read == TTrailerRead::NoFile && Links == TListLinks::Mp3Only &&
            LinkLeadsToMp3File(AT_FDCWD, Ahead.Path))
            Ahead.Read = ReadTrailerOf(Ahead.Path, Ahead.Trailer, Ahead.Opened, TLastLink::Followed);
    } catch (...) {
        Ahead.Error = std::current_exception();
    }
}

TListAhead::TListAhead(TTailPrefetch* Pool, TListLinks Links, TAfterRead AfterRead, std::size_t Distance)
    : FDistance(Distance),
      FWarmCheck(std::make_shared<TWarmCheck>()),
      FAhead(Pool, [Links, AfterRead = std::move(AfterRead), WarmCheck = FWarmCheck](TListRead& Ahead) {
          // The tail first, as the warm check reads it, then the read.
          if (Ahead.WarmCheck && *WarmCheck)
              (*WarmCheck)(Ahead.Path);
          ReadForListing(Ahead, Links);
          if (AfterRead)
              AfterRead(Ahead);
      })
{
    // Set before any work is handed out: the jobs only read it.
    *FWarmCheck = FAhead.WarmCheck();
}

void TListAhead::Offer(std::string Path)
{
    const bool Read = !Path.empty() && FAhead.Wanted();
    TListRead Item;
    Item.Path = std::move(Path);
    if (Read && FProbes < WarmProbes) {
        Item.WarmCheck = true;
        ++FProbes;
    }
    FAhead.Offer(std::move(Item), Read);
}

void TListAhead::Next()
{
    FTurn = FAhead.Next();
}

std::optional<TListRead> TListAhead::Take(const std::string& Path)
{
    std::optional<TListRead> Ahead = FTurn.Take();
    if (!Ahead || Ahead->Error || Ahead->Path != Path)
        return std::nullopt;
    return Ahead;
}
