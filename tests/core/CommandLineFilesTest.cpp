#include "core/CommandLineFiles.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(CommandLineFiles, PlaylistsAreKnownByTheirEndingInAnyCase)
{
    const struct {
        std::string Argument;
        TArgumentKind Kind;
    } Cases[] = {
        {"a.m3u", TArgumentKind::M3UPlaylist},
        {"/x/A.M3U", TArgumentKind::M3UPlaylist},
        {"a.m3u8", TArgumentKind::M3UPlaylist},
        {"a.M3u8", TArgumentKind::M3UPlaylist},
        {"a.pls", TArgumentKind::PLSPlaylist},
        {"A.PlS", TArgumentKind::PLSPlaylist},
        {".pls", TArgumentKind::PLSPlaylist},
        {"a.mp3", TArgumentKind::File},
        {"a.m3u.mp3", TArgumentKind::File},
        {"a.m3u ", TArgumentKind::File},
        {"a.m3u9", TArgumentKind::File},
        {"apls", TArgumentKind::File},
        {"m3u", TArgumentKind::File},
        {"", TArgumentKind::File},
        {"a\xC3\x84.pls", TArgumentKind::PLSPlaylist},
    };
    for (const auto& c : Cases) {
        SCOPED_TRACE(c.Argument);
        EXPECT_EQ(ArgumentKind(c.Argument), c.Kind);
    }
}

TEST(CommandLineFiles, ArgumentsAreMadeAbsoluteWithoutResolvingAnything)
{
    const struct {
        std::string Argument, Folder, Expected;
    } Cases[] = {
        {"a.mp3", "/home/u", "/home/u/a.mp3"},
        {"a.mp3", "/home/u/", "/home/u/a.mp3"},
        {"a.mp3", "/", "/a.mp3"},
        {"../x/./a.mp3", "/home/u", "/home/u/../x/./a.mp3"},
        {"/m/a.mp3", "/home/u", "/m/a.mp3"},
        {"sch\xF6n.mp3", "/h\xFF", "/h\xFF/sch\xF6n.mp3"},
        {" a.mp3", "/h", "/h/ a.mp3"},
    };
    for (const auto& c : Cases) {
        SCOPED_TRACE(c.Argument);
        EXPECT_EQ(AbsoluteArgument(c.Argument, c.Folder), c.Expected);
    }
}

} // namespace
