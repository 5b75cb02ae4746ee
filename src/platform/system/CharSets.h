#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// The character sets text of a few bytes per character can be kept in, and
// the conversions between their bytes and Unicode characters.
//
// Western and Cyrillic go through our own tables (CodePages.h): every byte is
// a character there, the few bytes the code page leaves undefined standing for
// the C1 control of the same number. Every other set goes through glibc's
// iconv: it is part of the C library every Linux program already loads, needs
// no package and no Qt, and its converters (Windows code pages, GB18030,
// CP932, CP950, CP949) are the ones the system's own tools use.
enum class TCharSet {
    Western,            // Windows-1252, which covers Latin-1
    Cyrillic,           // Windows-1251
    CentralEuropean,    // Windows-1250
    Greek,              // Windows-1253
    Turkish,            // Windows-1254
    Baltic,             // Windows-1257
    Chinese,            // GB18030
    Japanese,           // Shift-JIS as Windows writes it (CP932)
    TraditionalChinese, // Big5 as Windows writes it (CP950)
    Korean,             // EUC-KR and its Windows extension (CP949)
    Unicode,            // UTF-8
};

inline constexpr int CharSetCount = 11;

// The name iconv knows the set by.
std::string_view IconvName(TCharSet CharSet);

// Shown in place of bytes that are not a character of the set.
inline constexpr char32_t ReplacementChar = U'\uFFFD';

// One piece of text in a set: a character and the bytes it takes, or (Valid
// false) one byte that is not part of a character, or the incomplete
// character at the end of the text (all its bytes).
struct TCharUnit {
    char32_t Char = ReplacementChar;
    std::size_t Size = 1;
    bool Valid = false;
};

// The pieces of Bytes in order; their sizes add up to Bytes.size().
std::vector<TCharUnit> CharUnits(TCharSet CharSet, std::string_view Bytes);

// Every character of Bytes; each piece that is not one becomes
// ReplacementChar.
std::u32string DecodeText(TCharSet CharSet, std::string_view Bytes);

// The bytes of one character, or nothing when the set cannot hold it.
// ReplacementChar is never encoded: it stands only for bytes that could not
// be read. Nor is a surrogate.
std::optional<std::string> EncodeChar(TCharSet CharSet, char32_t Char);

// The bytes of every character the set holds; the others are left out.
std::string EncodeKnownText(TCharSet CharSet, std::u32string_view Text);

// How many of Bytes' first bytes fit into Max bytes without cutting a
// character in two: Bytes.size() when it fits whole.
std::size_t CharBoundaryBefore(TCharSet CharSet, std::string_view Bytes, std::size_t Max);

// Bytes cut to at most Max bytes at a character boundary.
std::string_view CutAtCharBoundary(TCharSet CharSet, std::string_view Bytes, std::size_t Max);
