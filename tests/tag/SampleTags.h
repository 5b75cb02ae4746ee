#pragma once

#include <string>

#include "support/Fixture.h"
#include "tag/ID3TagV1.h"

// The tags the update tests start from and write.
namespace sample {

// A file's tag before the update.
inline fixture::Trailer OldTag()
{
    fixture::Trailer t;
    t.Title = "Old title";
    t.Year = "1990";
    t.Genre = 5;
    return t;
}

// Gives a component the tag the update tests write.
inline void SetNewTag(TID3TagV1& Tag)
{
    Tag.SetTitle("New title");
    Tag.SetYear(2024);
    Tag.SetTrack(3);
    Tag.SetGenre(18);
}

// Writes the new tag into Path through a component of its own; Fired tells
// whether OnUpdate fired, also when the update ends in an exception, which
// is passed on.
inline void UpdateWithNewTag(const std::string& Path, bool& Fired)
{
    TID3TagV1 tag(nullptr);
    SetNewTag(tag);
    Fired = false;
    tag.OnUpdate = [&](TComponent*) { Fired = true; };
    tag.UpdateFile(Path);
}

// The trailer SetNewTag leads to, built independently.
inline std::string NewTrailer()
{
    fixture::Trailer t;
    t.Title = "New title";
    t.Year = "2024";
    t.Track = 3;
    t.Genre = 18;
    return t.Bytes();
}

} // namespace sample
