#pragma once

#include <QChar>
#include <QString>

#include <string>
#include <string_view>

// Text of the controls that use the Cyrillic character set: Windows-1251
// bytes on the program's side, Qt strings on the screen's side.

// Every byte becomes its Windows-1251 character.
QString FromCp1251(std::string_view Bytes);
// Every character becomes its byte; one that Windows-1251 lacks becomes "?".
std::string ToCp1251(const QString& Text);

// The byte of one character ("?" when Windows-1251 lacks it) and back.
char Cp1251ByteOf(char32_t Char);
QChar Cp1251CharOf(char Byte);
