// Reading a tag from the last 128 bytes of a file: the fields, the names that
// are read or skipped, short files and files held open by another opener.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <sys/stat.h>
#include <vector>

#include "platform/system/FileStream.h"
#include "support/Fixture.h"
#include "tag/ID3TagV1.h"
#include "TagEvents.h"

using namespace std::string_literals;
using fixture::TempDir;
using fixture::Trailer;
using fixture::WriteMp3;

namespace {

// Brings Text to exactly Size bytes, cutting it when longer and adding Fill when shorter.
// Padded("Hi", 28) gives "Hi" and 26 zeros, so two bytes appended to it land at positions 28 and
// 29 of a 30-byte field.
std::string Padded(std::string Text, std::size_t Size = 30, char Fill = '\0')
{
    Text.resize(Size, Fill);
    return Text;
}

// Each field differs from its cleared value (year 1990 not 0, track 9 not 0, genre 5 not 255), so
// a load that leaves a field alone can be told from one that clears it.
Trailer OldTag()
{
    Trailer t;
    t.Title = "Old title";
    t.Artist = "Old artist";
    t.Album = "Old album";
    t.Year = "1990";
    t.Comment = "Old comment";
    t.Track = 9;
    t.Genre = 5;
    return t;
}

// Serves two ends: SetUp proves with it that the starting state is in place, and the skip and
// open-error tests prove that a load changed nothing.
void ExpectOldTag(const TID3TagV1& Tag)
{
    EXPECT_FALSE(Tag.IsEmpty());
    EXPECT_EQ(Tag.Title(), "Old title");
    EXPECT_EQ(Tag.Artist(), "Old artist");
    EXPECT_EQ(Tag.Album(), "Old album");
    EXPECT_EQ(Tag.Year(), 1990);
    EXPECT_EQ(Tag.Comment(), "Old comment");
    EXPECT_EQ(Tag.Track(), 9);
    EXPECT_EQ(Tag.Genre(), 5);
}

// Genre clears to 255 and not to 0, because 0 is a value that a file's genre byte can hold.
void ExpectCleared(const TID3TagV1& Tag)
{
    EXPECT_TRUE(Tag.IsEmpty());
    EXPECT_EQ(Tag.Title(), "");
    EXPECT_EQ(Tag.Artist(), "");
    EXPECT_EQ(Tag.Album(), "");
    EXPECT_EQ(Tag.Year(), 0);
    EXPECT_EQ(Tag.Comment(), "");
    EXPECT_EQ(Tag.Track(), 0);
    EXPECT_EQ(Tag.Genre(), 255);
}

// Every case starts from a component that already holds another file's v1.1
// tag (track 9), so that a field the load forgets to set shows up.
class ID3TagV1Read : public ::testing::Test {
protected:
    void SetUp() override
    {
        Tag.LoadFromFile(WriteMp3(Dir / "old.mp3", 50, OldTag()));
        ExpectOldTag(Tag);
        // The load above has fired OnLoad as well; without the reset a test that expects one load
        // would count two.
        Events.Reset();
    }

    // Loads a file of 200 body bytes and the trailer.
    void Load(const Trailer& T) { Tag.LoadFromFile(WriteMp3(Dir / "song.mp3", 200, T)); }

