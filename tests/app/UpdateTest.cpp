// The update: the property list's values written into every selected file,
// the captions refreshed, and a box for each entry that was not updated.
#include "EditorWindow.h"

#include "support/gui/BoxRecorder.h"
#include "tag/ID3TagV1.h"

#include <filesystem>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

using fixture::LastTrailer;
using fixture::ReadFile;
using fixture::Trailer;

namespace {

// Shared fixture for the update tests. Each test writes small files, lists and selects them, edits
// rows of the property list, clicks the update and then reads the bytes back from disk. The order
// counts: the first selected file's tag fills the rows, so Select comes before SetValue, and
// values that a test leaves alone are that file's and go into the other selected files too.
class UpdateFiles : public EditorWindow {
protected:
    // Every entry's caption, in list order.
    std::vector<std::string> Captions() const
    {
        // Taken from the list control itself, so a caption that the update failed to refresh shows
        // up as the old text.
        std::vector<std::string> All;
        for (int i = 0; i < Form.lvFiles->Count(); ++i)
            All.push_back(Form.lvFiles->Caption(i));
        return All;
    }

    // Records from before the test body starts, so an empty Boxes.Shown also rules out boxes shown
    // while files were listed or selected.
    TBoxRecorder Boxes;
};

// A file's tag before the update, by the old artist.
Trailer Full(std::string Title, std::string Year, std::optional<std::uint8_t> Track, std::uint8_t Genre,
             std::string Comment)
{
    // The artist is fixed and differs from the "Band" that tests type in, so an artist that was
    // not written can be told from one that was.
    return FullTag(std::move(Title), "Old Artist", std::move(Year), Track, Genre, std::move(Comment));
}

} // namespace

TEST_F(UpdateFiles, EverySelectedFileGetsTheSameTagAndTheCaptionArtistTitle)
{
    // The three files cover a tag to replace, no tag at all, and a tag whose every field differs
    // from a.mp3's. The last one shows that fields nobody edited, such as the year 2000, are
    // overwritten as well.
    const std::vector<std::string> Paths = {
        Mp3("a.mp3", Full("Old", "1999", 3, 18, "C")),
        Mp3("b.mp3", std::nullopt),
        Mp3("c.mp3", Full("Other", "2000", std::nullopt, 1, "Other comment")),
    };
    List(Paths);
    Select({0, 1, 2});
    SetValue(TPropertyRow::Title, "Song");
    SetValue(TPropertyRow::Artist, "Band");
    // Taken after the edits, so the comparison after the run expects the typed values to be still
    // in the rows.
    const std::vector<std::string> Rows = Values();
    const int Components = Form.ComponentCount();

    ClickUpdate();

    // The expected trailer is a.mp3's old tag with the two edited fields: year 1999, track 3,
    // genre 18 and comment "C" reach b.mp3 and c.mp3 as well.
    Trailer Want = Full("Song", "1999", 3, 18, "C");
    Want.Artist = "Band";
    for (const std::string& Path : Paths) {
        SCOPED_TRACE(Path);
        const std::string Bytes = ReadFile(Path);
        // 1000 bytes of sound and one 128-byte tag. A second tag appended behind a.mp3's old one
        // would give 1256.
        ASSERT_EQ(Bytes.size(), 1128u); // replaced, or appended to the untagged file
        EXPECT_EQ(Bytes.substr(0, 1000), fixture::Body(1000));
        EXPECT_EQ(LastTrailer(Path), Want.Bytes());
    }
    EXPECT_EQ(Captions(), std::vector<std::string>(3, "Band - Song"));
    EXPECT_TRUE(Boxes.Shown.empty());
    // The run changes neither the property list nor idtTag, and keeps nothing.
    EXPECT_EQ(Values(), Rows);
    // idtTag still holds the title read from a.mp3 at selection, although three files have been
    // written since.
    EXPECT_EQ(Form.idtTag->Title(), "Old");
    // Zero means that each BeginUpdate-style lock on the list was released again; the component
    // count below shows that the form gained no component from the run.
    EXPECT_EQ(Form.lvFiles->UpdateCount(), 0);
    EXPECT_EQ(Form.ComponentCount(), Components);
}

