/*
 * Checks the conversion between single bytes and characters for the Western and Cyrillic character
 * sets, for whole strings and for one character at a time. Parameterised cases compare known bytes
 * with their text in both directions, and others check characters that a set lacks. A last test
 * sends all 256 byte values through both sets and back.
 */
#include "platform/ui/CharSet.h"

#include <gtest/gtest.h>

#include <QString>

#include <string>

namespace {

struct TCharCase {
    // Becomes part of the test's name, so it has to be unique among the cases and use only
    // characters that GoogleTest allows there.
    const char* Name;
    TCharSet CharSet;
    std::string Bytes;
    const char* Text; // UTF-8
};

class CharSetText : public ::testing::TestWithParam<TCharCase> {};

TEST_P(CharSetText, BytesBecomeTheirCharactersAndBack)
{
    const TCharCase& C = GetParam();
    EXPECT_EQ(TextOfBytes(C.CharSet, C.Bytes), QString::fromUtf8(C.Text));
    EXPECT_EQ(BytesOfText(C.CharSet, QString::fromUtf8(C.Text)), C.Bytes);
    const QString Text = QString::fromUtf8(C.Text);
    // One index serves both strings, because each byte stands for one character and each character
    // in the cases is a single UTF-16 unit. A case with a character outside the basic plane would
    // break this pairing.
    for (qsizetype i = 0; i < Text.size(); ++i) {
        EXPECT_EQ(ByteOfChar(C.CharSet, Text[i].unicode()), C.Bytes[static_cast<std::size_t>(i)]) << i;
        EXPECT_EQ(CharOfByte(C.CharSet, C.Bytes[static_cast<std::size_t>(i)]), Text[i]) << i;
    }
}

// The two letter cases share the bytes C0 E9 DF FF, which read Àéßÿ in one set and АйЯя in the
// other, so a mix-up of the sets shows.
INSTANTIATE_TEST_SUITE_P(Cases, CharSetText,
                         ::testing::Values(TCharCase{"WesternAscii", TCharSet::Western, "Rock 1", "Rock 1"},
                                           TCharCase{"WesternLetters", TCharSet::Western, "\xC0\xE9\xDF\xFF", "Àéßÿ"},
                                           TCharCase{"WesternSigns", TCharSet::Western, "\x80\x99\xA9", "€™©"},
                                           TCharCase{"CyrillicAscii", TCharSet::Cyrillic, "Rock 1", "Rock 1"},
                                           TCharCase{"CyrillicLetters", TCharSet::Cyrillic, "\xC0\xE9\xDF\xFF\xA8\xB8",
                                                     "АйЯяЁё"},
                                           TCharCase{"CyrillicSigns", TCharSet::Cyrillic, "\x88\xB9\x99", "€№™"}),
                         [](const auto& Info) { return std::string(Info.param.Name); });

struct TMissingCase {
    const char* Name;
    TCharSet CharSet;
    char32_t Char;
};

class CharSetMissing : public ::testing::TestWithParam<TMissingCase> {};

TEST_P(CharSetMissing, ACharacterTheCharacterSetLacksBecomesAQuestionMark)
{
    const TMissingCase& C = GetParam();
    EXPECT_EQ(ByteOfChar(C.CharSet, C.Char), '?');
    // U+1F600 takes two UTF-16 units in the QString but has to give one question mark, not two.
    // The letter after it shows that the conversion goes on past a missing character.
    EXPECT_EQ(BytesOfText(C.CharSet, QString::fromUcs4(&C.Char, 1) + u'a'), "?a");
}

INSTANTIATE_TEST_SUITE_P(Cases, CharSetMissing,
                         ::testing::Values(TMissingCase{"CyrillicInWestern", TCharSet::Western, U'Ж'},
                                           TMissingCase{"LatinInCyrillic", TCharSet::Cyrillic, U'é'},
                                           TMissingCase{"HanInWestern", TCharSet::Western, U'\u4e2d'},
                                           TMissingCase{"HanInCyrillic", TCharSet::Cyrillic, U'\u4e2d'},
                                           TMissingCase{"OutsideTheBasicPlane", TCharSet::Cyrillic, U'\U0001F600'}),
                         [](const auto& Info) { return std::string(Info.param.Name); });

// No byte is lost on the way to a character and back, in either set.
TEST(CharSet, EveryByteSurvivesTheRoundTrip)
{
    std::string All;
    // The zero byte is included; appending one char at a time keeps it, where a C string would end
    // there.
    for (int b = 0; b < 256; ++b)
        All += static_cast<char>(b);
    for (const TCharSet CharSet : {TCharSet::Western, TCharSet::Cyrillic}) {
        // This can hold only if no two bytes share a character, so no byte but the question mark's
        // own may turn into a question mark.
        EXPECT_EQ(BytesOfText(CharSet, TextOfBytes(CharSet, All)), All);
        for (int b = 0; b < 256; ++b)
            EXPECT_EQ(ByteOfChar(CharSet, CharOfByte(CharSet, static_cast<char>(b)).unicode()), static_cast<char>(b))
                << b;
    }
}

} // namespace
