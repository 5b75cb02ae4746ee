/*
 * Checks the conversion between tag bytes and Unicode text for each character set the cases name,
 * with expected values that do not come from the code under test: iconv, called directly, or bytes
 * written out in the tables. The single-byte tables are compared byte by byte, then whole texts go
 * both ways. The last groups cover what does not convert: characters a set lacks, bytes that are
 * no character, and text cut to a limited number of bytes.
 */
#include "platform/system/CharSets.h"

#include "platform/system/CodePages.h"

#include <gtest/gtest.h>

#include <bit>
#include <cerrno>
#include <iconv.h>
#include <optional>
#include <string>
#include <string_view>

namespace {

// The byte order is named so that iconv writes no byte order mark and each unit can be read in
// place as a char32_t of this machine.
const char* Utf32()
{
    return std::endian::native == std::endian::little ? "UTF-32LE" : "UTF-32BE";
}

// The test's texts, written as UTF-8 literals, decoded by iconv directly.
std::u32string FromUtf8(std::string_view Utf8)
{
    const iconv_t Cd = iconv_open(Utf32(), "UTF-8");
    // One place per UTF-8 byte is always enough, since a character takes at least one byte.
    std::u32string Text(Utf8.size(), U'\0');
    // iconv takes a pointer to non-const input but only reads through it.
    char* InPtr = const_cast<char*>(Utf8.data());
    char* OutPtr = reinterpret_cast<char*>(Text.data());
    std::size_t InLeft = Utf8.size(), OutLeft = Text.size() * sizeof(char32_t);
    EXPECT_NE(iconv(Cd, &InPtr, &InLeft, &OutPtr, &OutLeft), static_cast<std::size_t>(-1));
    iconv_close(Cd);
    // OutLeft counts the bytes not filled. "é" is two bytes, so two places are made; one is
    // filled, four bytes are left, and the text shrinks to 2 - 4 / 4 = 1.
    Text.resize(Text.size() - OutLeft / sizeof(char32_t));
    return Text;
}

// What glibc's iconv makes of one byte in the named code page: the character,
// or nothing when it calls the byte illegal.
std::optional<char32_t> IconvCharOfByte(const char* CodePage, unsigned char Byte)
{
    // A descriptor opened for this byte alone carries no state over from an earlier one.
    const iconv_t Cd = iconv_open(Utf32(), CodePage);
    EXPECT_NE(Cd, reinterpret_cast<iconv_t>(-1)) << CodePage;
    char In = static_cast<char>(Byte);
    char32_t Char = 0;
    char* InPtr = &In;
    char* OutPtr = reinterpret_cast<char*>(&Char);
    std::size_t InLeft = 1, OutLeft = sizeof Char;
    const bool Ok = iconv(Cd, &InPtr, &InLeft, &OutPtr, &OutLeft) != static_cast<std::size_t>(-1);
    // Closed before the result is looked at, so that an illegal byte does not leak the descriptor.
    iconv_close(Cd);
    if (!Ok)
        return std::nullopt;
    return Char;
}

struct TTableCase {
    const char* Name;
    TCharSet CharSet;
    const char* CodePage;
    char32_t (*TableChar)(unsigned char);
    std::u32string_view Undefined; // the bytes the code page leaves undefined
};

class CharSetTables : public ::testing::TestWithParam<TTableCase> {};

// Our own tables agree with the library on all 256 bytes, except the few
// bytes the code page leaves undefined: iconv calls them illegal, and our
// table keeps them as the C1 control of the same number, so that they
// survive a round trip.
TEST_P(CharSetTables, AgreeWithIconvOnEveryByte)
{
    const TTableCase& C = GetParam();
    for (int b = 0; b < 256; ++b) {
        SCOPED_TRACE(b);
        const auto Byte = static_cast<unsigned char>(b);
        const std::optional<char32_t> Library = IconvCharOfByte(C.CodePage, Byte);
        // Each element of Undefined is a byte's number as a char32_t, so the byte is looked up by
        // value. The view ends before the literal's closing zero, so byte 0 does not count as
        // undefined.
        const bool Undefined = C.Undefined.find(static_cast<char32_t>(b)) != std::u32string_view::npos;
        if (Undefined) {
            EXPECT_FALSE(Library.has_value());
            EXPECT_EQ(C.TableChar(Byte), static_cast<char32_t>(b));
        } else {
            // ASSERT, not EXPECT: the next line reads the optional, which must not be done when it
            // is empty.
            ASSERT_TRUE(Library.has_value());
            EXPECT_EQ(C.TableChar(Byte), *Library);
        }
        // Through the set's interface, both ways.
        const std::string One(1, static_cast<char>(Byte));
        // The undefined bytes go through here too: 0x81 in CP1252 must decode to U+0081 and encode
        // to the single byte 0x81 again.
        EXPECT_EQ(DecodeText(C.CharSet, One), std::u32string(1, C.TableChar(Byte)));
        EXPECT_EQ(EncodeChar(C.CharSet, C.TableChar(Byte)), One);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, CharSetTables,
    ::testing::Values(TTableCase{"Western", TCharSet::Western, "CP1252", Cp1252ToUnicode, U"\x81\x8D\x8F\x90\x9D"},
                      TTableCase{"Cyrillic", TCharSet::Cyrillic, "CP1251", Cp1251ToUnicode, U"\x98"}),
    [](const auto& Info) { return std::string(Info.param.Name); });

struct TTextCase {
    const char* Name;
    TCharSet CharSet;
    const char* Utf8;
    std::string Bytes;
};

class CharSetTexts : public ::testing::TestWithParam<TTextCase> {};

// A title in its own set: its bytes as Windows (or the standard) has them,
// and back.
TEST_P(CharSetTexts, TextBecomesItsBytesAndBack)
{
    const TTextCase& C = GetParam();
    // The text comes from iconv, not from DecodeText, so a mistake made alike in encoding and
    // decoding cannot cancel itself out.
    const std::u32string Text = FromUtf8(C.Utf8);
    EXPECT_EQ(EncodeKnownText(C.CharSet, Text), C.Bytes);
    EXPECT_EQ(DecodeText(C.CharSet, C.Bytes), Text);
    std::size_t Size = 0;
    for (const TCharUnit& Unit : CharUnits(C.CharSet, C.Bytes)) {
        EXPECT_TRUE(Unit.Valid);
        Size += Unit.Size;
    }
    // The units must cover the bytes with no gap and no overlap: "你好世界" in the Chinese set adds up
    // to 8.
    EXPECT_EQ(Size, C.Bytes.size());
}

// Some literals are split because a hex escape takes every hex digit after it: "\xF8" followed
// directly by "bing" would read the b as part of the number. Several multi-byte cases have trail
// bytes in the ASCII range, such as 0x4F ("O") after 0xBB in the Traditional Chinese one, which
// must not be taken for letters.
INSTANTIATE_TEST_SUITE_P(
    Cases, CharSetTexts,
    ::testing::Values(
        TTextCase{"WesternSwedish", TCharSet::Western, "Smörgåsbord", "Sm\xF6rg\xE5sbord"},
        TTextCase{"WesternFrench", TCharSet::Western, "Café Noël", "Caf\xE9 No\xEBl"},
        TTextCase{"WesternDanish", TCharSet::Western, "Ærøskøbing",
                  "\xC6r\xF8sk\xF8"
                  "bing"},
        TTextCase{"CentralEuropeanPolish", TCharSet::CentralEuropean, "Zażółć gęślą jaźń",
                  "Za\xBF\xF3\xB3\xE6 g\xEA\x9Cl\xB9 ja\x9F\xF1"},
        TTextCase{"Greek", TCharSet::Greek, "Καλημέρα κόσμε", "\xCA\xE1\xEB\xE7\xEC\xDD\xF1\xE1 \xEA\xFC\xF3\xEC\xE5"},
        TTextCase{"Cyrillic", TCharSet::Cyrillic, "Привет, мир", "\xCF\xF0\xE8\xE2\xE5\xF2, \xEC\xE8\xF0"},
        TTextCase{"Turkish", TCharSet::Turkish, "Işık ağacı",
                  "I\xFE\xFDk a\xF0"
                  "ac\xFD"},
        TTextCase{"Baltic", TCharSet::Baltic, "Ąžuolų giria", "\xC0\xFEuol\xF8 giria"},
        TTextCase{"Chinese", TCharSet::Chinese, "你好世界", "\xC4\xE3\xBA\xC3\xCA\xC0\xBD\xE7"},
        TTextCase{"ChineseOutsideTheBasicPlane", TCharSet::Chinese, "😀", "\x94\x39\xFC\x36"},
        TTextCase{"Japanese", TCharSet::Japanese, "東京の夜", "\x93\x8C\x8B\x9E\x82\xCC\x96\xE9"},
        TTextCase{"JapaneseKeepsAsciiBackslash", TCharSet::Japanese, "a\\b~", "a\\b~"},
        TTextCase{"TraditionalChinese", TCharSet::TraditionalChinese, "臺北之夜", "\xBB\x4F\xA5\x5F\xA4\xA7\xA9\x5D"},
        TTextCase{"Korean", TCharSet::Korean, "서울의 밤", "\xBC\xAD\xBF\xEF\xC0\xC7 \xB9\xE3"},
        TTextCase{"Unicode", TCharSet::Unicode, "Smörgåsbord 中", "Sm\xC3\xB6rg\xC3\xA5sbord \xE4\xB8\xAD"}),
    [](const auto& Info) { return std::string(Info.param.Name); });

struct TMissingCase {
    const char* Name;
    TCharSet CharSet;
    char32_t Char;
};

class CharSetMissingChars : public ::testing::TestWithParam<TMissingCase> {};

// A character the set cannot hold has no bytes, never "?", and is left out of
// a text.
TEST_P(CharSetMissingChars, HaveNoBytesAndAreLeftOut)
{
    const TMissingCase& C = GetParam();
    EXPECT_EQ(EncodeChar(C.CharSet, C.Char), std::nullopt);
    // The letters on both sides show that only the missing character goes: nothing stands in for
    // it, and the text after it is still encoded.
    EXPECT_EQ(EncodeKnownText(C.CharSet, std::u32string(U"a") + C.Char + U"b"), "ab");
}

// UTF-8 has bytes for the replacement character, yet the set must refuse it like a character it
// lacks. The surrogate is given as a number because a character literal cannot name one.
INSTANTIATE_TEST_SUITE_P(Cases, CharSetMissingChars,
                         ::testing::Values(TMissingCase{"CyrillicInWestern", TCharSet::Western, U'Ж'},
                                           TMissingCase{"LatinInCyrillic", TCharSet::Cyrillic, U'é'},
                                           TMissingCase{"PolishInWestern", TCharSet::Western, U'ł'},
                                           TMissingCase{"HanInGreek", TCharSet::Greek, U'中'},
                                           TMissingCase{"GreekInTurkish", TCharSet::Turkish, U'Ω'},
                                           TMissingCase{"LatinInJapanese", TCharSet::Japanese, U'é'},
                                           TMissingCase{"EmojiInKorean", TCharSet::Korean, U'😀'},
                                           TMissingCase{"ReplacementInUnicode", TCharSet::Unicode, ReplacementChar},
                                           TMissingCase{"ReplacementInChinese", TCharSet::Chinese, ReplacementChar},
                                           TMissingCase{"SurrogateInUnicode", TCharSet::Unicode, char32_t{0xD800}}),
                         [](const auto& Info) { return std::string(Info.param.Name); });

struct TInvalidCase {
    const char* Name;
    TCharSet CharSet;
    std::string Bytes;
    std::u32string Shown;
};

class CharSetInvalidBytes : public ::testing::TestWithParam<TInvalidCase> {};

// Bytes that are no character of the set show as replacement marks.
TEST_P(CharSetInvalidBytes, ShowAsReplacementMarks)
{
    const TInvalidCase& C = GetParam();
    EXPECT_EQ(DecodeText(C.CharSet, C.Bytes), C.Shown);
}

// A character cut short gives one mark, not one per byte: 0xE4 0xB8 at the end shows a single
// U+FFFD. A lead byte without its trail must not swallow what follows, so the blank after 0xBC
// stays. 0xAA in the Greek set becomes a mark, unlike the undefined bytes of the Western and
// Cyrillic tables, which keep their number.
INSTANTIATE_TEST_SUITE_P(
    Cases, CharSetInvalidBytes,
    ::testing::Values(TInvalidCase{"StrayByteInUnicode", TCharSet::Unicode,
                                   "a\xFF"
                                   "b",
                                   U"a\uFFFDb"},
                      TInvalidCase{"Latin1InUnicode", TCharSet::Unicode, "Caf\xE9", U"Caf\uFFFD"},
                      TInvalidCase{"UndefinedInGreek", TCharSet::Greek, "a\xAA", U"a\uFFFD"},
                      TInvalidCase{"CutShortAtTheEndInJapanese", TCharSet::Japanese, "a\x93", U"a\uFFFD"},
                      TInvalidCase{"CutShortAtTheEndInUnicode", TCharSet::Unicode, "a\xE4\xB8", U"a\uFFFD"},
                      TInvalidCase{"LeadByteWithoutTrailInKorean", TCharSet::Korean, "\xBC b", U"\uFFFD b"}),
    [](const auto& Info) { return std::string(Info.param.Name); });

struct TCutCase {
    const char* Name;
    TCharSet CharSet;
    std::string Bytes;
    // A limit in bytes, not characters; text of exactly this length is kept whole.
    std::size_t Max;
    std::string Kept;
};

class CharSetCut : public ::testing::TestWithParam<TCutCase> {};

// Text is cut to the field's bytes before the character that would not fit
// whole, never in its middle.
TEST_P(CharSetCut, CutsAtACharacterBoundary)
{
    const TCutCase& C = GetParam();
    EXPECT_EQ(CutAtCharBoundary(C.CharSet, C.Bytes, C.Max), C.Kept);
}

// In the Japanese case the characters end at bytes 2 and 4, so a limit of 3 keeps 2. The four-byte
// Chinese character after "ab" would end at byte 6, so a limit of 5 drops all of it. The title is
// 1 + 15 * 2 = 31 bytes, one too many for 30, so its last character goes as a whole. Invalid bytes
// count as units of one byte, so a cut may fall between them.
INSTANTIATE_TEST_SUITE_P(
    Cases, CharSetCut,
    ::testing::Values(TCutCase{"FitsWhole", TCharSet::Unicode, "ab\xC3\xA9", 4, "ab\xC3\xA9"},
                      TCutCase{"SingleBytesCutAnywhere", TCharSet::Western, "Caf\xE9 No\xEBl", 4, "Caf\xE9"},
                      TCutCase{"UnicodeTwoBytes", TCharSet::Unicode, "ab\xC3\xA9", 3, "ab"},
                      TCutCase{"UnicodeThreeBytes", TCharSet::Unicode, "a\xE4\xB8\xAD\xE4\xB8\xAD", 6, "a\xE4\xB8\xAD"},
                      TCutCase{"JapaneseTwoBytes", TCharSet::Japanese, "\x93\x8C\x8B\x9E", 3, "\x93\x8C"},
                      TCutCase{"Big5TrailByteLikeAscii", TCharSet::TraditionalChinese, "a\xBB\x4F", 2, "a"},
                      TCutCase{"ChineseFourBytes", TCharSet::Chinese, "ab\x94\x39\xFC\x36", 5, "ab"},
                      // An old six-byte lead and five continuations are six
                      // invalid bytes, also where the room ends inside them.
                      TCutCase{"SixByteLeadIsNoCharacter", TCharSet::Unicode, "a\xFC\xB7\xB7\xB7\xB7\xB7", 2, "a\xFC"},
                      TCutCase{"InvalidBytesAreOneByteEach", TCharSet::Unicode,
                               "a\xFF\xFF"
                               "b",
                               2, "a\xFF"},
                      // 30 bytes of two-byte characters with one ASCII letter first: 29 kept.
                      TCutCase{"TitleField", TCharSet::Korean,
                               "a\xBC\xAD\xBC\xAD\xBC\xAD\xBC\xAD\xBC\xAD\xBC\xAD\xBC\xAD\xBC\xAD\xBC\xAD\xBC\xAD"
                               "\xBC\xAD\xBC\xAD\xBC\xAD\xBC\xAD\xBC\xAD",
                               30,
                               "a\xBC\xAD\xBC\xAD\xBC\xAD\xBC\xAD\xBC\xAD\xBC\xAD\xBC\xAD\xBC\xAD\xBC\xAD\xBC\xAD"
                               "\xBC\xAD\xBC\xAD\xBC\xAD\xBC\xAD"}),
    [](const auto& Info) { return std::string(Info.param.Name); });

} // namespace
