#include "core/Playlists.h"

#include "core/FileCaption.h"
#include "core/LinkRule.h"
#include "core/ListAhead.h"
#include "core/M3UEntries.h"
#include "core/PlsEntries.h"
#include "core/ResolveEntryPath.h"
#include "platform/system/Numbers.h"
#include "platform/system/TextLines.h"
#include "tag/ID3TagV1.h"
#include "tag/Mp3Name.h"

#include <climits>
#include <optional>
#include <string>
#include <cstdint>
#include <string_view>

#include <fcntl.h>

namespace {

constexpr std::string_view PlsSection = "playlist";

// The entries of one playlist, checked and read through one temporary tag
// component.
//
// The tag component's own read tells whether the file exists: it reads (gives
// anything but NoFile) exactly for an existing regular file, and throws for
// one that cannot be opened. That saves a stat for every entry of a long
// playlist. The read does not go through a link at the name's end: a link is
// read again, followed, only when it leads to an MP3 file, which costs nothing
// for the names that are no links.
class TPlaylistEntries {
public:
    TPlaylistEntries(const std::string& PlaylistPath, const TListFile& List, TTailPrefetch* Prefetch,
                     const TReadNext& Next)
        : FPlaylistPath(PlaylistPath), FList(List), FNext(Next), FTag(nullptr), FAhead(Prefetch, TListLinks::Mp3Only)
    {
    }

    // Resolves the entry and hands on the file it names when that is an MP3
    // file that exists (with a prefetch pool, after the entries resolved
    // ahead of it, or at Finish).
    void AddIfExists(std::string_view Entry)
    {
        // A name of PATH_MAX bytes or more reaches no file (the open fails
        // with ENAMETOOLONG, which counts as missing); skipping it here
        // spares copying a line that may be as long as the playlist.
        if (Entry.size() >= PATH_MAX)
            return;
        std::optional<std::string> Resolved = ResolveEntryPath(Entry, FPlaylistPath);
        if (!Resolved || !IsMp3Name(*Resolved))
            return;
        FAhead.Push(std::move(*Resolved), [this](const std::string& Path) { Read(Path); });
    }

    // Whether the caller's TReadNext said stop.
    bool Stopped() const { return FStopped; }

    // Hands on the files of the entries still held ahead.
    void Finish()
    {
        FAhead.Flush([this](const std::string& Path) { Read(Path); });
    }

private:
    void Read(const std::string& Path)
    {
        if (FStopped || (FNext && !FNext(Path))) {
            // The reads ahead of the entries after it are dropped.
            if (!FStopped)
                FAhead.Drop();
            FStopped = true;
            return;
        }
        // Cleared first, so that a file without a tag shows its name.
        FTag.Clear();
        // The read made ahead, the link rule's included, where there is one.
        if (const std::optional<TListRead> Ahead = FAhead.Take(Path)) {
            if (FTag.TakeRead(Path, Ahead->Opened, Ahead->Read, Ahead->Trailer) != TTrailerRead::NoFile)
                FList(TFileEntry{Path, FTag.LoadedFile(), FileCaption(FTag, Path)});
            return;
        }
        TTrailerRead Read = FTag.ReadFrom(Path, TLastLink::Refused);
        if (Read == TTrailerRead::NoFile) {
            // No file, or a link: followed only when it leads to an MP3 file.
            if (!LinkLeadsToMp3File(AT_FDCWD, Path))
                return;
            Read = FTag.ReadFrom(Path, TLastLink::Followed);
        }
        if (Read != TTrailerRead::NoFile)
            FList(TFileEntry{Path, FTag.LoadedFile(), FileCaption(FTag, Path)});
    }

    const std::string& FPlaylistPath;
    const TListFile& FList;
    const TReadNext& FNext; // told of each file before its read; may be empty
    bool FStopped = false;  // FNext said stop
    TID3TagV1 FTag;
    TListWindow FAhead;
};

} // namespace

TM3UPlaylist::TM3UPlaylist(std::string Path) : FPath(std::move(Path)), FText(LoadTextFile(FPath)) {}

void TM3UPlaylist::ForEachFile(const TListFile& List, TTailPrefetch* Prefetch, const TReadNext& Next) const
{
    TPlaylistEntries Entries(FPath, List, Prefetch, Next);
    for (const std::string_view Entry : TM3UEntries(FText)) {
        if (Entries.Stopped())
            return;
        Entries.AddIfExists(Entry);
    }
    Entries.Finish();
}

TPLSPlaylist::TPLSPlaylist(std::string Path) : FPath(std::move(Path)), FIni(FPath) {}

void TPLSPlaylist::ForEachFile(const TListFile& List, TTailPrefetch* Prefetch, const TReadNext& Next) const
{
    // The section's key lines are walked, never indexed, so that the read
    // costs the file's size and little more.
    const TIniFile::TKeyLines Lines = FIni.KeyLines(PlsSection);
    const std::int32_t Count = StrToIntDef(Lines.Value("NumberOfEntries"), 0);
    if (Count <= 0)
        return;

    // The entries File1 to File<Count>, in that order. Network entries are
    // taken as they are, as in M3U playlists.
    TPlaylistEntries Entries(FPath, List, Prefetch, Next);
    ForEachPlsEntry(Lines, Count, [&](std::string_view Entry) {
        if (!Entry.empty() && !Entries.Stopped())
            Entries.AddIfExists(Entry);
    });
    Entries.Finish();
}
