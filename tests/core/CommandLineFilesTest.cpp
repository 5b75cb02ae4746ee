/*
 * Checks how file arguments become loads: the kind told from the ending, the absolute path built
 * as text, the plan made by looking at what is on disk, and the wording for what could not be
 * loaded. The planning tests first build real files, folders, links and a pipe in a temporary
 * folder, while the others work on plain strings. Table cases run under SCOPED_TRACE, so a failure
 * names its case. The tests share no state and can run in any order.
 */
#include "core/CommandLineFiles.h"

#include "support/Fixture.h"
#include "tag/ChildProcess.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include <grp.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

TEST(CommandLineFiles, PlaylistsAreKnownByTheirEndingInAnyCase)
{
    // Only the last ending counts, so "a.m3u.mp3" is a plain file, and "a.m3u " with its trailing
    // space has a different ending. "apls" and "m3u" have no dot and so no ending. ".pls" still
    // counts as a playlist, although std::filesystem::path::extension() would return nothing for
    // it.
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
    // Folder and argument are joined by exactly one slash: "/home/u/" and "/" already end in one
    // and get no second. "." and ".." stay, because folding "u/.." away would lead elsewhere if u
    // were a symbolic link. Bytes such as \xF6 and \xFF are not valid UTF-8 here and must come
    // through unchanged, as must a leading space.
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

// What each argument leads to decides how it is loaded, links followed: a
// folder whatever its name, playlists by their ending, every other regular
// file as a dropped one; what leads nowhere is not found, and what is neither
// a file nor a folder is named as such.
TEST(CommandLineFiles, EachArgumentIsPlannedByWhatItLeadsTo)
{
    namespace fs = std::filesystem;
    const fixture::TempDir Dir;
    fixture::WriteFile(Dir / "a.mp3", "x");
    fixture::WriteFile(Dir / "notes.txt", "x");
    fixture::WriteFile(Dir / "list.m3u", "x");
    fixture::WriteFile(Dir / "LIST.PLS", "x");
    fs::create_directory(Dir / "Album");
    fs::create_directory(Dir / "dir.mp3");
    fs::create_directory(Dir / "folder.m3u");
    // Link targets are relative to the folder holding the link, so they hold wherever the test is
    // started.
    fs::create_symlink("a.mp3", Dir / "link.mp3");
    fs::create_symlink("Album", Dir / "AlbumLink");
    fs::create_symlink("gone.mp3", Dir / "dangling.mp3");
    // These two links point at each other, so following them fails with an error other than "no
    // such file", yet the plan must still say not found.
    fs::create_symlink("loop2.mp3", Dir / "loop1.mp3");
    fs::create_symlink("loop1.mp3", Dir / "loop2.mp3");
    // Opening a pipe for reading normally waits for a writer, so a plan that opened the path
    // before checking its type would hang here.
    ASSERT_EQ(::mkfifo((Dir / "pipe.mp3").c_str(), 0600), 0);
    const std::optional<std::string> Here = Dir.Path();
    // Left empty on purpose: no current folder. Relative arguments then cannot be placed, while
    // absolute ones still load and an empty argument is still skipped.
    const std::optional<std::string> Removed;

    // Path is filled only for what will be loaded and Reason only for NotLoaded; Skip leaves both
    // empty. The path keeps the argument's spelling: "Album/" keeps its slash and "link.mp3" is
    // not replaced by its target. "a.mp3/b.mp3" goes through a regular file as if it were a
    // folder, which also counts as not found.
    const struct {
        std::string Argument;
        std::optional<std::string> Folder;
        TArgumentLoad Load;
        std::string Path;
        std::string_view Reason;
    } Cases[] = {
        {"", Here, TArgumentLoad::Skip, "", ""},
        {"", Removed, TArgumentLoad::Skip, "", ""},
        {"a.mp3", Here, TArgumentLoad::File, Dir / "a.mp3", ""},
        {Dir / "a.mp3", Removed, TArgumentLoad::File, Dir / "a.mp3", ""},
        {"notes.txt", Here, TArgumentLoad::File, Dir / "notes.txt", ""},
        {"link.mp3", Here, TArgumentLoad::File, Dir / "link.mp3", ""},
        {"list.m3u", Here, TArgumentLoad::M3UPlaylist, Dir / "list.m3u", ""},
        {"LIST.PLS", Here, TArgumentLoad::PLSPlaylist, Dir / "LIST.PLS", ""},
        {"Album", Here, TArgumentLoad::Folder, Dir / "Album", ""},
        {"Album/", Here, TArgumentLoad::Folder, Dir / "Album/", ""},
        {"AlbumLink", Here, TArgumentLoad::Folder, Dir / "AlbumLink", ""},
        {"dir.mp3", Here, TArgumentLoad::Folder, Dir / "dir.mp3", ""},
        {"folder.m3u", Here, TArgumentLoad::Folder, Dir / "folder.m3u", ""},
        {Dir / "Album", Removed, TArgumentLoad::Folder, Dir / "Album", ""},
        {"missing.mp3", Here, TArgumentLoad::NotLoaded, "", ReasonNotFound},
        {"missing.m3u", Here, TArgumentLoad::NotLoaded, "", ReasonNotFound},
        {"a.mp3/b.mp3", Here, TArgumentLoad::NotLoaded, "", ReasonNotFound},
        {"dangling.mp3", Here, TArgumentLoad::NotLoaded, "", ReasonNotFound},
        {"loop1.mp3", Here, TArgumentLoad::NotLoaded, "", ReasonNotFound},
        {"pipe.mp3", Here, TArgumentLoad::NotLoaded, "", ReasonNotAFile},
        {"/dev/null", Here, TArgumentLoad::NotLoaded, "", ReasonNotAFile},
        {"a.mp3", Removed, TArgumentLoad::NotLoaded, "", ReasonNoCurrentFolder},
        {"Album", Removed, TArgumentLoad::NotLoaded, "", ReasonNoCurrentFolder},
    };
    for (const auto& c : Cases) {
        // The same argument occurs with and without a folder, so the trace tells the two cases
        // apart.
        SCOPED_TRACE(c.Argument + (c.Folder ? " in the folder" : " without a current folder"));
        const TArgumentPlan Plan = PlanArgument(c.Argument, c.Folder);
        EXPECT_EQ(Plan.Load, c.Load);
        EXPECT_EQ(Plan.Path, c.Path);
        EXPECT_EQ(Plan.Reason, c.Reason);
    }
}

// A playlist the user may not read cannot be opened (the PLS reader would
// read it as empty without a word); an MP3 file is left to the listing's own
// read, which reports it. Root reads every file, so as root the look runs as
// "nobody" in a child.
TEST(CommandLineFiles, APlaylistThatCannotBeReadCannotBeOpened)
{
    const fixture::TempDir Dir;
    // The child may run as another user, who must be able to pass through this folder; otherwise
    // the plans would fail on the folder and not on the files' own modes.
    std::filesystem::permissions(Dir.Path(), std::filesystem::perms(0755));
    for (const char* Name : {"closed.pls", "closed.m3u8", "closed.mp3"}) {
        fixture::WriteFile(Dir / Name, "x");
        ::chmod((Dir / Name).c_str(), 0);
    }
    // The return value is the child's only report: 2 means root could not be given up, and 3, 4
    // and 5 name the PLS, M3U8 or MP3 check that failed. Giving up root in a child leaves the
    // rights of the test process as they were.
    const int Code = RunInChild([&] {
        // The user ID goes last: once it is changed, the process may no longer change its groups.
        if (::geteuid() == 0 && (::setgroups(0, nullptr) != 0 || ::setgid(65534) != 0 || ::setuid(65534) != 0))
            return 2;
        const TArgumentPlan Pls = PlanArgument("closed.pls", Dir.Path());
        const TArgumentPlan M3U = PlanArgument("closed.m3u8", Dir.Path());
        const TArgumentPlan Mp3 = PlanArgument("closed.mp3", Dir.Path());
        if (Pls.Load != TArgumentLoad::NotLoaded || Pls.Reason != ReasonCannotOpenFile)
            return 3;
        if (M3U.Load != TArgumentLoad::NotLoaded || M3U.Reason != ReasonCannotOpenFile)
            return 4;
        return Mp3.Load == TArgumentLoad::File ? 0 : 5;
    });
    EXPECT_EQ(Code, 0);
}

TEST(CommandLineFiles, AFileErrorAboutTheArgumentItselfIsShortened)
{
    // The path is cut only when the message is exactly the known text, one space and the path. A
    // mere ends-with test would turn the case with two spaces into "Cannot open file " with a
    // space left over.
    const struct {
        std::string Error, Path, Expected;
    } Cases[] = {
        {"Cannot open file /m/a.mp3", "/m/a.mp3", "Cannot open file"},
        {"Cannot open folder /m/Album", "/m/Album", "Cannot open folder"},
        // A file inside a folder argument: the whole message names it.
        {"Cannot open file /m/Album/b.mp3", "/m/Album", "Cannot open file /m/Album/b.mp3"},
        {"Cannot open file /m/a.mp3x", "/m/a.mp3", "Cannot open file /m/a.mp3x"},
        {"Cannot open file  /m/a.mp3", "/m/a.mp3", "Cannot open file  /m/a.mp3"},
        {"Out of memory", "/m/a.mp3", "Out of memory"},
    };
    for (const auto& c : Cases) {
        SCOPED_TRACE(c.Error);
        EXPECT_EQ(LoadErrorReason(c.Error, c.Path), c.Expected);
    }
}

// One line for each argument not loaded, in order, as given; a long list
// stops after the first ones and says how many more.
TEST(CommandLineFiles, TheMessageNamesEachArgumentWithItsReason)
{
    // One argument gets "This", several get "These".
    EXPECT_EQ(UnloadedMessage({{"missing.mp3", "Not found"}}), "This could not be loaded:\nmissing.mp3: Not found");
    EXPECT_EQ(UnloadedMessage({{"sch\xF6n.m3u", "Cannot open file"}, {"Album", "Cannot open folder"}}),
              "These could not be loaded:\nsch\xF6n.m3u: Cannot open file\nAlbum: Cannot open folder");

    std::vector<TUnloadedArgument> Many;
    std::string Expected = "These could not be loaded:";
    // Three more than the limit: the first UnloadedLinesShown arguments get lines and the rest
    // become "(and 3 more)". Using the constant keeps the test valid if the limit changes.
    for (std::size_t i = 0; i < UnloadedLinesShown + 3; ++i) {
        Many.push_back({std::to_string(i) + ".mp3", "Not found"});
        if (i < UnloadedLinesShown)
            Expected += "\n" + std::to_string(i) + ".mp3: Not found";
    }
    EXPECT_EQ(UnloadedMessage(Many), Expected + "\n(and 3 more)");
}

} // namespace
