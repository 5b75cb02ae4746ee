// The character sets tag text can be in: their names, the file list's rule
// for captions, and the update's cut of multi-byte text at a character
// boundary.
#include "core/TagCharSets.h"

#include "core/TagUpdate.h"
#include "platform/system/FileIdentity.h"
#include "support/Fixture.h"

#include <gtest/gtest.h>

#include <optional>
#include <set>
#include <string>

namespace {

// Checks how a character set is found by name, when a list caption is read in the chosen set, and
// where the update cuts multi-byte text. The name and caption tests call the functions directly,
// while the cut test writes a real file through TTagUpdate and compares raw bytes of its trailer.
// Apart from the walk over TagCharSets, the cases are table rows fed to a parameterised test.
// TextValues, Repeat and Padded build the inputs and the exact bytes expected.
struct TNameCase {
    const char* Name;
    std::optional<TCharSet> CharSet;
};

class TagCharSetNames : public ::testing::TestWithParam<TNameCase> {};

// The lookup must ignore case but match the whole name: "LATIN-1" is found, while "western " with
// its trailing space gives nullopt, so nothing is trimmed. An empty name gives nullopt too, rather
// than the default set.
TEST_P(TagCharSetNames, NameTheirSetInAnyCase)
{
    EXPECT_EQ(TagCharSetByName(GetParam().Name), GetParam().CharSet);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, TagCharSetNames,
    ::testing::Values(TNameCase{"cyrillic", TCharSet::Cyrillic}, TNameCase{"Windows-1251", TCharSet::Cyrillic},
                      TNameCase{"western", TCharSet::Western}, TNameCase{"LATIN-1", TCharSet::Western},
                      TNameCase{"cp1250", TCharSet::CentralEuropean}, TNameCase{"greek", TCharSet::Greek},
                      TNameCase{"windows-1254", TCharSet::Turkish}, TNameCase{"baltic", TCharSet::Baltic},
                      TNameCase{"GB18030", TCharSet::Chinese}, TNameCase{"Shift-JIS", TCharSet::Japanese},
                      TNameCase{"big5", TCharSet::TraditionalChinese}, TNameCase{"euc-kr", TCharSet::Korean},
                      TNameCase{"UTF-8", TCharSet::Unicode}, TNameCase{"", std::nullopt},
                      TNameCase{"utf-16", std::nullopt}, TNameCase{"western ", std::nullopt}));

TEST(TagCharSets, EverySetIsOfferedOnceWithNamesOfItsOwn)
{
    std::set<TCharSet> Sets;
    std::set<std::string> Names;
    for (const TTagCharSet& Set : TagCharSets) {
        // insert reports false in second when the value was already there, so a set listed twice
        // fails at its second entry.
        EXPECT_TRUE(Sets.insert(Set.CharSet).second);
        // Comparing addresses demands that TagCharSetOf return a reference to this very table
        // entry; an equal copy would not pass.
        EXPECT_EQ(&TagCharSetOf(Set.CharSet), &Set);
        // The empty names in an entry are skipped, since two entries with empty names would
        // otherwise count as a duplicate. The others must be unique across the whole table, or a
        // lookup by name could not tell two sets apart.
        for (const std::string_view Name : Set.Names)
            if (!Name.empty()) {
                EXPECT_TRUE(Names.insert(std::string(Name)).second) << Name;
                EXPECT_EQ(TagCharSetByName(Name), Set.CharSet) << Name;
            }
    }
    // Uniqueness alone would not notice a set left out of the table, so the number of sets found
    // is held against CharSetCount.
    EXPECT_EQ(Sets.size(), static_cast<std::size_t>(CharSetCount));
    // The default comes first in the menu.
    EXPECT_EQ(TagCharSets.front().CharSet, DefaultTagCharSet);
    EXPECT_EQ(DefaultTagCharSet, TCharSet::Cyrillic);
}

struct TCaptionCase {
    const char* Name;
    TCharSet CharSet;
    const char* Caption;
    const char* Path;
    bool InTagCharSet;
};

class CaptionRule : public ::testing::TestWithParam<TCaptionCase> {};

TEST_P(CaptionRule, TagCaptionsFollowAChosenSetAndFileNamesNever)
{
    const TCaptionCase& C = GetParam();
    // The chosen set applies only if it is not the default and the caption is not the file's own
    // name. "My Song.mp3" still counts as the name of "/m/My_Song.mp3", the underscore shown as a
    // space, whereas "Caf\xE9.mp3" for "/m/Cafe.mp3" matches no file name and is taken as tag
    // text.
    EXPECT_EQ(CaptionInTagCharSet(C.CharSet, C.Caption, C.Path), C.InTagCharSet);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, CaptionRule,
    ::testing::Values(TCaptionCase{"TagCaptionInWestern", TCharSet::Western, "Band - Caf\xE9", "/m/a.mp3", true},
                      TCaptionCase{"TagCaptionInTheDefault", TCharSet::Cyrillic, "Band - Caf\xE9", "/m/a.mp3", false},
                      TCaptionCase{"FileNameInWestern", TCharSet::Western, "My Song.mp3", "/m/My_Song.mp3", false},
                      TCaptionCase{"FileNameInUnicode", TCharSet::Unicode, "Caf\xE9.mp3", "/m/Caf\xE9.mp3", false},
                      TCaptionCase{"OtherNameInUnicode", TCharSet::Unicode, "Caf\xE9.mp3", "/m/Cafe.mp3", true}),
    [](const auto& Info) { return std::string(Info.param.Name); });

// Fills four rows and leaves the others as a fresh TPropertyValues has them. The strings are taken
// by value so that they can be moved into their rows.
TPropertyValues TextValues(std::string Title, std::string Track, std::string Comment)
{
    TPropertyValues V;
    V[static_cast<std::size_t>(TPropertyRow::Track)] = std::move(Track);
    V[static_cast<std::size_t>(TPropertyRow::Title)] = std::move(Title);
    V[static_cast<std::size_t>(TPropertyRow::Genre)] = "Rock";
    V[static_cast<std::size_t>(TPropertyRow::Comment)] = std::move(Comment);
    return V;
}

std::string Repeat(std::string_view Piece, int Times)
{
    std::string S;
    for (int i = 0; i < Times; ++i)
        S += Piece;
    return S;
}

// Trailer fields have a fixed width and are filled up with zero bytes. resize would also shorten a
// longer string, so Size must be at least the length of S or the expected text is cut without
// notice.
std::string Padded(std::string S, std::size_t Size)
{
    S.resize(Size, '\0');
    return S;
}

struct TCutCase {
    const char* Name;
    TCharSet CharSet;
    std::string Title, Track, Comment;
    std::string WrittenTitle;   // 30 bytes
    std::string WrittenComment; // 28 bytes with a track, else 30
};

class UpdateCut : public ::testing::TestWithParam<TCutCase> {};

// The update writes multi-byte text cut at a character boundary: the title
// to 30 bytes, the comment to 28 when the file gets a track number.
TEST_P(UpdateCut, WritesWholeCharactersOnly)
{
    const TCutCase& C = GetParam();
    fixture::TempDir Dir;
    const std::string Path = fixture::WriteMp3(Dir / "a.mp3", 300, std::nullopt);
    // The character set goes to the update along with the values, because the bytes alone do not
    // say where a character ends.
    TTagUpdate Update(TextValues(C.Title, C.Track, C.Comment), C.CharSet);
    ASSERT_EQ(Update.Update(Path, IdentityOf(Path)).Outcome, TUpdateOutcome::Updated);
    const std::string Trailer = fixture::LastTrailer(Path);
    // The title field follows the three bytes that open the trailer, so it covers bytes 3 to 32.
    EXPECT_EQ(Trailer.substr(3, 30), C.WrittenTitle);
    // The comment starts at 97: 3 bytes of mark, three text fields of 30 and a year of 4. Only as
    // many bytes as the expected text has are compared, so a case with a track gives 28 and leaves
    // the last bytes of the field, where the track is kept, out of it.
    EXPECT_EQ(Trailer.substr(97, C.WrittenComment.size()), C.WrittenComment);
}

// In the Japanese title, "a" and 14 characters make 1 + 28 = 29 bytes; a plain cut at 30 would
// keep the first half of the 15th character. For the UTF-8 comment, 28 bytes hold nine characters
// of 3, and the byte left over must be zero. The second byte of the Big5 character, 4F, is also
// the ASCII letter O, so a high bit does not mark each byte of a character.
INSTANTIATE_TEST_SUITE_P(Cases, UpdateCut,
                         ::testing::Values(
                             // 31 bytes of Shift-JIS ("a" and 15 two-byte characters): 29 kept.
                             TCutCase{"JapaneseTitle", TCharSet::Japanese, "a" + Repeat("\x93\x8C", 15), "", "",
                                      Padded("a" + Repeat("\x93\x8C", 14), 30), Padded("", 30)},
                             // 30 bytes of UTF-8 comment (ten 3-byte characters) with a track: 27 kept.
                             TCutCase{"UnicodeCommentWithTrack", TCharSet::Unicode, "T", "5",
                                      Repeat("\xE4\xB8\xAD", 10), Padded("T", 30),
                                      Padded(Repeat("\xE4\xB8\xAD", 9), 28)},
                             // Without a track the whole 30 bytes stay.
                             TCutCase{"UnicodeCommentWithoutTrack", TCharSet::Unicode, "T", "",
                                      Repeat("\xE4\xB8\xAD", 10), Padded("T", 30), Repeat("\xE4\xB8\xAD", 10)},
                             // 15 two-byte characters of Big5 in the comment with a track: 14 kept.
                             TCutCase{"Big5CommentWithTrack", TCharSet::TraditionalChinese, "T", "9",
                                      Repeat("\xBB\x4F", 15), Padded("T", 30), Repeat("\xBB\x4F", 14)},
                             // A single-byte set cuts at the byte, as always.
                             TCutCase{"WesternCommentWithTrack", TCharSet::Western, "T", "9", Repeat("\xE9", 30),
                                      Padded("T", 30), Repeat("\xE9", 28)}),
                         [](const auto& Info) { return std::string(Info.param.Name); });

} // namespace
