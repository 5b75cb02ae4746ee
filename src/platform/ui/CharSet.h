#pragma once

#include <QChar>
#include <QString>

#include <string>
#include <string_view>

// The character set a control shows single-byte text in, as a font's
// character set in the window framework: which character each byte stands
// for, and which byte a typed character becomes. Bytes 0 to 127 are ASCII
// in both; every byte survives the way to a character and back.
enum class TCharSet {
    Western,  // the framework's default character set (Windows-1252)
    Cyrillic, // Windows-1251
};

// Every byte becomes its character.
QString TextOfBytes(TCharSet CharSet, std::string_view Bytes);
// Every character becomes its byte; one the character set lacks becomes "?".
std::string BytesOfText(TCharSet CharSet, const QString& Text);

// The byte of one character ("?" when the character set lacks it) and back.
char ByteOfChar(TCharSet CharSet, char32_t Char);
QChar CharOfByte(TCharSet CharSet, char Byte);
