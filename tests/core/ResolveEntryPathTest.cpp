#include "core/ResolveEntryPath.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace {

struct ResolveCase {
    const char* Name;
    std::string Entry;
    std::string Playlist;
    std::optional<std::string> Expected; // nullopt: names no file
};

TEST(ResolveEntryPath, ResolvesEntriesAgainstThePlaylist)
{
    const ResolveCase cases[] = {
        // Relative to the playlist's folder.
        {"plain name", "song.mp3", "/music/lists/a.m3u", "/music/lists/song.mp3"},
        {"sub-folder", "rock/song.mp3", "/music/lists/a.m3u", "/music/lists/rock/song.mp3"},
        {"Windows-style sub-folder", "Music\\a.mp3", "/home/u/a.m3u", "/home/u/Music/a.mp3"},
        {"parent folder kept as is", "..\\x.mp3", "/music/lists/a.m3u", "/music/lists/../x.mp3"},
        {"dot kept as is", "./x.mp3", "/music/a.m3u", "/music/./x.mp3"},
        {"blanks kept", " a.mp3 ", "/music/a.m3u", "/music/ a.mp3 "},
        {"playlist without a folder", "a.mp3", "list.m3u", "a.mp3"},
        {"playlist in the root", "a.mp3", "/list.m3u", "/a.mp3"},
        {"drive letters are no drives here", "C:\\Music\\a.mp3", "/m/a.m3u", "/m/C:/Music/a.mp3"},
        {"empty entry", "", "/m/a.m3u", "/m/"},
        // Rooted: no path has a drive part here, so a rooted entry is taken as
        // it is, whatever the playlist's own path begins with. The "//" cases
        // changed with that: they were rooted on "//server/share" before.
        {"rooted", "/music/a.mp3", "/home/u/lists/a.m3u", "/music/a.mp3"},
        {"rooted Windows-style", "\\Music\\a.mp3", "/home/u/a.m3u", "/Music/a.mp3"},
        {"rooted, playlist on a share", "\\Music\\a.mp3", "//server/share/lists/a.m3u", "/Music/a.mp3"},
        {"rooted, playlist right in a share", "/a.mp3", "//server/share/a.m3u", "/a.mp3"},
        {"rooted, share path without a folder", "/a.mp3", "//server/share", "/a.mp3"},
        {"rooted, server path only", "/a.mp3", "//server", "/a.mp3"},
        {"rooted, playlist path beginning with two slashes", "\\Music\\a.mp3", "//home/u/a.m3u", "/Music/a.mp3"},
        {"rooted, playlist path beginning with three slashes", "/a.mp3", "///home/u/a.m3u", "/a.mp3"},
        {"rooted, playlist without a folder", "\\a.mp3", "list.m3u", "/a.mp3"},
        // Network paths are taken unchanged.
        {"network path", "//server/music/a.mp3", "/m/a.m3u", "//server/music/a.mp3"},
        {"Windows network path", "\\\\server\\music\\a.mp3", "/m/a.m3u", "//server/music/a.mp3"},
        {"two slashes anywhere", "music//a.mp3", "/m/a.m3u", "music//a.mp3"},
        {"mixed slashes make two in a row", "music/\\a.mp3", "/m/a.m3u", "music//a.mp3"},
        {"relative, playlist on a share", "a.mp3", "//server/share/lists/a.m3u", "//server/share/lists/a.mp3"},
        {"network path, playlist on a share", "\\\\other\\music\\a.mp3", "//server/share/a.m3u", "//other/music/a.mp3"},
        {"network form after a rooted start", "\\Music\\\\a.mp3", "//server/share/a.m3u", "/Music//a.mp3"},
        // A backslash in the playlist's own path is an ordinary character.
        {"backslash in the playlist path", "a.mp3", "/m/odd\\name/a.m3u", "/m/odd\\name/a.mp3"},
        // A scheme of two characters or more followed by "://" makes a URI, read
        // before any "\" becomes "/". A file URI names its decoded path.
        {"file URI", "file:///music/a.mp3", "/m/a.m3u", "/music/a.mp3"},
        {"file URI, scheme in capitals", "FILE:///music/a.mp3", "/m/a.m3u", "/music/a.mp3"},
        {"file URI on localhost", "file://localhost/music/a.mp3", "/m/a.m3u", "/music/a.mp3"},
        {"file URI, bytes that are not UTF-8", "file:///m/sch%F6n%20x.mp3", "/m/a.m3u", "/m/sch\xF6n x.mp3"},
        {"file URI, backslash kept", "file:///m/a\\b.mp3", "/m/a.m3u", "/m/a\\b.mp3"},
        {"file URI, two slashes kept", "file:///m//a.mp3", "/m/a.m3u", "/m//a.mp3"},
        {"file URI on another host", "file://server/m/a.mp3", "/m/a.m3u", std::nullopt},
        {"file URI holding a zero byte", "file:///m/a%00.mp3", "/m/a.m3u", std::nullopt},
        {"web address", "http://host/a.mp3", "/m/a.m3u", std::nullopt},
        {"network share address", "smb://server/music/a.mp3", "/m/a.m3u", std::nullopt},
        {"scheme with digits and signs", "svn+ssh.2-x://h/a.mp3", "/m/a.m3u", std::nullopt},
        {"scheme written with backslashes", "http:\\\\host\\a.mp3", "/m/a.m3u", "http://host/a.mp3"},
        // Not URIs: a drive letter, a scheme without "//", a name that does not
        // begin with a letter.
        {"drive letter before two slashes", "C://a.mp3", "/m/a.m3u", "C://a.mp3"},
        {"scheme without two slashes", "file:/music/a.mp3", "/m/a.m3u", "/m/file:/music/a.mp3"},
        {"colon in a name", "song: live.mp3", "/m/a.m3u", "/m/song: live.mp3"},
        {"digit first", "2x://a.mp3", "/m/a.m3u", "2x://a.mp3"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        EXPECT_EQ(ResolveEntryPath(c.Entry, c.Playlist), c.Expected);
    }
}

} // namespace