    // old.mp3 stays here for the whole test, so a case can return to the old tag by loading it
    // again.
    TempDir Dir;
    TID3TagV1 Tag{nullptr};
    // Must be declared after Tag, which its constructor takes: members are built in the order of
    // declaration.
    TagEvents Events{Tag};
};

TEST_F(ID3TagV1Read, TakesEachFieldFromItsOffset)
{
    Trailer t;
    t.Title = "The title";
    t.Artist = "The artist";
    t.Album = "The album";
    t.Year = "2002";
    t.Comment = "The comment";
    t.Track = 7;
    t.Genre = 18;
    Load(t);

    EXPECT_FALSE(Tag.IsEmpty());
    EXPECT_EQ(Tag.Title(), "The title");
    EXPECT_EQ(Tag.Artist(), "The artist");
    EXPECT_EQ(Tag.Album(), "The album");
    EXPECT_EQ(Tag.Year(), 2002);
    EXPECT_EQ(Tag.Comment(), "The comment");
    EXPECT_EQ(Tag.Track(), 7);
    EXPECT_EQ(Tag.Genre(), 18);
    EXPECT_EQ(Events.Loads, 1);
}

// Bytes 0 to 32 are cut at both ends of a field, whichever of them they are, while the same bytes
// between two kept characters stay.
TEST_F(ID3TagV1Read, TextFieldsKeepInnerZeroBytesAndLoseBytesUpTo32AtTheirEnds)
{
    struct Case {
        const char* Name;
        std::string Field; // the 30 bytes in the file
        std::string Expected;
    };
    // The literals with an inner zero need the s suffix, since a plain literal would end at that
    // zero. The bytes above 127 guard against a signed comparison: 0xA0 is -96 as a signed char,
    // and a trim testing for "32 or less" would cut it.
    const std::vector<Case> cases = {
        {"zero byte inside", Padded("AB\0CD"s), "AB\0CD"s},
        {"zero padded", Padded("Song"), "Song"},
        {"blank padded", Padded("Song", 30, ' '), "Song"},
        {"blanks and zeros before", Padded("\0\0  Song"s), "Song"},
        {"control bytes at both ends", Padded("\t\n\x01 Song \x1f\x20"), "Song"},
        {"inner blanks kept", Padded("A  B"), "A  B"},
        {"all 30 bytes", std::string(30, 'x'), std::string(30, 'x')},
        {"only zeros", std::string(30, '\0'), ""},
        {"only blanks", std::string(30, ' '), ""},
        {"bytes above 127 kept, not trimmed", Padded("\xA0\xE9t\xE9\xFF"), "\xA0\xE9t\xE9\xFF"},
    };
    // Each case goes into one field while the others hold markers, so a
    // field read from the wrong offset shows up as well.
    for (int field = 0; field < 3; ++field) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.Name) + ", field " + std::to_string(field));
            Trailer t;
            t.Title = field == 0 ? c.Field : "title";
            t.Artist = field == 1 ? c.Field : "artist";
            t.Album = field == 2 ? c.Field : "album";
            Load(t);
            EXPECT_EQ(Tag.Title(), field == 0 ? c.Expected : "title");
            EXPECT_EQ(Tag.Artist(), field == 1 ? c.Expected : "artist");
            EXPECT_EQ(Tag.Album(), field == 2 ? c.Expected : "album");
        }
    }
}

// The comment field covers bytes 97 to 126. A zero at byte 125 makes byte 126 the track and leaves
// 28 bytes of comment; with anything else there, all 30 bytes are comment and the track is 0.
TEST_F(ID3TagV1Read, ByteAtOffset125DecidesBetweenTrackAndThirtyByteComment)
{
    // Fills bytes 97 to 124, so the two bytes appended to it below stand at 125 and 126.
    const std::string c28(28, 'c');
    struct Case {
        const char* Name;
        std::string Bytes97To126; // comment field, byte 125 and byte 126
        std::string Comment;
        int Track;
    };
    // Only byte 125 decides. With 27 letters and "\0XY" the zero is at byte 124 and X at 125, so
    // the comment keeps all 30 bytes and there is no track. With 29 letters and a zero, byte 125
    // is a letter, and the zero at 126 is merely trimmed off.
    const std::vector<Case> cases = {
        {"v1.0: byte 125 not zero", std::string(30, 'c'), std::string(30, 'c'), 0},
        {"v1.1 with track 7", c28 + "\0\x07"s, c28, 7},
        {"v1.1 with track 255", c28 + "\0\xff"s, c28, 255},
        {"bytes 125 and 126 both zero", c28 + "\0\0"s, c28, 0},
        {"byte 125 not zero, byte 126 zero", std::string(29, 'c') + "\0"s, std::string(29, 'c'), 0},
        {"zero byte 124 is part of a long comment", std::string(27, 'c') + "\0XY"s, std::string(27, 'c') + "\0XY"s, 0},
        {"short comment with track", Padded("Hi", 28) + "\0\x03"s, "Hi", 3},
        {"track byte that looks like text", Padded("Hi", 28) + "\0A"s, "Hi", 'A'},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        // Back to the old v1.1 tag with track 9 before each case.
        Tag.LoadFromFile(Dir / "old.mp3");
        // A held track of 9 is what makes a stale one visible in the cases that expect 0.
        ASSERT_EQ(Tag.Track(), 9);
        Trailer t;
        // Track stays unset, so that bytes 125 and 126 come from this string.
        t.Comment = c.Bytes97To126;
        Load(t);
        EXPECT_EQ(Tag.Comment(), c.Comment);
        EXPECT_EQ(Tag.Track(), c.Track);
    }
}

