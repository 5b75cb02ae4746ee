#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

// The 128 bytes of an ID3v1 / ID3v1.1 trailer and the fields they hold, by
// named offsets, both ways; no file is read or written here.
//
//   offset  size  content
//        0     3  "TAG"
//        3    30  title
//       33    30  artist
//       63    30  album
//       93     4  year, decimal digits
//       97    30  comment (28 bytes when a track number follows)
//      125     1  zero when a track number follows (ID3v1.1)
//      126     1  track number
//      127     1  genre byte
//
// Texts are single bytes as the file holds them, never re-encoded.

inline constexpr std::string_view TrailerHeader = "TAG";
inline constexpr std::size_t TrailerSize = 128;
inline constexpr std::size_t TrailerTextSize = 30;
inline constexpr std::size_t TrailerShortCommentSize = 28; // while a track number follows

// Genre bytes 1 to GenreCount name a genre (their names: tag/Genres.h); 0
// and the bytes above name none.
inline constexpr std::size_t GenreCount = 147;

using TTrailerBytes = std::array<char, TrailerSize>;

// The fields of a trailer; the texts view bytes held elsewhere.
struct TTrailerFields {
    std::string_view Title, Artist, Album;
    std::uint16_t Year = 0;
    std::string_view Comment;
    std::uint8_t Track = 0, Genre = 255;
};

// True when the trailer begins with "TAG" (byte for byte, case-sensitive).
bool HasTagHeader(const TTrailerBytes& Bytes);

// The fields of a trailer, as views into Bytes: each text its raw 30 bytes
// (the comment 28 when byte 125 is zero, which makes byte 126 the track
// number); the year is the number in its four bytes (0 when there is none,
// ending early at a zero byte) modulo 65536, so that "-1" gives 65535; the
// genre byte as it is.
TTrailerFields ParseTrailer(const TTrailerBytes& Bytes);

// The trailer of these fields: "TAG", then each text left-aligned in its
// field, cut to the field's 30 bytes, the rest zero bytes; the year's digits
// without leading zeros (a year above 9999, which only a negative year field
// gives, as the signed number it came from); with a track number other than
// 0, byte 125 zero and byte 126 the track number; the genre byte last.
TTrailerBytes RenderTrailer(const TTrailerFields& Fields);
