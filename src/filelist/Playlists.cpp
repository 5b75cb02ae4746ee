// The playlist readers: extended M3U and PLS.
#include "app/Unit1.h"

#include "filelist/FileCaption.h"
#include "filelist/M3UEntries.h"
#include "filelist/PlsEntries.h"
#include "filelist/ResolveEntryPath.h"
#include "platform/system/IniFile.h"
#include "platform/system/Numbers.h"
#include "platform/system/TextLines.h"
#include "platform/ui/ListView.h"
#include "tag/ID3TagV1.h"
#include "tag/Mp3Name.h"

#include <climits>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

namespace {

constexpr std::string_view PlsSection = "playlist";

// The entries of one playlist: each MP3 file that exists is added as
// AddFileEntry adds it, through the reader's one temporary tag component.
// Playlists list MP3 files only, so that a playlist from elsewhere cannot
// put other files ("../.bashrc") under the update.
//
// The tag component's own open tells whether the file exists: it reads, and
// fires OnLoad, exactly for an existing regular file (links followed), and
// throws as AddFileEntry would for one that cannot be opened. That saves a
// stat for every entry of a long playlist.
class TPlaylistEntries {
public:
    explicit TPlaylistEntries(TfrmMain& Form) : FForm(Form), FTag(std::make_unique<TID3TagV1>(&Form))
    {
        FTag->OnLoad = [this](TComponent*) { FRead = true; };
    }

    // Resolves the entry and adds the file it names when that is an MP3
    // file that exists.
    void AddIfExists(std::string_view Entry, const std::string& PlaylistPath)
    {
        // A name of PATH_MAX bytes or more reaches no file (the open fails
        // with ENAMETOOLONG, which counts as missing); skipping it here
        // spares copying a line that may be as long as the playlist.
        if (Entry.size() >= PATH_MAX)
            return;
        const std::string Path = ResolveEntryPath(Entry, PlaylistPath);
        if (!IsMp3Name(Path))
            return;
        FRead = false;
        FTag->Clear();
        FTag->LoadFromFile(Path);
        if (FRead)
            FForm.lvFiles->AddItem(FileCaption(*FTag, Path), {Path});
    }

private:
    TfrmMain& FForm;
    const std::unique_ptr<TID3TagV1> FTag;
    bool FRead = false;
};

} // namespace

void TfrmMain::LoadM3UPlaylist(const std::string& PlaylistPath)
{
    TPlaylistEntries Entries(*this);
    // Throws for a playlist that is missing or cannot be opened, before any
    // entry is added. The entries are views into this one copy of the file.
    const std::string Text = LoadTextFile(PlaylistPath);
    TListUpdate Batch(*lvFiles);
    for (const std::string_view Entry : TM3UEntries(Text))
        Entries.AddIfExists(Entry, PlaylistPath);
}

void TfrmMain::LoadPLSPlaylist(const std::string& PlaylistPath)
{
    TPlaylistEntries Entries(*this);
    // A playlist that is missing or cannot be read has no keys: nothing is added.
    const TIniFile Ini(PlaylistPath);
    TListUpdate Batch(*lvFiles);
    // The section's key lines are walked, never indexed, so that the read
    // costs the file's size and little more.
    const TIniFile::TKeyLines Lines = Ini.KeyLines(PlsSection);
    const std::int32_t Count = StrToIntDef(Lines.Value("NumberOfEntries"), 0);
    if (Count <= 0)
        return;

    // The entries File1 to File<Count>, in that order. Network entries are
    // taken as they are, as in M3U playlists.
    ForEachPlsEntry(Lines, Count, [&](std::string_view Entry) {
        if (!Entry.empty())
            Entries.AddIfExists(Entry, PlaylistPath);
    });
}