TEST_F(ID3TagV1Read, LongCommentAfterAHeldTrackLeavesNoTrack)
{
    // The track number of the component's earlier tag must not stay, nor cut
    // the new 30-byte comment to 28.
    Tag.SetTrack(12);
    Trailer t;
    // Byte 125 is the digit '9', not a zero, so this is a 30-byte comment. Byte 126 is the
    // character '0', which would show as track 48 if it were taken for one.
    t.Comment = "123456789012345678901234567890";
    Load(t);
    EXPECT_EQ(Tag.Track(), 0);
    EXPECT_EQ(Tag.Comment(), "123456789012345678901234567890");
}

// The result is kept as an unsigned 16-bit value, so "-1" gives 65535 and "-999" gives 64537. Text
// that is not a number gives 0 and raises nothing.
TEST_F(ID3TagV1Read, YearIsTheNumberInItsFourBytesModulo65536)
{
    struct Case {
        std::string Bytes;
        int Year;
    };
    // Leading blanks are accepted, but a trailing blank spoils the number: " 199" is 199 and "199
    // " is 0. A zero byte ends the text, so "1", zero, "99" is 1. Both "$" and "0x" mark
    // hexadecimal: $7D2 is 7*256 + 13*16 + 2 = 2002.
    const std::vector<Case> cases = {
        {"2002", 2002},
        {"199\0"s, 199},
        {"0\0\0\0"s, 0},
        {"\0\0\0\0"s, 0},
        {"199 ", 0},
        {"-1\0\0"s, 65535},
        {"-999", 65536 - 999},
        {" 199", 199},
        {"+12\0"s, 12},
        {"$7D2", 2002},
        {"0x7d", 125},
        {"12a4", 0},
        {"    ", 0},
        {"-\0\0\0"s, 0},
        {"1\0"
         "99"s,
         1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.Bytes));
        Trailer t;
        t.Year = c.Bytes;
        // A four-digit year has no terminator, and the comment follows it at once. A parser
        // running one byte too far would take in the 'c', turning "2002" into 0 and "$7D2" into
        // 0x7D2C, which is 32044.
        t.Comment = "comment";
        Load(t);
        EXPECT_EQ(Tag.Year(), c.Year);
        EXPECT_EQ(Tag.Comment(), "comment");
    }
}

// The byte is neither checked against a list of genres nor read as signed. 255 is accepted too, so
// Genre() alone cannot tell a loaded tag from a cleared one.
TEST_F(ID3TagV1Read, GenreByteIsStoredAsRead)
{
    for (int genre : {0, 1, 18, 146, 147, 148, 200, 254, 255}) {
        SCOPED_TRACE(genre);
        Trailer t;
        t.Genre = static_cast<std::uint8_t>(genre);
        Load(t);
        EXPECT_EQ(Tag.Genre(), genre);
    }
}

