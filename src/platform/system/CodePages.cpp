/*
 * Converts text between UTF-8 and the two single-byte code pages 1251 and 1252. Each page is
 * written down once, as the characters of its high half; the UTF-8 forms and the sorted reverse
 * table are derived from it at compile time, so the directions cannot disagree. Bytes below 0x80
 * are ASCII in both pages and bypass the tables. Text on its way to a page goes through a strict
 * UTF-8 decoder and then a binary search; text on its way to UTF-8 is measured first and then
 * written into a buffer of exactly that size.
 */
#include "platform/system/CodePages.h"

#include <array>
#include <cstddef>
#include <cstdint>

namespace {

using HighHalf = std::array<char16_t, 128>; // characters of bytes 0x80 to 0xFF

// Indexed by the byte minus 0x80: byte 0xC0 is at index 0x40 and gives U+0410. An undefined byte
// maps to its own number, so that every byte has a character and survives the way to Unicode and
// back.
constexpr HighHalf Cp1251High = {
    0x0402, 0x0403, 0x201A, 0x0453, 0x201E, 0x2026, 0x2020, 0x2021, // 80
    0x20AC, 0x2030, 0x0409, 0x2039, 0x040A, 0x040C, 0x040B, 0x040F, // 88
    0x0452, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014, // 90
    0x0098, 0x2122, 0x0459, 0x203A, 0x045A, 0x045C, 0x045B, 0x045F, // 98 (0x98 undefined)
    0x00A0, 0x040E, 0x045E, 0x0408, 0x00A4, 0x0490, 0x00A6, 0x00A7, // A0
    0x0401, 0x00A9, 0x0404, 0x00AB, 0x00AC, 0x00AD, 0x00AE, 0x0407, // A8
    0x00B0, 0x00B1, 0x0406, 0x0456, 0x0491, 0x00B5, 0x00B6, 0x00B7, // B0
    0x0451, 0x2116, 0x0454, 0x00BB, 0x0458, 0x0405, 0x0455, 0x0457, // B8
    0x0410, 0x0411, 0x0412, 0x0413, 0x0414, 0x0415, 0x0416, 0x0417, // C0
    0x0418, 0x0419, 0x041A, 0x041B, 0x041C, 0x041D, 0x041E, 0x041F, // C8
    0x0420, 0x0421, 0x0422, 0x0423, 0x0424, 0x0425, 0x0426, 0x0427, // D0
    0x0428, 0x0429, 0x042A, 0x042B, 0x042C, 0x042D, 0x042E, 0x042F, // D8
    0x0430, 0x0431, 0x0432, 0x0433, 0x0434, 0x0435, 0x0436, 0x0437, // E0
    0x0438, 0x0439, 0x043A, 0x043B, 0x043C, 0x043D, 0x043E, 0x043F, // E8
    0x0440, 0x0441, 0x0442, 0x0443, 0x0444, 0x0445, 0x0446, 0x0447, // F0
    0x0448, 0x0449, 0x044A, 0x044B, 0x044C, 0x044D, 0x044E, 0x044F, // F8
};

constexpr HighHalf Cp1252High = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, // 80 (0x81 undefined)
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F, // 88 (0x8D, 0x8F undefined)
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014, // 90 (0x90 undefined)
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178, // 98 (0x9D undefined)
    0x00A0, 0x00A1, 0x00A2, 0x00A3, 0x00A4, 0x00A5, 0x00A6, 0x00A7, // A0
    0x00A8, 0x00A9, 0x00AA, 0x00AB, 0x00AC, 0x00AD, 0x00AE, 0x00AF, // A8
    0x00B0, 0x00B1, 0x00B2, 0x00B3, 0x00B4, 0x00B5, 0x00B6, 0x00B7, // B0
    0x00B8, 0x00B9, 0x00BA, 0x00BB, 0x00BC, 0x00BD, 0x00BE, 0x00BF, // B8
    0x00C0, 0x00C1, 0x00C2, 0x00C3, 0x00C4, 0x00C5, 0x00C6, 0x00C7, // C0
    0x00C8, 0x00C9, 0x00CA, 0x00CB, 0x00CC, 0x00CD, 0x00CE, 0x00CF, // C8
    0x00D0, 0x00D1, 0x00D2, 0x00D3, 0x00D4, 0x00D5, 0x00D6, 0x00D7, // D0
    0x00D8, 0x00D9, 0x00DA, 0x00DB, 0x00DC, 0x00DD, 0x00DE, 0x00DF, // D8
    0x00E0, 0x00E1, 0x00E2, 0x00E3, 0x00E4, 0x00E5, 0x00E6, 0x00E7, // E0
    0x00E8, 0x00E9, 0x00EA, 0x00EB, 0x00EC, 0x00ED, 0x00EE, 0x00EF, // E8
    0x00F0, 0x00F1, 0x00F2, 0x00F3, 0x00F4, 0x00F5, 0x00F6, 0x00F7, // F0
    0x00F8, 0x00F9, 0x00FA, 0x00FB, 0x00FC, 0x00FD, 0x00FE, 0x00FF, // F8
};

