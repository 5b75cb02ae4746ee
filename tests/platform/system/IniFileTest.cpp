/*
 * Pins down how TIniFile reads profile text: which lines are keys, which section counts, and how
 * values are trimmed, unquoted and cut. A reader is built from a string with FromText or from a
 * file name; KeyLines then selects a section, which is either walked line by line or asked for one
 * key through Value. Walk copies such a walk into a list, so that order, spelling and repeats can
 * be compared as well as values. Small texts cover the rules, and the later tests add large
 * inputs, unreadable files, copies and moves.
 */
#include "platform/system/IniFile.h"

#include "support/Fixture.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

using namespace std::string_literals;

namespace {

// Text and Expected are std::string rather than C strings so that a row can carry a zero byte,
// provided its literal has the s suffix.
struct ReadCase {
    const char* Name;
    std::string Text;
    const char* Section;
    const char* Key;
    std::string Expected; // read with the default "<default>"
};

TEST(IniFile, ReadsValuesLikeTheProfileFunctions)
{
    const std::string def = "<default>";
    // Where a row guards against a wrong reading, its text holds a value that reading would
    // return. With "[t" unclosed and without "=", the line is skipped and k still belongs to s.
    // The value ""x"" loses its outer pair only and gives "x" with its quotes. The indented
    // comment is asked for as ";k", which would be found if the blanks were trimmed and the
    // semicolon then taken as part of a key.
    const ReadCase cases[] = {
        // Names without regard to case.
        {"usual spelling", "[playlist]\nNumberOfEntries=2\n", "playlist", "NumberOfEntries", "2"},
        {"section and key in other cases", "[Playlist]\nnumberofentries=2\n", "playlist", "NumberOfEntries", "2"},
        {"asked in upper case", "[playlist]\nFile1=a.mp3\n", "PLAYLIST", "FILE1", "a.mp3"},
        // Missing parts.
        {"missing key", "[playlist]\nFile1=a.mp3\n", "playlist", "File2", def},
        {"missing section", "[other]\nFile1=a.mp3\n", "playlist", "File1", def},
        {"empty text", "", "playlist", "File1", def},
        {"present but empty value", "[playlist]\nFile1=\n", "playlist", "File1", ""},
        {"key before any section", "File1=a.mp3\n[playlist]\n", "playlist", "File1", def},
        // First occurrence wins.
        {"repeated key", "[playlist]\nFile1=first\nfile1=second\n", "playlist", "File1", "first"},
        {"repeated section: its keys are not seen", "[playlist]\nFile1=a\n[other]\n[PLAYLIST]\nFile1=b\nFile2=c\n",
         "playlist", "File2", def},
        {"repeated section: first value stays", "[playlist]\nFile1=a\n[PLAYLIST]\nFile1=b\n", "playlist", "File1", "a"},
        {"section after a repeated one is read again", "[a]\n[b]\n[a]\nk=1\n[c]\nk=2\n", "c", "k", "2"},
        // Blanks and quotes.
        {"blanks around the value", "[s]\nk=  a b \t\n", "s", "k", "a b"},
        {"blanks around key and =", "[s]\n  File1  =  a.mp3  \n", "s", "File1", "a.mp3"},
        {"double quotes inside blanks", "[s]\nk= \"a b\" \n", "s", "k", "a b"},
        {"single quotes", "[s]\nk='x'\n", "s", "k", "x"},
        {"blanks inside quotes stay", "[s]\nk=\" a \"\n", "s", "k", " a "},
        {"only one pair is removed", "[s]\nk=\"\"x\"\"\n", "s", "k", "\"x\""},
        {"quotes that do not match stay", "[s]\nk=\"x'\n", "s", "k", "\"x'"},
        {"opening quote alone stays", "[s]\nk=\"x\n", "s", "k", "\"x"},
        {"a lone quote stays", "[s]\nk=\"\n", "s", "k", "\""},
        {"two quotes give empty", "[s]\nk=\"\"\n", "s", "k", ""},
        {"quotes inside the text stay", "[s]\nk=a \"b\" c\n", "s", "k", "a \"b\" c"},
        {"value containing =", "[s]\nFile1=a=b.mp3\n", "s", "File1", "a=b.mp3"},
        {"value cut at a zero byte", "[s]\nk=a.mp3\0junk\nj=1\n"s, "s", "k", "a.mp3"},
        {"lines after a zero byte still read", "[s]\nk=a\0junk\nj=1\n"s, "s", "j", "1"},
        // Section headers.
        {"blanks around the section name", "  [ playlist ]  \nk=v\n", "playlist", "k", "v"},
        {"text after the ] is ignored", "[playlist] ; comment\nk=v\n", "playlist", "k", "v"},
        {"unclosed header is no section", "[s]\n[t\nk=v\n", "s", "k", "v"},
        {"unclosed header with = is a key", "[s]\n[t=1\n", "s", "[t", "1"},
        // Lines that hold no key.
        {"comment line", "[s]\n;k=hidden\nk=v\n", "s", "k", "v"},
        {"indented comment line", "[s]\n  ;k=hidden\n", "s", ";k", def},
        {"line without =", "[s]\nk\nk=v\n", "s", "k", "v"},
        {"blank lines", "\n\n[s]\n\n   \nk=v\n\n", "s", "k", "v"},
        // Line ends.
        {"CR LF", "[s]\r\nk=v\r\nj=w\r\n", "s", "k", "v"},
        {"CR only", "[s]\rk=v\rj=w", "s", "j", "w"},
        {"LF CR", "[s]\n\rk=v\n\r", "s", "k", "v"},
        {"no line end at the end", "[s]\nk=v", "s", "k", "v"},
        {"byte order mark skipped", "\xEF\xBB\xBF[playlist]\nk=v\n", "playlist", "k", "v"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        // The temporary reader lives until the whole comparison is done, so the chain may be
        // written in one expression.
        EXPECT_EQ(TIniFile::FromText(c.Text).KeyLines(c.Section).Value(c.Key, def), c.Expected);
    }
}

using KeyLineList = std::vector<std::pair<std::string, std::string>>;

// Collects the key lines of a section in text order, repeats included. The iterator hands out a
// reference to its current line, so key and value are copied into strings that outlast the step
// and the reader.
KeyLineList Walk(const TIniFile& Ini, std::string_view Section)
{
    KeyLineList lines;
    for (const auto& [key, value] : Ini.KeyLines(Section))
        lines.emplace_back(key, value);
    return lines;
}

// The walk gives every key line of the section's first occurrence as the
// profile rules read it, repeated keys included, and nothing of other
// sections.
TEST(IniFile, KeyLinesWalkTheFirstOccurrenceOfTheSection)
{
    // The byte order mark is a literal of its own because a hex escape takes in every hex digit
    // that follows: joined to "File0", the "F" would become part of the last escape. The s suffix
    // covers the whole joined text and keeps what follows the zero byte.
    const auto ini = TIniFile::FromText("\xEF\xBB\xBF"
                                        "File0=before\r\n"
                                        "[other]\r\nFile1=other\r\n"
                                        "[Playlist]\r\n"
                                        " File2 = \"b.mp3\" \r\n"
                                        "; File3=comment\r\n"
                                        "no equals sign\r\n"
                                        "=no key\r\n"
                                        "file2=again\r\n"
                                        "NumberOfEntries=2\0junk\r\n"
                                        "\r\n"
                                        "[t=1\r\n"
                                        "[other]\r\nFile4=other again\r\n"
                                        "[PLAYLIST]\r\nFile5=repeated section\r\n"s);
    // Keys come back as spelled in the text, so "File2" and "file2" are separate entries, while
    // the section name matches in either case. The comment, the line without "=" and the line with
    // nothing before "=" give no entry.
    EXPECT_EQ(Walk(ini, "playlist"),
              (KeyLineList{{"File2", "b.mp3"}, {"file2", "again"}, {"NumberOfEntries", "2"}, {"[t", "1"}}));
    EXPECT_EQ(Walk(ini, "OTHER"), (KeyLineList{{"File1", "other"}}));
    EXPECT_TRUE(Walk(ini, "missing").empty());
    EXPECT_TRUE(Walk(TIniFile::FromText(""), "playlist").empty());
    EXPECT_TRUE(Walk(TIniFile::FromText("[playlist]"), "playlist").empty());
    EXPECT_EQ(Walk(TIniFile::FromText("[playlist]\rk=v"), "playlist"), (KeyLineList{{"k", "v"}}));
    // Walking lists both spellings of the key, but a lookup ignores case and stops at the first,
    // so "again" is not returned.
    EXPECT_EQ(ini.KeyLines("playlist").Value("FILE2"), "b.mp3");
    EXPECT_EQ(ini.KeyLines("playlist").Value("File5", "none"), "none");
}

TEST(IniFile, DefaultIsEmptyUnlessGiven)
{
    const auto ini = TIniFile::FromText("[s]\nk=v\n");
    EXPECT_EQ(ini.KeyLines("s").Value("missing"), "");
    // A missing section is no error: its key lines are empty, and a lookup in them gives the
    // default.
    EXPECT_EQ(ini.KeyLines("missing").Value("k", "d"), "d");
}

TEST(IniFile, ValuesAreCutAfter2047Bytes)
{
    const std::string longText(3000, 'x');
    // Quotes go before the cut. A quoted value of 2047 bytes takes 2049 in the text; cutting first
    // would lose the closing quote and leave the opening one. In the last row, "y" and 3000 "x"
    // remain after unquoting, 3001 bytes, and the cut keeps "y" and 2046 "x".
    const struct {
        const char* Name;
        std::string Value;
        std::string Expected;
    } cases[] = {
        {"3000 bytes", longText, longText.substr(0, 2047)},
        {"exactly 2047 bytes", longText.substr(0, 2047), longText.substr(0, 2047)},
        {"2048 bytes", longText.substr(0, 2047) + "y", longText.substr(0, 2047)},
        {"quotes removed before cutting", "\"" + longText.substr(0, 2047) + "\"", longText.substr(0, 2047)},
        {"long quoted value", "\"y" + longText + "\"", "y" + longText.substr(0, 2046)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        EXPECT_EQ(TIniFile::FromText("[s]\nk=" + c.Value + "\n").KeyLines("s").Value("k"), c.Expected);
    }
}

// A key present with an empty value is told apart from a missing one, and
// only the first occurrence of a section counts. (The reader has no lookups
// by name beside the walk: the fuzzers' model of the profile rules looks
// names up, support/IniModel.h.)
TEST(IniFile, TellsWhichKeysArePresent)
{
    const auto ini = TIniFile::FromText("[Playlist]\nFile3=c\nNumberOfEntries=2147483647\nfile3=again\nFile1=\n"
                                        "[Other]\nx=1\n[playlist]\nFile2=b\n");
    EXPECT_EQ(Walk(ini, "PLAYLIST"),
              (KeyLineList{{"File3", "c"}, {"NumberOfEntries", "2147483647"}, {"file3", "again"}, {"File1", ""}}));
    // The key is there with nothing after "=", so the empty value wins over the default.
    EXPECT_EQ(ini.KeyLines("playlist").Value("FILE1", "none"), "");
    EXPECT_EQ(ini.KeyLines("playlist").Value("File2", "none"), "none");
    EXPECT_EQ(ini.KeyLines("missing").Value("File1", "none"), "none");
    EXPECT_EQ(Walk(ini, "other"), (KeyLineList{{"x", "1"}}));
    EXPECT_TRUE(Walk(ini, "missing").empty());
}

TEST(IniFile, WalksManyKeys)
{
    std::string text = "[playlist]\r\nNumberOfEntries=100000\r\n";
    for (int i = 1; i <= 100000; ++i)
        text += "File" + std::to_string(i) + "=song" + std::to_string(i) + ".mp3\r\n";
    const auto ini = TIniFile::FromText(text);

    const KeyLineList lines = Walk(ini, "playlist");
    // Fatal, because the loop below indexes up to 100000. NumberOfEntries takes index 0, which
    // puts File1 at index 1 and so on.
    ASSERT_EQ(lines.size(), 100001u);
    for (int i = 1; i <= 100000; ++i) {
        const auto& [key, value] = lines[static_cast<std::size_t>(i)];
        // A plain comparison with FAIL ends the test at the first wrong line instead of reporting
        // up to 100000 of them.
        if (key != "File" + std::to_string(i) || value != "song" + std::to_string(i) + ".mp3")
            FAIL() << "File" << i;
    }
    EXPECT_EQ(ini.KeyLines("playlist").Value("File100001", "none"), "none");
}

TEST(IniFile, ReadsAFileOnce)
{
    fixture::TempDir dir;
    const std::string path = dir / "list.pls";
    fixture::WriteFile(path, "[playlist]\r\nFile1=\"a b.mp3\"\r\nNumberOfEntries=1\r\n");
    // Built between the two writes, so the reader must hold the first content. Reading the file
    // again later would give "changed.mp3" and no NumberOfEntries.
    const TIniFile ini(path);
    fixture::WriteFile(path, "[playlist]\r\nFile1=changed.mp3\r\n");

    EXPECT_EQ(ini.FileName(), path);
    EXPECT_EQ(Walk(ini, "playlist"), (KeyLineList{{"File1", "a b.mp3"}, {"NumberOfEntries", "1"}}));
}

TEST(IniFile, FilesThatCannotBeReadHaveNoKeys)
{
    fixture::TempDir dir;
    // A missing file, a folder, a file in a missing folder and an empty name must all act like an
    // empty text. An exception from the constructor would fail the test as well.
    for (const std::string& path : {dir / "missing.pls", dir.Path(), dir / "no/such/folder.pls", std::string()}) {
        SCOPED_TRACE(path);
        const TIniFile ini(path);
        EXPECT_TRUE(Walk(ini, "playlist").empty());
        EXPECT_EQ(ini.KeyLines("playlist").Value("NumberOfEntries", "d"), "d");
    }
}

TEST(IniFile, KeysOfTheSameNameInManySectionsStayApart)
{
    std::string text;
    for (int i = 0; i < 1000; ++i)
        text += "[Section" + std::to_string(i) + "]\nFile1=value" + std::to_string(i) + "\n";
    text += "[SECTION7]\nFile1=again\nFile2=x\n"; // repeated: not seen
    const auto ini = TIniFile::FromText(text);

    // Names must match as a whole, since "Section1" is also the start of "Section10" and
    // "Section100". Asking in lower case checks at this size that case is ignored too.
    for (int i = 0; i < 1000; ++i) {
        const std::string section = "section" + std::to_string(i);
        if (Walk(ini, section) != KeyLineList{{"File1", "value" + std::to_string(i)}})
            FAIL() << section;
    }
    EXPECT_EQ(ini.KeyLines("Section7").Value("File2", "none"), "none");
    EXPECT_TRUE(Walk(ini, "Section1000").empty());
}

TEST(IniFile, CopiesAndMovesKeepTheirValues)
{
    // A text short enough to be kept inside the string object itself.
    std::optional<TIniFile> first(TIniFile::FromText("[s]\nk=v\n"));
    // Characters of a short string sit inside the object, so a move gives them a new address. A
    // reader that kept views into its own text would be left pointing into the source, which is
    // destroyed next; the copy below is tested the same way.
    TIniFile moved(std::move(*first));
    first.reset();
    std::optional<TIniFile> copied(moved);
    const TIniFile second = *copied;
    copied.reset();

    EXPECT_EQ(moved.KeyLines("s").Value("k"), "v");
    EXPECT_EQ(second.KeyLines("S").Value("K"), "v");
    EXPECT_EQ(Walk(second, "s"), (KeyLineList{{"k", "v"}}));
}

} // namespace
