#pragma once

#include <optional>
#include <string>
#include <string_view>

// Single-byte code pages and UTF-8.
//
// Tag bytes are shown through the Windows-1251 (Cyrillic) table and typed
// text goes back through it; file names and file-list captions are UTF-8 with
// stray bytes shown through the Windows-1252 (Western) table.
//
// Bytes 0 to 127 are ASCII in both tables. A byte a table leaves undefined
// (0x98 in 1251; 0x81, 0x8D, 0x8F, 0x90, 0x9D in 1252) stands for the C1
// control of the same number (U+0098, ...) and is encoded back to itself, so
// that every byte survives a round trip.

// The character of one byte.
char32_t Cp1251ToUnicode(unsigned char Byte);
char32_t Cp1252ToUnicode(unsigned char Byte);

// The byte of one character, or nothing when the table lacks it.
std::optional<unsigned char> UnicodeToCp1251(char32_t Char);
std::optional<unsigned char> UnicodeToCp1252(char32_t Char);

// Every byte becomes its character, written as UTF-8.
std::string Cp1251ToUtf8(std::string_view Bytes);
std::string Cp1252ToUtf8(std::string_view Bytes);

// Every character becomes its byte. A character the table lacks becomes "?";
// so does every byte that is not part of a valid UTF-8 sequence.
std::string Utf8ToCp1251(std::string_view Utf8);
std::string Utf8ToCp1252(std::string_view Utf8);

// Text from the system (file names, tag bytes in captions) made displayable:
// valid UTF-8 sequences are kept as they are, and every byte that is not part
// of one becomes its Windows-1252 character.
std::string SystemTextToUtf8(std::string_view Bytes);
