#pragma once

// A temporary folder of MP3 files for the playlist tests, and the playlist
// texts written into it. In a text, "{dir}" stands for the folder's path and
// "{winroot}" for the same path written with "\" as a Windows player would.
#include "support/Fixture.h"

#include <algorithm>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

class TPlaylistFolder {
public:
    // a.mp3 (tagged "Artist A" / "Song A"), b.mp3, c.mp3, d.mp3 (untagged),
    // UPPER.MP3 (tagged "Upper" / "Case"), Mixed.Mp3 (untagged), notes.txt,
    // .bashrc, sub/b.mp3, Music/a.mp3, sch\xF6n.mp3 (a Latin-1 name, not
    // UTF-8; untagged), and a folder named dir.mp3.
    TPlaylistFolder()
    {
        fixture::Trailer Tag;
        Tag.Artist = "Artist A";
        Tag.Title = "Song A";
        fixture::WriteMp3(Dir / "a.mp3", 300, Tag);
        for (const char* Name : {"b.mp3", "c.mp3", "d.mp3"})
            fixture::WriteMp3(Dir / Name, 300, std::nullopt);
        for (const char* Folder : {"sub", "Music", "dir.mp3"})
            std::filesystem::create_directory(Dir / Folder);
        fixture::WriteMp3(Dir / "sub/b.mp3", 300, std::nullopt);
        fixture::WriteMp3(Dir / "Music/a.mp3", 300, std::nullopt);
        Tag.Artist = "Upper";
        Tag.Title = "Case";
        fixture::WriteMp3(Dir / "UPPER.MP3", 300, Tag);
        fixture::WriteMp3(Dir / "Mixed.Mp3", 300, std::nullopt);
        fixture::WriteMp3(Dir / "sch\xF6n.mp3", 300, std::nullopt);
        fixture::WriteFile(Dir / "notes.txt", "not a song\n");
        fixture::WriteFile(Dir / ".bashrc", "alias ll='ls -l'\n");
    }

    // The text with its placeholders filled in.
    std::string Expand(std::string Text) const
    {
        std::string WinRoot = Dir.Path();
        std::replace(WinRoot.begin(), WinRoot.end(), '/', '\\');
        Replace(Text, "{winroot}", WinRoot);
        Replace(Text, "{dir}", Dir.Path());
        return Text;
    }

    std::vector<std::string> Expand(const std::vector<std::string>& Texts) const
    {
        std::vector<std::string> Expanded;
        for (const std::string& Text : Texts)
            Expanded.push_back(Expand(Text));
        return Expanded;
    }

    // Writes an expanded text into the folder; gives the file's path.
    std::string Write(std::string_view Name, std::string_view Text) const
    {
        const std::string Path = Dir / Name;
        fixture::WriteFile(Path, Expand(std::string(Text)));
        return Path;
    }

    std::string operator/(std::string_view Name) const { return Dir / Name; }

    // A small music library beside a "Playlists" folder, for the playlists
    // in fixtures/ as players write them:
    //   Playlists/Northern Lights - Aurora.mp3   tagged "Northern Lights" / "Aurora"
    //   Playlists/Slow Rivers/Delta.mp3          untagged
    //   Elsewhere/Night_Train.mp3                untagged
    //   Rooted/On_This_Drive.mp3                 untagged
    void MakeLibrary() const
    {
        for (const char* Folder : {"Playlists", "Playlists/Slow Rivers", "Elsewhere", "Rooted"})
            std::filesystem::create_directory(Dir / Folder);
        fixture::Trailer Tag;
        Tag.Artist = "Northern Lights";
        Tag.Title = "Aurora";
        fixture::WriteMp3(Dir / "Playlists/Northern Lights - Aurora.mp3", 500, Tag);
        for (const char* Name :
             {"Playlists/Slow Rivers/Delta.mp3", "Elsewhere/Night_Train.mp3", "Rooted/On_This_Drive.mp3"})
            fixture::WriteMp3(Dir / Name, 500, std::nullopt);
    }

    // Copies a playlist of tests/filelist/fixtures/ into the Playlists folder, its
    // placeholders filled in; gives the copy's path.
    std::string CopyFixture(std::string_view Name) const
    {
        const std::filesystem::path Source = std::filesystem::path(LARKSPUR_PLAYLIST_FIXTURES) / Name;
        return Write("Playlists/" + std::string(Name), fixture::ReadFile(Source.string()));
    }

    fixture::TempDir Dir;

private:
    static void Replace(std::string& Text, std::string_view From, std::string_view To)
    {
        for (auto At = Text.find(From); At != std::string::npos; At = Text.find(From, At + To.size()))
            Text.replace(At, From.size(), To);
    }
};
