#include "platform/system/Paths.h"

#include <gtest/gtest.h>

#include <string_view>

namespace {

struct PathCase {
    std::string_view Path;
    std::string_view Name;
    std::string_view Folder;
    std::string_view Ext;
};

class PathsTest : public ::testing::TestWithParam<PathCase> {};

TEST_P(PathsTest, SplitsAtTheLastSlashAndDot)
{
    const PathCase& c = GetParam();
    EXPECT_EQ(ExtractFileName(c.Path), c.Name) << c.Path;
    EXPECT_EQ(ExtractFilePath(c.Path), c.Folder) << c.Path;
    EXPECT_EQ(ExtractFileExt(c.Path), c.Ext) << c.Path;
}

INSTANTIATE_TEST_SUITE_P(Cases, PathsTest,
                         ::testing::Values(PathCase{"/music/a/song.mp3", "song.mp3", "/music/a/", ".mp3"},
                                           PathCase{"song.mp3", "song.mp3", "", ".mp3"}, PathCase{"", "", "", ""},
                                           PathCase{"/", "", "/", ""},
                                           // the last dot counts
                                           PathCase{"/m/a.b.MP3", "a.b.MP3", "/m/", ".MP3"},
                                           // a dot followed by a slash belongs to a folder: no extension
                                           PathCase{"a.b/c", "c", "a.b/", ""},
                                           PathCase{"/m/dir.d/", "", "/m/dir.d/", ""},
                                           PathCase{"/m/dir/", "", "/m/dir/", ""},
                                           // blanks after the dot are part of the extension
                                           PathCase{"/m/song.mp3 ", "song.mp3 ", "/m/", ".mp3 "},
                                           // a leading dot, a trailing dot
                                           PathCase{"/home/u/.bashrc", ".bashrc", "/home/u/", ".bashrc"},
                                           PathCase{"x.", "x.", "", "."}, PathCase{"/m/noext", "noext", "/m/", ""},
                                           // two slashes in a row (a network path) are not special
                                           PathCase{"//server/share/f.mp3", "f.mp3", "//server/share/", ".mp3"},
                                           // a backslash is an ordinary character here
                                           PathCase{"/m/a\\b.mp3", "a\\b.mp3", "/m/", ".mp3"}));

} // namespace