// The UTF-8 form of each high byte's character (all lie below U+10000, so at
// most three bytes), worked out once at compile time.
struct Utf8Form {
    // The first Size bytes count; the rest stay zero and must not be copied.
    std::array<char, 3> Bytes{};
    std::uint8_t Size = 0;
};
using Utf8Forms = std::array<Utf8Form, 128>;

// Picks the length by the size of the character and spreads its bits, six to each following byte.
// U+20AC takes three bytes: 0xE0 | 2, 0x80 | 0x02 and 0x80 | 0x2C, which is E2 82 AC. Surrogates
// are not checked for, so a table must not hold them.
constexpr Utf8Form EncodeBmp(char32_t c)
{
    Utf8Form f;
    if (c < 0x80) {
        f.Bytes[0] = static_cast<char>(c);
        f.Size = 1;
    } else if (c < 0x800) {
        f.Bytes[0] = static_cast<char>(0xC0 | (c >> 6));
        f.Bytes[1] = static_cast<char>(0x80 | (c & 0x3F));
        f.Size = 2;
    } else {
        f.Bytes[0] = static_cast<char>(0xE0 | (c >> 12));
        f.Bytes[1] = static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        f.Bytes[2] = static_cast<char>(0x80 | (c & 0x3F));
        f.Size = 3;
    }
    return f;
}

constexpr Utf8Forms MakeUtf8Forms(const HighHalf& Table)
{
    Utf8Forms forms{};
    for (std::size_t i = 0; i < Table.size(); ++i)
        forms[i] = EncodeBmp(Table[i]);
    return forms;
}

constexpr Utf8Forms Cp1251Utf8 = MakeUtf8Forms(Cp1251High);
constexpr Utf8Forms Cp1252Utf8 = MakeUtf8Forms(Cp1252High);

// The reverse direction: the high half's characters sorted, each with its
// byte, for a binary search.
struct ByteOf {
    char16_t Char = 0;
    unsigned char Byte = 0;
};
using ReverseTable = std::array<ByteOf, 128>;

// Built by insertion: the entries before i are already in order, larger ones move up one place,
// and the new one goes into the gap. The byte has to be stored with its character, because sorting
// loses the position it was derived from.
constexpr ReverseTable MakeReverse(const HighHalf& Table)
{
    ReverseTable r{};
    for (std::size_t i = 0; i < Table.size(); ++i) {
        // Insertion sort: 128 entries, compile time only.
        const ByteOf e{Table[i], static_cast<unsigned char>(0x80 + i)};
        std::size_t j = i;
        for (; j > 0 && r[j - 1].Char > e.Char; --j)
            r[j] = r[j - 1];
        r[j] = e;
    }
    return r;
}

constexpr ReverseTable Cp1251Reverse = MakeReverse(Cp1251High);
constexpr ReverseTable Cp1252Reverse = MakeReverse(Cp1252High);

// Comparing neighbours is enough because the table is sorted. With a duplicate, one of the two
// bytes could never be found again from its character.
constexpr bool HasNoDuplicates(const ReverseTable& r)
{
    for (std::size_t i = 1; i < r.size(); ++i)
        if (r[i - 1].Char == r[i].Char)
            return false;
    return true;
}
static_assert(HasNoDuplicates(Cp1251Reverse) && HasNoDuplicates(Cp1252Reverse),
              "a code page maps two bytes to one character");