TEST_F(ID3TagV1Read, TrailerNotBeginningWithExactlyTagLoadsClearedAndStillFiresOnLoad)
{
    for (const std::string header : {"tag", "Tag", "TAg", "XAG", "TA "}) {
        SCOPED_TRACE(header);
        // The previous pass left the tag cleared; without this load, one that did nothing would
        // pass.
        Tag.LoadFromFile(Dir / "old.mp3");
        Events.Reset();
        // Apart from the header these are the fields already held, so both accepting the header
        // and failing to clear show up as the old values.
        Trailer t = OldTag();
        t.Header = header;
        Load(t);
        ExpectCleared(Tag);
        EXPECT_EQ(Events.Loads, 1);
    }
}

// The file has 229 bytes and the tag starts at 100, but the last 128 bytes start at 101 and so
// begin with "AG". The reader does not search for a tag further up.
TEST_F(ID3TagV1Read, TagThatDoesNotEndTheFileIsNotRead)
{
    fixture::WriteFile(Dir / "song.mp3", fixture::Body(100) + OldTag().Bytes() + "x");
    Tag.LoadFromFile(Dir / "song.mp3");
    ExpectCleared(Tag);
    EXPECT_EQ(Events.Loads, 1);
}

// A short file counts as read and found without a tag, so it clears the state, unlike a missing
// file, which leaves it.
TEST_F(ID3TagV1Read, FileShorterThan128BytesLoadsClearedAndFiresOnLoad)
{
    const std::string full = OldTag().Bytes();
    // The two 127-byte cases lack one byte at either end: the first still begins with TAG but has
    // no genre byte, the second begins with "AG".
    for (const std::string& bytes : {""s, "TAG"s, full.substr(0, 127), full.substr(1)}) {
        SCOPED_TRACE(bytes.size());
        Tag.LoadFromFile(Dir / "old.mp3");
        Events.Reset();
        fixture::WriteFile(Dir / "short.mp3", bytes);
        Tag.LoadFromFile(Dir / "short.mp3");
        ExpectCleared(Tag);
        EXPECT_EQ(Events.Loads, 1);
    }
}

// The smallest file that can hold a tag: the trailer starts at offset 0, with no audio before it.
TEST_F(ID3TagV1Read, FileOfExactly128BytesIsATag)
{
    Trailer t;
    t.Title = "Only a tag";
    Tag.LoadFromFile(WriteMp3(Dir / "tag.mp3", 0, t));
    EXPECT_FALSE(Tag.IsEmpty());
    EXPECT_EQ(Tag.Title(), "Only a tag");
}

TEST_F(ID3TagV1Read, NamesThatAreNotExistingMp3FilesAreSkippedWithoutEventOrChange)
{
    Trailer other;
    other.Title = "Must not be read";
    // Each of these (but the missing ones) holds a readable tag, so a read
    // would show in the state.
    WriteMp3(Dir / "song.mp3.bak", 10, other);
    WriteMp3(Dir / "song.wav", 10, other);
    WriteMp3(Dir / "song.mp3 ", 10, other);
    WriteMp3(Dir / "song", 10, other);
    WriteMp3(Dir / "song.mp", 10, other);
    std::filesystem::create_directory(Dir / "x.mp3");
    std::filesystem::create_directory(Dir / "dir.mp3");
    // Here only the folder's name ends in .mp3, so the extension must be taken from the last part
    // of the path.
    WriteMp3(Dir / "dir.mp3/song", 10, other);
    std::filesystem::create_symlink(Dir / "nowhere.mp3", Dir / "dangling.mp3");
    // Opening a pipe for reading normally waits for a writer, so a load that opened it before
    // checking its kind would hang here.
    ASSERT_EQ(::mkfifo((Dir / "pipe.mp3").c_str(), 0644), 0);

    for (const std::string name : {"missing.mp3", "song.mp3.bak", "song.wav", "song.mp3 ", "song", "song.mp", "x.mp3",
                                   "dir.mp3/song", "dangling.mp3", "pipe.mp3", "nofolder/song.mp3"}) {
        SCOPED_TRACE(name);
        EXPECT_NO_THROW(Tag.LoadFromFile(Dir / name));
        ExpectOldTag(Tag);
        EXPECT_EQ(Events.Loads, 0);
    }
}

