#pragma once

#include "platform/system/CharSets.h"

#include <QChar>
#include <QString>

#include <optional>
#include <string>
#include <string_view>

// The character set a control shows tag text in, as a font's character set in
// the window framework: which characters bytes stand for, and which bytes a
// typed character becomes. Bytes 0 to 127 are ASCII in every set but
// Japanese (where they are too, as Windows writes it).
//
// In Western and Cyrillic every byte is a character and survives the way to a
// character and back. In the other sets a byte that is not part of a
// character shows as a replacement mark; the controls keep the bytes, not the
// text, so showing never changes them.

// Every byte becomes its character; pieces that are no character become
// replacement marks.
QString TextOfBytes(TCharSet CharSet, std::string_view Bytes);
// Every character becomes its bytes; one the character set lacks becomes "?".
std::string BytesOfText(TCharSet CharSet, const QString& Text);
// Every character the character set holds becomes its bytes; the others
// (replacement marks among them) are left out.
std::string KnownBytesOfText(TCharSet CharSet, const QString& Text);

// The bytes of one character, or nothing when the character set lacks it.
std::optional<std::string> BytesOfChar(TCharSet CharSet, char32_t Char);

// The byte of one character of a single-byte set ("?" when the character set
// lacks it, or when the character takes several bytes) and back.
char ByteOfChar(TCharSet CharSet, char32_t Char);
QChar CharOfByte(TCharSet CharSet, char Byte);