// Gives '?' for a character the page does not hold. A real question mark gives the same result, so
// a caller that must tell them apart has to look at the character too.
char FromUnicode(const ReverseTable& r, char32_t c)
{
    if (c < 0x80)
        return static_cast<char>(c);
    // Finds the first entry not below c. For a character above the whole table, lo ends at 128,
    // hence the range check before the entry is read. The comparison is made in 32 bits, so a
    // character above U+FFFF is not mistaken for one that shares its low half.
    std::size_t lo = 0, hi = r.size();
    while (lo < hi) {
        const std::size_t mid = (lo + hi) / 2;
        if (r[mid].Char < c)
            lo = mid + 1;
        else
            hi = mid;
    }
    return lo < r.size() && r[lo].Char == c ? static_cast<char>(r[lo].Byte) : '?';
}

bool IsContinuation(unsigned char b)
{
    return (b & 0xC0) == 0x80;
}

// Decodes one well-formed UTF-8 sequence at S[i] (shortest form only, no
// surrogates, nothing above U+10FFFF). Size 0 means the byte at S[i] does not
// start one.
struct Decoded {
    char32_t Char = 0;
    std::size_t Size = 0;
};

// The position i must lie inside S. The lead byte decides the length, and the bytes left are
// counted before any following byte is read, so a sequence cut off by the end gives Size 0.
Decoded DecodeUtf8(std::string_view S, std::size_t i)
{
    const auto at = [&](std::size_t k) { return static_cast<unsigned char>(S[i + k]); };
    const unsigned char b0 = at(0);
    const std::size_t left = S.size() - i;
    if (b0 < 0x80)
        return {b0, 1};
    // C0 and C1 are left out because they could only start overlong forms of ASCII; they reach the
    // last return, as do stray continuation bytes and F5 to FF.
    if (b0 >= 0xC2 && b0 <= 0xDF) {
        if (left >= 2 && IsContinuation(at(1)))
            return {static_cast<char32_t>((b0 & 0x1F) << 6 | (at(1) & 0x3F)), 2};
        return {};
    }
    if (b0 >= 0xE0 && b0 <= 0xEF) {
        if (left < 3)
            return {};
        const unsigned char b1 = at(1);
        const unsigned char lo = b0 == 0xE0 ? 0xA0 : 0x80; // no overlong forms
        const unsigned char hi = b0 == 0xED ? 0x9F : 0xBF; // no surrogates
        if (b1 < lo || b1 > hi || !IsContinuation(at(2)))
            return {};
        // E2 82 AC gives 0x2000 | 0x80 | 0x2C, which is U+20AC.
        return {static_cast<char32_t>((b0 & 0x0F) << 12 | (b1 & 0x3F) << 6 | (at(2) & 0x3F)), 3};
    }
    if (b0 >= 0xF0 && b0 <= 0xF4) {
        if (left < 4)
            return {};
        const unsigned char b1 = at(1);
        const unsigned char lo = b0 == 0xF0 ? 0x90 : 0x80; // no overlong forms
        const unsigned char hi = b0 == 0xF4 ? 0x8F : 0xBF; // nothing above U+10FFFF
        if (b1 < lo || b1 > hi || !IsContinuation(at(2)) || !IsContinuation(at(3)))
            return {};
        return {static_cast<char32_t>((b0 & 0x07) << 18 | (b1 & 0x3F) << 12 | (at(2) & 0x3F) << 6 | (at(3) & 0x3F)), 4};
    }
    return {};
}

std::string ToUtf8(std::string_view Bytes, const Utf8Forms& Forms)
{
    std::size_t size = 0;
    for (const char c : Bytes) {
        const auto b = static_cast<unsigned char>(c);
        size += b < 0x80 ? 1 : Forms[b - 0x80].Size;
    }
    // Each high byte takes at least two bytes of UTF-8, since no table entry lies below 0x80;
    // equal sizes therefore mean there was none.
    if (size == Bytes.size())
        return std::string(Bytes); // ASCII only
    // The writes through p are not bounds-checked: they rely on the loop above having counted the
    // same sizes.
    std::string out(size, '\0');
    char* p = out.data();
    for (const char c : Bytes) {
        const auto b = static_cast<unsigned char>(c);
        if (b < 0x80) {
            *p++ = c;
        } else {
            const Utf8Form& f = Forms[b - 0x80];
            for (std::uint8_t k = 0; k < f.Size; ++k)
                *p++ = f.Bytes[k];
        }
    }
    return out;
}

