/*
 * Checks the conversions between the single-byte code pages 1251 and 1252, UTF-8 and code points,
 * and the one that shows raw system text as UTF-8. Tables of cases feed parameterised tests; the
 * rows for single bytes run through one shared helper that checks a byte in both directions. A
 * separate test then runs all 256 byte values through both code pages. The two kinds support each
 * other: a round trip would still pass if two characters were swapped in a table, and the samples
 * pin down which character a byte means.
 */
#include "platform/system/CodePages.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>

using namespace std::string_view_literals;

// This file is UTF-8: a literal such as "Ё" holds the character's UTF-8 bytes.

namespace {

// The view points at a string literal, which lives as long as the program, so GoogleTest can copy
// and keep the rows without owning their text.
struct ByteCase {
    unsigned char Byte;
    char32_t Char;
    std::string_view Utf8;
};

// The three functions have to belong to the same code page: the byte goes out through the first
// two, and the third has to bring the character back to that very byte.
void ExpectBothWays(const ByteCase& c, char32_t (*ToUnicode)(unsigned char), std::string (*ToUtf8)(std::string_view),
                    std::string (*FromUtf8)(std::string_view))
{
    // Built from a count and a character, so the byte 0x00 gives a text of length one and not an
    // empty one.
    const std::string byte(1, static_cast<char>(c.Byte));
    // The cast to int makes the message print a number; an unsigned char would be printed as a raw
    // character, even with std::hex.
    EXPECT_EQ(ToUnicode(c.Byte), c.Char) << std::hex << "byte 0x" << int(c.Byte);
    EXPECT_EQ(ToUtf8(byte), c.Utf8) << std::hex << "byte 0x" << int(c.Byte);
    EXPECT_EQ(FromUtf8(c.Utf8), byte) << std::hex << "byte 0x" << int(c.Byte);
}

class Cp1251Test : public ::testing::TestWithParam<ByteCase> {};

TEST_P(Cp1251Test, MapsBothWays)
{
    ExpectBothWays(GetParam(), Cp1251ToUnicode, Cp1251ToUtf8, Utf8ToCp1251);
}

// The zero byte needs the sv suffix: a view made from a plain "\0" literal ends at the first zero
// and would be empty. The letters from 0xC0 on are Cyrillic, although some look Latin: 0x41 is
// U+0041, while 0xC0 is U+0410, two bytes in UTF-8. Both ends of the runs 0xC0 to 0xDF and 0xE0 to
// 0xFF are sampled, so a run shifted by one shows up.
INSTANTIATE_TEST_SUITE_P(
    Samples, Cp1251Test,
    ::testing::Values(ByteCase{0x00, U'\0', "\0"sv}, ByteCase{0x41, U'A', "A"}, ByteCase{0x7F, U'\x7F', "\x7F"},
                      ByteCase{0xC0, U'А', "А"}, ByteCase{0xDF, U'Я', "Я"}, ByteCase{0xE0, U'а', "а"},
                      ByteCase{0xFF, U'я', "я"}, ByteCase{0xA8, U'Ё', "Ё"}, ByteCase{0xB8, U'ё', "ё"},
                      ByteCase{0xB9, U'№', "№"}, ByteCase{0x88, U'€', "€"}, ByteCase{0x80, U'Ђ', "Ђ"},
                      ByteCase{0xA5, U'Ґ', "Ґ"}, ByteCase{0xB4, U'ґ', "ґ"}, ByteCase{0xAF, U'Ї', "Ї"},
                      ByteCase{0xA0, U'\u00A0', "\u00A0"}, ByteCase{0xAB, U'«', "«"}, ByteCase{0x99, U'™', "™"},
                      ByteCase{0x96, U'–', "–"},
                      // undefined: the C1 control of the same number
                      ByteCase{0x98, U'\u0098', "\xC2\x98"}));

class Cp1252Test : public ::testing::TestWithParam<ByteCase> {};

TEST_P(Cp1252Test, MapsBothWays)
{
    ExpectBothWays(GetParam(), Cp1252ToUnicode, Cp1252ToUtf8, Utf8ToCp1252);
}

// In this code page the bytes from 0xA0 up equal their code points, so 0xF6 is U+00F6. The range
// 0x80 to 0x9F needs a real table, for example 0x80 to U+20AC, and most samples come from there.
INSTANTIATE_TEST_SUITE_P(Samples, Cp1252Test,
                         ::testing::Values(ByteCase{0x00, U'\0', "\0"sv}, ByteCase{0x41, U'A', "A"},
                                           ByteCase{0x80, U'€', "€"}, ByteCase{0x9F, U'Ÿ', "Ÿ"},
                                           ByteCase{0x8A, U'Š', "Š"}, ByteCase{0x9C, U'œ', "œ"},
                                           ByteCase{0x83, U'ƒ', "ƒ"}, ByteCase{0x85, U'…', "…"},
                                           ByteCase{0xA0, U'\u00A0', "\u00A0"}, ByteCase{0xC0, U'À', "À"},
                                           ByteCase{0xF6, U'ö', "ö"}, ByteCase{0xFF, U'ÿ', "ÿ"},
                                           // undefined: the C1 control of the same number
                                           ByteCase{0x81, U'\u0081', "\xC2\x81"}, ByteCase{0x8D, U'\u008D', "\xC2\x8D"},
                                           ByteCase{0x8F, U'\u008F', "\xC2\x8F"}, ByteCase{0x90, U'\u0090', "\xC2\x90"},
                                           ByteCase{0x9D, U'\u009D', "\xC2\x9D"}));

std::string AllBytes()
{
    // Each index equals the byte stored at it, so a mismatch at position n in a comparison points
    // at byte n.
    std::string all(256, '\0');
    // The counter is an int because an unsigned char would wrap from 255 to 0 and the loop would
    // not end.
    for (int b = 0; b < 256; ++b)
        all[static_cast<std::size_t>(b)] = static_cast<char>(b);
    return all;
}

TEST(CodePages, EveryByteSurvivesARoundTrip)
{
    const std::string all = AllBytes();
    const struct {
        std::string (*ToUtf8)(std::string_view);
        std::string (*FromUtf8)(std::string_view);
        // Compared below for all 32640 pairs of bytes: if two bytes shared a character, the way
        // back from UTF-8 could not tell them apart.
        char32_t (*ToUnicode)(unsigned char);
    } tables[] = {{Cp1251ToUtf8, Utf8ToCp1251, Cp1251ToUnicode}, {Cp1252ToUtf8, Utf8ToCp1252, Cp1252ToUnicode}};
    for (const auto& t : tables) {
        const std::string utf8 = t.ToUtf8(all);
        EXPECT_EQ(t.FromUtf8(utf8), all);
        // the whole text converts as its bytes do one by one, into valid UTF-8
        std::string oneByOne;
        // The view covers just the loop variable, so it is valid for this one call; the result is
        // appended before the next byte replaces it.
        for (const char c : all)
            oneByOne += t.ToUtf8(std::string_view(&c, 1));
        EXPECT_EQ(utf8, oneByOne);
        // Serves as the validity check: this function keeps valid UTF-8 and turns a stray byte
        // into a longer sequence, so an unchanged text had no stray bytes.
        EXPECT_EQ(SystemTextToUtf8(utf8), utf8);
        // no two bytes share a character
        for (int a = 0; a < 256; ++a)
            for (int b = a + 1; b < 256; ++b)
                ASSERT_NE(t.ToUnicode(static_cast<unsigned char>(a)), t.ToUnicode(static_cast<unsigned char>(b)));
    }
}

struct FromUtf8Case {
    std::string_view Utf8;
    std::string_view Cp1251;
    std::string_view Cp1252;
};

class FromUtf8Test : public ::testing::TestWithParam<FromUtf8Case> {};

TEST_P(FromUtf8Test, GivesAQuestionMarkForWhatATableLacks)
{
    const FromUtf8Case& c = GetParam();
    EXPECT_EQ(Utf8ToCp1251(c.Utf8), c.Cp1251);
    EXPECT_EQ(Utf8ToCp1252(c.Utf8), c.Cp1252);
}

// A valid character missing from a table gives one "?", however many bytes it has: "ö" is C3 B6
// and becomes a single "?" in 1251. Invalid input is counted by bytes, so E2 82 gives two. In the
// last row the stray 80 costs one "?", and decoding picks up again at the next byte, where D0 AF
// gives DF. Some literals are split because a hex escape takes in every hex digit that follows:
// "\xB95" would be one escape.
INSTANTIATE_TEST_SUITE_P(Cases, FromUtf8Test,
                         ::testing::Values(FromUtf8Case{"", "", ""}, FromUtf8Case{"Song 1", "Song 1", "Song 1"},
                                           FromUtf8Case{"Björk", "Bj?rk", "Bj\xF6rk"},
                                           FromUtf8Case{"Жанр №5",
                                                        "\xC6\xE0\xED\xF0 \xB9"
                                                        "5",
                                                        "???? ?5"},
                                           FromUtf8Case{"€", "\x88", "\x80"}, FromUtf8Case{"a中b", "a?b", "a?b"},
                                           FromUtf8Case{"😀", "?", "?"},         // four bytes, one character
                                           FromUtf8Case{"\u0080", "?", "?"},    // a C1 control neither table holds
                                           FromUtf8Case{"\u0081", "?", "\x81"}, // stands for 1252's undefined 0x81
                                           FromUtf8Case{"\u0098", "\x98", "?"}, // stands for 1251's undefined 0x98
                                           FromUtf8Case{"\uFFFD", "?", "?"},
                                           // invalid UTF-8: a "?" for every byte not part of a valid sequence
                                           FromUtf8Case{"\xF6", "?", "?"}, FromUtf8Case{"a\xD0", "a?", "a?"},
                                           FromUtf8Case{"\xE2\x82", "??", "??"}, // "€" cut short
                                           FromUtf8Case{"\xE2\x82"
                                                        "a",
                                                        "??a", "??a"},
                                           FromUtf8Case{"\xC0\x80", "??", "??"},             // overlong zero byte
                                           FromUtf8Case{"\xE0\x80\xAF", "???", "???"},       // overlong "/"
                                           FromUtf8Case{"\xED\xA0\x80", "???", "???"},       // a surrogate
                                           FromUtf8Case{"\xF4\x90\x80\x80", "????", "????"}, // above U+10FFFF
                                           FromUtf8Case{"\x80Я", "?\xDF", "??"}));

struct SystemTextCase {
    std::string_view Bytes;
    std::string_view Utf8;
};

class SystemTextTest : public ::testing::TestWithParam<SystemTextCase> {};

TEST_P(SystemTextTest, KeepsValidUtf8AndShowsOtherBytesAsWindows1252)
{
    EXPECT_EQ(SystemTextToUtf8(GetParam().Bytes), GetParam().Utf8);
}

// Input that is not valid UTF-8 is not rejected as a whole; the choice is made sequence by
// sequence. In "\xF6ö" the F6 stands alone and becomes "ö", while the C3 B6 after it is kept. E2
// 82 lacks its third byte, so E2 shows as "â" and 82 as U+201A. The result cannot be turned back:
// the lone byte 81 and the valid pair C2 81 both give U+0081.
INSTANTIATE_TEST_SUITE_P(
    Cases, SystemTextTest,
    ::testing::Values(SystemTextCase{"", ""}, SystemTextCase{"Artist - Title.mp3", "Artist - Title.mp3"},
                      SystemTextCase{"a\0b"sv, "a\0b"sv},
                      // valid UTF-8 is kept, of any length
                      SystemTextCase{"Björk", "Björk"}, SystemTextCase{"Жанр", "Жанр"}, SystemTextCase{"中😀", "中😀"},
                      SystemTextCase{"\u0081", "\u0081"},
                      // lone bytes show as their Windows-1252 characters
                      SystemTextCase{"Bj\xF6rk", "Björk"}, SystemTextCase{"\x80", "€"}, SystemTextCase{"\x9F", "Ÿ"},
                      SystemTextCase{"\x81", "\u0081"}, SystemTextCase{"\xFF", "ÿ"},
                      // mixed: a lone byte next to a valid sequence
                      SystemTextCase{"\xF6ö", "öö"}, SystemTextCase{"ö\xF6", "öö"},
                      SystemTextCase{"\xFF\xC3\xB6", "ÿö"},
                      // a lone continuation byte
                      SystemTextCase{"\xA9 2001", "© 2001"},
                      // cut-short sequences: each byte on its own
                      SystemTextCase{"ab\xC3", "abÃ"}, SystemTextCase{"\xE2\x82", "â‚"},
                      SystemTextCase{"\xE2\x82x", "â‚x"}, SystemTextCase{"\xF0\x9F\x98", "ðŸ˜"},
                      // overlong forms, surrogates and values above U+10FFFF: each byte on its own
                      SystemTextCase{"\xC0\xAF", "À¯"}, SystemTextCase{"\xC1\xBF", "Á¿"},
                      SystemTextCase{"\xE0\x80\xAF", "à€¯"}, SystemTextCase{"\xED\xA0\x80", "í\u00A0€"},
                      SystemTextCase{"\xF4\x90\x80\x80", "ô\u0090€€"},
                      SystemTextCase{"\xF8\x88\x80\x80\x80", "øˆ€€€"}));

} // namespace
