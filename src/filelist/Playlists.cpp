// The playlist readers: extended M3U and PLS.
#include "app/Unit1.h"

#include "filelist/FileCaption.h"
#include "filelist/M3UEntries.h"
#include "filelist/ResolveEntryPath.h"
#include "platform/system/IniFile.h"
#include "platform/system/Numbers.h"
#include "platform/system/TextLines.h"
#include "platform/ui/ListView.h"
#include "tag/ID3TagV1.h"
#include "tag/Mp3Name.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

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

    void AddIfExists(const std::string& Path)
    {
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

// The number i of a key spelled "File" (any case) followed by i in decimal
// without leading zeros, with 1 <= i <= Count: exactly the keys that looking
// up "File1" to "File<Count>" one by one would find. Nothing otherwise.
std::optional<std::int32_t> PlsFileNumber(std::string_view Key, std::int32_t Count)
{
    constexpr std::string_view Prefix = "file";
    if (Key.size() <= Prefix.size())
        return std::nullopt;
    for (std::size_t i = 0; i < Prefix.size(); ++i)
        if ((Key[i] | 0x20) != Prefix[i])
            return std::nullopt;
    const std::string_view Digits = Key.substr(Prefix.size());
    if (Digits.front() == '0')
        return std::nullopt;
    std::int64_t Number = 0;
    for (char c : Digits) {
        if (c < '0' || c > '9')
            return std::nullopt;
        Number = Number * 10 + (c - '0');
        if (Number > Count)
            return std::nullopt;
    }
    return static_cast<std::int32_t>(Number);
}

} // namespace

void TfrmMain::LoadM3UPlaylist(const std::string& PlaylistPath)
{
    TPlaylistEntries Entries(*this);
    // Throws for a playlist that is missing or cannot be opened, before any
    // entry is added.
    const std::vector<std::string> Lines = LoadLines(PlaylistPath);
    TListUpdate Batch(*lvFiles);
    for (const std::string_view Entry : M3UEntries(Lines))
        Entries.AddIfExists(ResolveEntryPath(Entry, PlaylistPath));
}

void TfrmMain::LoadPLSPlaylist(const std::string& PlaylistPath)
{
    TPlaylistEntries Entries(*this);
    // A playlist that is missing or cannot be read has no keys: nothing is added.
    const TIniFile Ini(PlaylistPath);
    TListUpdate Batch(*lvFiles);
    const std::int32_t Count = StrToIntDef(Ini.ReadString(PlsSection, "NumberOfEntries"), 0);
    if (Count <= 0)
        return;

    // The entries File1 to File<Count>, in that order. The keys present are
    // walked instead of every number, so that the work is bounded by the file
    // and not by the count it claims; key names are unique without regard to
    // case, so each number is found at most once, as the lookup would.
    std::vector<std::pair<std::int32_t, const std::string*>> Keys;
    for (const std::string& Key : Ini.ReadSection(PlsSection))
        if (const auto Number = PlsFileNumber(Key, Count))
            Keys.emplace_back(*Number, &Key);
    std::sort(Keys.begin(), Keys.end());

    for (const auto& [Number, Key] : Keys) {
        const std::string Entry = Ini.ReadString(PlsSection, *Key);
        if (Entry.empty())
            continue;
        // Network entries are taken as they are, as in M3U playlists.
        Entries.AddIfExists(ResolveEntryPath(Entry, PlaylistPath));
    }
}