std::string FromUtf8(std::string_view Utf8, const ReverseTable& Reverse)
{
    // Every character takes at least one byte of UTF-8 and gives one byte.
    std::string out(Utf8.size(), '\0');
    char* p = out.data();
    for (std::size_t i = 0; i < Utf8.size();) {
        const Decoded d = DecodeUtf8(Utf8, i);
        if (d.Size == 0) {
            *p++ = '?';
            ++i;
        } else {
            *p++ = FromUnicode(Reverse, d.Char);
            i += d.Size;
        }
    }
    // Cuts off what multi-byte characters left unused: C3 A9 reserves two bytes and fills one.
    out.resize(static_cast<std::size_t>(p - out.data()));
    return out;
}

} // namespace

char32_t Cp1251ToUnicode(unsigned char Byte)
{
    return Byte < 0x80 ? Byte : Cp1251High[Byte - 0x80];
}

char32_t Cp1252ToUnicode(unsigned char Byte)
{
    return Byte < 0x80 ? Byte : Cp1252High[Byte - 0x80];
}

// Every '?' that does not come from U+003F itself means that the page lacks the character.
std::optional<unsigned char> UnicodeToCp1251(char32_t Char)
{
    const char Byte = FromUnicode(Cp1251Reverse, Char);
    if (Byte == '?' && Char != U'?')
        return std::nullopt;
    return static_cast<unsigned char>(Byte);
}

std::optional<unsigned char> UnicodeToCp1252(char32_t Char)
{
    const char Byte = FromUnicode(Cp1252Reverse, Char);
    if (Byte == '?' && Char != U'?')
        return std::nullopt;
    return static_cast<unsigned char>(Byte);
}

std::string Cp1251ToUtf8(std::string_view Bytes)
{
    return ToUtf8(Bytes, Cp1251Utf8);
}

std::string Cp1252ToUtf8(std::string_view Bytes)
{
    return ToUtf8(Bytes, Cp1252Utf8);
}

// Lossy: characters outside the page and malformed bytes both come out as '?', with no sign to the
// caller.
std::string Utf8ToCp1251(std::string_view Utf8)
{
    return FromUtf8(Utf8, Cp1251Reverse);
}

std::string Utf8ToCp1252(std::string_view Utf8)
{
    return FromUtf8(Utf8, Cp1252Reverse);
}

// Keeps well-formed UTF-8 sequences and reads each other byte as code page 1252, so the result is
// always valid UTF-8, even for text that mixes both. "caf" followed by a lone E9 has a measured
// size of 5 and ends in C3 A9.
std::string SystemTextToUtf8(std::string_view Bytes)
{
    // First pass: the exact size, and whether anything needs replacing at all
    // (the usual case for file names is valid UTF-8, returned as it is).
    std::size_t size = 0;
    bool valid = true;
    for (std::size_t i = 0; i < Bytes.size();) {
        const auto b = static_cast<unsigned char>(Bytes[i]);
        if (b < 0x80) {
            ++size;
            ++i;
            continue;
        }
        const Decoded d = DecodeUtf8(Bytes, i);
        if (d.Size == 0) {
            valid = false;
            size += Cp1252Utf8[b - 0x80].Size;
            ++i;
        } else {
            size += d.Size;
            i += d.Size;
        }
    }
    if (valid)
        return std::string(Bytes);

    // This pass must split the bytes exactly as the first did, or the output would no longer match
    // the size measured there.
    std::string out(size, '\0');
    char* p = out.data();
    for (std::size_t i = 0; i < Bytes.size();) {
        const auto b = static_cast<unsigned char>(Bytes[i]);
        // ASCII is given Size 1 here, so a Size of 0 below implies a byte of 0x80 or more and the
        // table index cannot wrap.
        const Decoded d = b < 0x80 ? Decoded{b, 1} : DecodeUtf8(Bytes, i);
        if (d.Size == 0) {
            const Utf8Form& f = Cp1252Utf8[b - 0x80];
            for (std::uint8_t k = 0; k < f.Size; ++k)
                *p++ = f.Bytes[k];
            ++i;
        } else {
            for (std::size_t k = 0; k < d.Size; ++k)
                *p++ = Bytes[i + k];
            i += d.Size;
        }
    }
    return out;
}