// The extension is judged by the name given, not by the link's target, which is target.bin here.
TEST_F(ID3TagV1Read, Mp3ExtensionIsComparedWithoutRegardToCaseAndLinksAreFollowed)
{
    Trailer t;
    t.Title = "Upper";
    WriteMp3(Dir / "target.bin", 10, t);
    std::filesystem::create_symlink(Dir / "target.bin", Dir / "link.mp3");
    for (const std::string name : {"SONG.MP3", "Song.mP3", "link.mp3"}) {
        SCOPED_TRACE(name);
        // link.mp3 already exists and leads to a tagged file; the other two names are created
        // here.
        if (name != "link.mp3")
            WriteMp3(Dir / name, 10, t);
        Tag.LoadFromFile(Dir / "old.mp3");
        Events.Reset();
        Tag.LoadFromFile(Dir / name);
        EXPECT_EQ(Tag.Title(), "Upper");
        EXPECT_EQ(Events.Loads, 1);
    }
}

TEST_F(ID3TagV1Read, OnLoadFiresOnceWithTheComponentAsSenderAfterTheFileIsClosed)
{
    const std::string path = WriteMp3(Dir / "song.mp3", 10, Trailer{});
    bool openedAlone = false;
    // This replaces the handler that Events relies on, so it has to record the sender and the
    // count itself.
    Tag.OnLoad = [&](TComponent* Sender) {
        Events.Senders.push_back(Sender);
        ++Events.Loads;
        // An open that allows nobody else succeeds only when the reader has
        // let go of the file.
        try {
            TFileStream alone(path, TFileAccess::ReadWrite, TFileShare::DenyAll);
            openedAlone = true;
        } catch (const EFOpenError&) {
        }
    };
    Tag.LoadFromFile(path);
    EXPECT_EQ(Events.Loads, 1);
    ASSERT_EQ(Events.Senders.size(), 1u);
    EXPECT_EQ(Events.Senders[0], static_cast<TComponent*>(&Tag));
    EXPECT_TRUE(openedAlone);
}

// The holder lives in the same process as the reader, so the test relies on locks that belong to
// each open and not to the process.
TEST_F(ID3TagV1Read, FileHeldWithoutSharingRaisesOpenErrorAndKeepsTheState)
{
    Trailer t;
    t.Title = "Locked away";
    const std::string path = WriteMp3(Dir / "held.mp3", 10, t);
    for (TFileShare share : {TFileShare::DenyAll, TFileShare::DenyRead}) {
        SCOPED_TRACE(static_cast<int>(share));
        TFileStream holder(path, TFileAccess::ReadWrite, share);
        try {
            Tag.LoadFromFile(path);
            ADD_FAILURE() << "no EFOpenError";
        } catch (const EFOpenError& e) {
            EXPECT_EQ(std::string(e.what()), "Cannot open file " + path);
        }
        // The open has to fail before any field is cleared, or the old tag would be lost with the
        // error.
        ExpectOldTag(Tag);
        EXPECT_EQ(Events.Loads, 0);
    }
}

TEST_F(ID3TagV1Read, FileHeldByOtherReadersIsRead)
{
    Trailer t;
    t.Title = "Shared";
    const std::string path = WriteMp3(Dir / "shared.mp3", 10, t);
    for (TFileShare share : {TFileShare::DenyWrite, TFileShare::DenyNone}) {
        SCOPED_TRACE(static_cast<int>(share));
        Tag.LoadFromFile(Dir / "old.mp3");
        Events.Reset();
        // The holder lasts until the end of the pass, so it is still open during the load. Against
        // DenyWrite, a load that asked for write access would be refused.
        TFileStream holder(path, TFileAccess::Read, share);
        Tag.LoadFromFile(path);
        EXPECT_EQ(Tag.Title(), "Shared");
        EXPECT_EQ(Events.Loads, 1);
    }
}

} // namespace
