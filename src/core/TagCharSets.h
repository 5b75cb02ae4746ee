#pragma once

#include "platform/system/CharSets.h"

#include <array>
#include <optional>
#include <string_view>

// The character sets tag text can be shown, typed and written in, in the
// order the menu offers them, with the names the command line and the
// settings know them by.
struct TTagCharSet {
    TCharSet CharSet;
    std::string_view Caption;              // as the menu shows it
    std::array<std::string_view, 4> Names; // the first is the one kept in the settings; unused ones empty
};

inline constexpr std::array<TTagCharSet, CharSetCount> TagCharSets = {{
    {TCharSet::Cyrillic, "Cyrillic (Windows-1251)", {"cyrillic", "windows-1251", "cp1251", ""}},
    {TCharSet::Western, "Western (Windows-1252)", {"western", "windows-1252", "cp1252", "latin-1"}},
    {TCharSet::CentralEuropean, "Central European (Windows-1250)", {"central-european", "windows-1250", "cp1250", ""}},
    {TCharSet::Greek, "Greek (Windows-1253)", {"greek", "windows-1253", "cp1253", ""}},
    {TCharSet::Turkish, "Turkish (Windows-1254)", {"turkish", "windows-1254", "cp1254", ""}},
    {TCharSet::Baltic, "Baltic (Windows-1257)", {"baltic", "windows-1257", "cp1257", ""}},
    {TCharSet::Chinese, "Chinese (GB18030)", {"chinese", "gb18030", "gbk", ""}},
    {TCharSet::Japanese, "Japanese (Shift-JIS)", {"japanese", "shift-jis", "sjis", "cp932"}},
    {TCharSet::TraditionalChinese, "Traditional Chinese (Big5)", {"traditional-chinese", "big5", "cp950", ""}},
    {TCharSet::Korean, "Korean (EUC-KR)", {"korean", "euc-kr", "cp949", ""}},
    {TCharSet::Unicode, "Unicode (UTF-8)", {"unicode", "utf-8", "utf8", ""}},
}};

// The character set tag text is in until the user chooses another: every
// screen and every byte as the program has always had them.
inline constexpr TCharSet DefaultTagCharSet = TCharSet::Cyrillic;

// The set a name stands for (any of its names, in any case), or nothing.
std::optional<TCharSet> TagCharSetByName(std::string_view Name);
// The set's entry in TagCharSets.
const TTagCharSet& TagCharSetOf(TCharSet CharSet);
// Its place in TagCharSets (the menu's order).
int TagCharSetIndex(TCharSet CharSet);

// Whether the file list shows an entry's caption in the tag character set:
// a caption made from the tag ("Artist - Title") is, once the user has
// chosen a set other than the default; a caption made from the file name
// keeps the file list's own rule (UTF-8, stray bytes as Windows-1252), and
// with the default set every caption does, as it always has.
bool CaptionInTagCharSet(TCharSet TagCharSet, std::string_view Caption, std::string_view Path);