TEST_F(UpdateFiles, UnselectedFilesAreNotTouched)
{
    const std::vector<std::string> Paths = {
        Mp3("a.mp3", std::nullopt),
        Mp3("b.mp3", Tag("B", "Band")),
        Mp3("c.mp3", Tag("C", "Band")),
        Mp3("d.mp3", std::nullopt),
    };
    List(Paths);
    const std::string A = ReadFile(Paths[0]), C = ReadFile(Paths[2]);
    // b.mp3 is the first selected entry, so its artist "Band" goes into the untagged d.mp3. That
    // is why the last caption below is "Band - Song" although only the title was typed.
    Select({1, 3});
    SetValue(TPropertyRow::Title, "Song");
    ClickUpdate();
    EXPECT_TRUE(ReadFile(Paths[0]) == A) << "an unselected file changed";
    EXPECT_TRUE(ReadFile(Paths[2]) == C) << "an unselected file changed";
    // d.mp3 had no tag, so it grows from 1000 to 1128 bytes.
    EXPECT_EQ(ReadFile(Paths[3]).size(), 1128u);
    const std::vector<std::string> Expected = {"a.mp3", "Band - Song", "Band - C", "Band - Song"};
    EXPECT_EQ(Captions(), Expected);
}

TEST_F(UpdateFiles, AMissingFileOrAFolderShowsItsBoxOnceAndTheOthersAreUpdated)
{
    const std::string Gone = Mp3("gone.mp3", Tag("Gone", "Band"));
    const std::string Folder = Dir / "folder.mp3";
    // A folder with a song's extension: the name alone passes for an MP3 file, but there is
    // nothing in it to write a tag to.
    std::filesystem::create_directory(Folder);
    const std::vector<std::string> Paths = {Mp3("a.mp3", Tag("A", "Band")), Gone, Folder, Mp3("d.mp3", std::nullopt)};
    List(Paths);
    Select({0, 1, 2, 3});
    // Removed only after listing and selecting, so the entry exists and already has its caption
    // from the tag when the update finds the file gone.
    std::filesystem::remove(Gone);
    SetValue(TPropertyRow::Title, "Song");

    ClickUpdate();

    // An ASSERT, because the loop below indexes both boxes. They are expected in list order, and
    // the good file d.mp3 after them shows that the run goes on past a failure.
    ASSERT_EQ(Boxes.Shown.size(), 2u);
    const std::vector<std::string> Missing = {Gone, Folder};
    for (std::size_t i = 0; i < 2; ++i) {
        const TMessageBox& Box = Boxes.Shown[i];
        EXPECT_EQ(Box.Type, TMsgDlgType::Information);
        EXPECT_EQ(Box.Caption, "Information");
        EXPECT_EQ(Box.Text, "Unable to update ID3 Tag in " + Missing[i]);
        ASSERT_EQ(Box.Buttons.size(), 1u);
        EXPECT_EQ(Box.Buttons[0].Result, TModalResult::Ok);
    }
    // The update must not create a missing file just to hold a tag.
    EXPECT_FALSE(std::filesystem::exists(Gone));
    EXPECT_EQ(LastTrailer(Paths[0]).substr(3, 4), "Song");
    EXPECT_EQ(LastTrailer(Paths[3]).substr(3, 4), "Song");
    // Entries that failed keep the caption they had: "Band - Gone" from the tag read at listing,
    // and the bare name for the folder.
    const std::vector<std::string> Expected = {"Band - Song", "Band - Gone", "folder.mp3", "Band - Song"};
    EXPECT_EQ(Captions(), Expected);
}

// A downloaded playlist that names the user's own files besides a song:
// select all and the update write the song only, and the other files keep
// every byte.
TEST_F(UpdateFiles, APlaylistCannotSteerTheUpdateIntoOtherFiles)
{
    std::filesystem::create_directories(Dir / "home/.ssh");
    std::filesystem::create_directory(Dir / "lists");
    const std::string Rc = Dir / "home/.bashrc", Keys = Dir / "home/.ssh/authorized_keys";
    const std::string RcBytes = "alias ll='ls -l'\n", KeysBytes = "ssh-ed25519 AAAAC3Nza user@host\n";
    const std::string Song = Mp3("song.mp3", Tag("Old", "Band"));
    const std::string SongBytes = ReadFile(Song);
    // Both playlists name the same three files, the song and the two others by relative and
    // absolute paths. The PLS text uses backslashes, which the loader has to accept for the song
    // to be listed.
    const struct {
        const char* Name;
        std::string Text;
    } Playlists[] = {
        {"list.m3u", "#EXTM3U\n#EXTINF:1,a\n../song.mp3\n#EXTINF:2,b\n../home/.bashrc\n#EXTINF:3,c\n" + Keys + "\n"},
        {"list.pls",
         "[playlist]\nNumberOfEntries=3\nFile1=..\\song.mp3\nFile2=..\\home\\.bashrc\nFile3=" + Keys + "\n"},
    };
    for (const auto& Playlist : Playlists) {
        SCOPED_TRACE(Playlist.Name);
        // All three files are written afresh for each playlist, so a title "Song" found afterwards
        // comes from this run and not from the one before.
        fixture::WriteFile(Rc, RcBytes);
        fixture::WriteFile(Keys, KeysBytes);
        fixture::WriteFile(Song, SongBytes);
        Form.ClearEntries();
        const std::string Path = Dir / ("lists/" + std::string(Playlist.Name));
        fixture::WriteFile(Path, Playlist.Text);
        if (std::string_view(Playlist.Name).ends_with(".m3u"))
            Form.LoadM3UPlaylist(Path);
        else
            Form.LoadPLSPlaylist(Path);
        Form.btnCheckAllClick(nullptr);
        // Seven rows mean that a tag is shown and the update has something to write. With no rows
        // it writes nothing, and the unchanged files below would prove nothing.
        ASSERT_EQ(Form.lvTag->Count(), 7);
        SetValue(TPropertyRow::Title, "Song");

        ClickUpdate();

        // Only the song became an entry: the other two names were dropped on loading, and without
        // a box.
        EXPECT_EQ(Form.lvFiles->Count(), 1);
        EXPECT_EQ(LastTrailer(Song).substr(3, 4), "Song");
        EXPECT_TRUE(ReadFile(Rc) == RcBytes) << ".bashrc changed";
        EXPECT_TRUE(ReadFile(Keys) == KeysBytes) << "authorized_keys changed";
        EXPECT_TRUE(Boxes.Shown.empty());
    }
}

// An album from a download holding a link named like a song that leads to
// the user's own file: loaded as a folder or through a playlist naming it,
// select all and the update write the song only, and the file the link leads
// to keeps every byte.
TEST_F(UpdateFiles, ALinkNamedLikeASongCannotSteerTheUpdate)
{
    const std::string Album = Dir / "home/Music/Album";
    std::filesystem::create_directories(Album);
    const std::string Profile = Dir / "home/.profile", ProfileBytes = "export PATH=\"$HOME/bin:$PATH\"\n";
    const std::string Song = Mp3("home/Music/Album/01 - Song.mp3", Tag("Old", "Band"));
    const std::string SongBytes = ReadFile(Song);
    // The target is relative to the link's own folder, so from home/Music/Album it leads two
    // levels up to home/.profile. That file does not exist yet; the loop creates it before the
    // first load.
    std::filesystem::create_symlink("../../.profile", Album + "/03 - Bonus.mp3");
    fixture::WriteFile(Album + "/list.m3u", "#EXTM3U\n#EXTINF:1,a\n01 - Song.mp3\n#EXTINF:2,b\n03 - Bonus.mp3\n");
    fixture::WriteFile(Album + "/list.pls",
                       "[playlist]\nNumberOfEntries=2\nFile1=01 - Song.mp3\nFile2=03 - Bonus.mp3\n");
    const struct {
        const char* Name;
        // Captures by reference, so it may run only while Album and the fixture are alive, as in
        // the loop below.
        std::function<void()> Load;
    } Loads[] = {
        {"folder", [&] { Form.LoadDirectory(Album); }},
        {"M3U playlist", [&] { Form.LoadM3UPlaylist(Album + "/list.m3u"); }},
        {"PLS playlist", [&] { Form.LoadPLSPlaylist(Album + "/list.pls"); }},
    };
    for (const auto& Load : Loads) {
        SCOPED_TRACE(Load.Name);
        fixture::WriteFile(Profile, ProfileBytes);
        fixture::WriteFile(Song, SongBytes);
        Form.ClearEntries();
        Load.Load();
        Form.btnCheckAllClick(nullptr);
        ASSERT_EQ(Form.lvTag->Count(), 7);
        SetValue(TPropertyRow::Title, "Song");

        ClickUpdate();

        // Of the folder's files or the playlist's two names only the real song is listed. The link
        // is left out at loading, before any update could follow it.
        EXPECT_EQ(Form.lvFiles->Count(), 1);
        EXPECT_EQ(LastTrailer(Song).substr(3, 4), "Song");
        EXPECT_TRUE(ReadFile(Profile) == ProfileBytes) << ".profile changed";
        EXPECT_TRUE(Boxes.Shown.empty());
    }
}

// ---- The comment and the track number ---------------------------------------------

namespace {

struct TCommentCase {
    const char* Name;
    const char* Track;                // the Track row
    std::vector<std::size_t> Lengths; // comment bytes written to a.mp3, b.mp3, c.mp3, d.wav
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// TCommentCase. Without it a failing case would be printed as raw bytes.
void PrintTo(const TCommentCase& Case, std::ostream* Out)
{
    *Out << Case.Name;
}

// UpdateFiles already brings in the GoogleTest base class, so only the parameter interface is
// added; TestWithParam would bring in a second one.
class CommentCut : public UpdateFiles, public ::testing::WithParamInterface<TCommentCase> {};

const TCommentCase CommentCases[] = {
    // The comment is written before the track number: a file whose old tag
    // had a track number gets 28 bytes. The .wav file is not read, so the
    // component still holds the track number c.mp3 was given.
    {"EmptyTrackCutByTheOldTrackNumber", "", {28, 30, 30, 30}},
    {"NewTrackCutsEveryComment", "4", {28, 28, 28, 28}},
};

} // namespace

TEST_P(CommentCut, TheCommentIsCutByTheTrackNumberTheComponentHolds)
{
    const TCommentCase& C = GetParam();
    const std::string Comment = "123456789012345678901234567890";
    // The order matters. a.mp3 comes first so that its tag fills the rows, and d.wav directly
    // follows c.mp3, because its comment length depends on the track number left over from the
    // file before it.
    const std::vector<std::string> Paths = {
        Mp3("a.mp3", Full("A", "1999", 5, 18, "a")),
        Mp3("b.mp3", Full("B", "1999", std::nullopt, 18, "b")),
        Mp3("c.mp3", std::nullopt),
        fixture::WriteMp3(Dir / "d.wav", 1000, std::nullopt),
    };
    List(Paths);
    Select({0, 1, 2, 3});
    SetValue(TPropertyRow::Track, C.Track);
    SetValue(TPropertyRow::Title, "Song");
    SetValue(TPropertyRow::Artist, "Band");
    SetValue(TPropertyRow::Comment, Comment);

    ClickUpdate();

    for (std::size_t i = 0; i < Paths.size(); ++i) {
        SCOPED_TRACE(Paths[i]);
        const std::string T = LastTrailer(Paths[i]);
        const std::size_t Length = C.Lengths[i];
        // The comment field is 30 bytes, filled up with zeros: a length of 28 gives 28 digits and
        // two zero bytes, a length of 30 gives the digits alone.
        std::string Field = Comment.substr(0, Length) + std::string(30 - Length, '\0');
        // With a track number, byte 28 of the field stays zero and byte 29, which is trailer byte
        // 97 + 29 = 126, holds the number. The value 4 matches the only case with a track; a case
        // with another number needs this line changed.
        if (C.Track[0] != '\0')
            Field[29] = static_cast<char>(4); // the track byte
        EXPECT_EQ(T.substr(97, 30), Field);
    }
    // The .wav file received the tag at its end.
    EXPECT_EQ(ReadFile(Paths[3]).size(), 1128u);
    EXPECT_EQ(Form.lvFiles->Caption(3), "Band - Song");
    EXPECT_TRUE(Boxes.Shown.empty());
}

// The case names become part of the test names, so they must be unique and made of letters, digits
// or underscores.
INSTANTIATE_TEST_SUITE_P(Tracks, CommentCut, ::testing::ValuesIn(CommentCases),
                         [](const auto& Info) { return std::string(Info.param.Name); });

// ---- Numbers and genres --------------------------------------------------------------

namespace {

struct TFieldCase {
    const char* Name;
    TPropertyRow Row;
    const char* Value;
    std::size_t Offset; // of the field in the trailer
    // A std::string rather than a char pointer, because expected bytes may contain zeros. Its
    // length also sets how many bytes are compared.
    std::string WantA;  // the field's bytes in a.mp3 (year 1987, track 9, Rock)
    std::string WantB;  // and in b.mp3 (year 2001, track 200, Blues)
};

void PrintTo(const TFieldCase& Case, std::ostream* Out)
{
    *Out << Case.Name;
}

class FieldWritten : public UpdateFiles, public ::testing::WithParamInterface<TFieldCase> {};

// Must be defined above FieldCases: objects at namespace scope are initialised in the order of
// their definitions in a file. "0" + Zero3 makes the four year bytes, the digit and three zero
// bytes.
const std::string Zero3(3, '\0');

// Text that is no number counts as year 0, while a number out of range (a year above 9999, a track
// above 255, a negative one) leaves each file's own value: track 256 keeps 9 and 200 (0xC8)
// instead of wrapping to 0. An unknown genre name gives 255. Strings with a leading zero byte need
// the explicit length 2, or they would come out empty.
const TFieldCase FieldCases[] = {
    {"EmptyYearWritesZero", TPropertyRow::Year, "", 93, "0" + Zero3, "0" + Zero3},
    {"YearZeroWritesZero", TPropertyRow::Year, "0", 93, "0" + Zero3, "0" + Zero3},
    {"YearNotANumberWritesZero", TPropertyRow::Year, "19x9", 93, "0" + Zero3, "0" + Zero3},
    {"YearWritten", TPropertyRow::Year, "2024", 93, "2024", "2024"},
    {"Year10000KeepsEachFilesYear", TPropertyRow::Year, "10000", 93, "1987", "2001"},
    {"Year65535KeepsEachFilesYear", TPropertyRow::Year, "65535", 93, "1987", "2001"},
    {"NegativeYearKeepsEachFilesYear", TPropertyRow::Year, "-5", 93, "1987", "2001"},
    {"TrackWritten", TPropertyRow::Track, "12", 125, std::string("\0\x0C", 2), std::string("\0\x0C", 2)},
    {"EmptyTrackWritesNone", TPropertyRow::Track, "", 126, std::string(1, '\0'), std::string(1, '\0')},
    {"Track255Written", TPropertyRow::Track, "255", 126, "\xFF", "\xFF"},
    {"Track256KeepsEachFilesTrack", TPropertyRow::Track, "256", 125, std::string("\0\x09", 2),
     std::string("\0\xC8", 2)},
    {"Track999KeepsEachFilesTrack", TPropertyRow::Track, "999", 126, "\x09", "\xC8"},
    {"NegativeTrackKeepsEachFilesTrack", TPropertyRow::Track, "-1", 126, "\x09", "\xC8"},
    {"GenreNAWrites255", TPropertyRow::Genre, "N/A", 127, "\xFF", "\xFF"},
    {"GenreRockWrites18", TPropertyRow::Genre, "Rock", 127, "\x12", "\x12"},
    {"GenreSynthPopWrites147", TPropertyRow::Genre, "SynthPop", 127, "\x93", "\x93"},
    {"GenreComparedExactly", TPropertyRow::Genre, "rock", 127, "\xFF", "\xFF"},
};

} // namespace

TEST_P(FieldWritten, TheRowsValueReachesEachFileThroughTheWriters)
{
    const TFieldCase& C = GetParam();
    // Year and track differ between the files, so a value kept by each file can be told from
    // a.mp3's value copied into both.
    const std::vector<std::string> Paths = {
        Mp3("a.mp3", Full("A", "1987", 9, 18, "")),
        Mp3("b.mp3", Full("B", "2001", 200, 1, "")),
    };
    List(Paths);
    Select({0, 1});
    SetValue(C.Row, C.Value);
    ClickUpdate();
    EXPECT_EQ(LastTrailer(Paths[0]).substr(C.Offset, C.WantA.size()), C.WantA);
    EXPECT_EQ(LastTrailer(Paths[1]).substr(C.Offset, C.WantB.size()), C.WantB);
    EXPECT_TRUE(Boxes.Shown.empty());
}

INSTANTIATE_TEST_SUITE_P(Values, FieldWritten, ::testing::ValuesIn(FieldCases),
                         [](const auto& Info) { return std::string(Info.param.Name); });

// ---- Without a tag shown -----------------------------------------------------------

TEST_F(UpdateFiles, WithoutItsSevenRowsThePropertyListWritesNothing)
{
    const std::vector<std::string> Paths = {Mp3("untagged.mp3", std::nullopt), Mp3("tagged.mp3", Tag("B", "Band"))};
    List(Paths);
    const std::string Untagged = ReadFile(Paths[0]), Tagged = ReadFile(Paths[1]);
    Select({0, 1}); // the first selected file has no tag: no rows
    ASSERT_EQ(Form.lvTag->Count(), 0);
    // The update can be clicked even with no rows, so the unchanged files below are due to the
    // missing rows and not to a disabled control.
    ASSERT_TRUE(Form.imgUpdate->Enabled());
    const std::vector<std::string> Before = Captions();

    ClickUpdate();

    EXPECT_TRUE(ReadFile(Paths[0]) == Untagged) << "a file changed";
    EXPECT_TRUE(ReadFile(Paths[1]) == Tagged) << "a file changed";
    EXPECT_EQ(Captions(), Before);
    EXPECT_TRUE(Boxes.Shown.empty());
}
