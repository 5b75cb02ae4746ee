/*
 * Turns the program's argument bytes into one TCommandLine, which tells the caller whether to end
 * at once, run a journal command or open files. ParseCommandLine carries the bytes through Qt's
 * parser as Latin-1 text and turns file names and messages back into bytes on the way out. It
 * prints nothing and never exits: texts and status are left in the result. QtArguments separately
 * cuts the list that Qt's own application object reads.
 */
#include "app/CommandLine.h"

#include "core/TagCharSets.h"

#include <QCommandLineOption>
#include <QCommandLineParser>
#include <QStringList>

#include <string_view>

namespace {

// The names listed under --charset are resolved by TagCharSetByName, so a set added or renamed
// there needs its line here too.
constexpr const char* Usage = "Usage: larkspur [OPTION]... [FILE]...\n"
                              "Edit the ID3v1 tags of MP3 files, one by one or many at once.\n"
                              "\n"
                              "Files ending in .m3u, .m3u8 or .pls (in any case) are read as playlists,\n"
                              "a folder gives the MP3 files in it and its subfolders, and every other\n"
                              "file is listed as a dropped file is. Every argument after -- is a file.\n"
                              "\n"
                              "      --charset NAME  show, type and write tag text in the character set NAME\n"
                              "                      for this run: cyrillic (windows-1251, the default),\n"
                              "                      western (windows-1252, latin-1), central-european\n"
                              "                      (windows-1250), greek (windows-1253), turkish\n"
                              "                      (windows-1254), baltic (windows-1257), chinese (gb18030),\n"
                              "                      japanese (shift-jis), traditional-chinese (big5),\n"
                              "                      korean (euc-kr), unicode (utf-8)\n"
                              "      --undo          take back the last update, without a window, and exit\n"
                              "      --history       list the updates that can be taken back, and exit\n"
                              "  -h, --help          display this help and exit\n"
                              "      --version       output version information and exit\n";

// LARKSPUR_VERSION has to be a string literal macro, since the compiler joins it to its
// neighbours.
constexpr const char* Version = "larkspur " LARKSPUR_VERSION "\n";

// Each byte as the character of the same number, so that names that are not
// UTF-8 come back unchanged; the options are ASCII either way.
QString FromBytes(const std::string& Bytes)
{
    return QString::fromLatin1(Bytes.data(), static_cast<qsizetype>(Bytes.size()));
}

std::string ToBytes(const QString& Text)
{
    // Exact for text made by FromBytes: byte 0xE9 became U+00E9 and is 0xE9 again here. Characters
    // above U+00FF have no Latin-1 byte.
    return Text.toLatin1().toStdString();
}

} // namespace

// The checks run in a fixed order and the first that applies settles the result: parse errors,
// help, version, character set, journal command, files. So --help with an unknown character set
// still shows the help with status 0, but --help with an unknown option is an error.
TCommandLine ParseCommandLine(const std::vector<std::string>& Arguments)
{
    QStringList List;
    for (const std::string& Argument : Arguments)
        List.append(FromBytes(Argument));
    // Qt's parser takes the first element as the program's name and expects it to be there.
    if (List.isEmpty())
        List.append(QStringLiteral("larkspur"));

    QCommandLineParser Parser;
    // Makes -help mean --help; by default Qt would read it as the short options h, e, l and p.
    Parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
    const QCommandLineOption Help(QStringList{QStringLiteral("h"), QStringLiteral("help")});
    const QCommandLineOption VersionOption(QStringLiteral("version"));
    Parser.addOption(Help);
    Parser.addOption(VersionOption);
    // The value name is what makes this option take a value, as --charset greek or
    // --charset=greek.
    const QCommandLineOption CharSetOption(QStringLiteral("charset"), QString(), QStringLiteral("NAME"));
    Parser.addOption(CharSetOption);
    const QCommandLineOption UndoOption(QStringLiteral("undo"));
    const QCommandLineOption HistoryOption(QStringLiteral("history"));
    Parser.addOption(UndoOption);
    Parser.addOption(HistoryOption);

    TCommandLine Line;
    // Unlike process(), parse() only reports failure, so the message and status stay in our hands.
    if (!Parser.parse(List)) {
        Line.Error = "larkspur: " + ToBytes(Parser.errorText()) + "\nTry 'larkspur --help' for more information.\n";
        Line.ExitStatus = 1;
        return Line;
    }
    if (Parser.isSet(Help)) {
        Line.Output = Usage;
        Line.ExitStatus = 0;
        return Line;
    }
    if (Parser.isSet(VersionOption)) {
        Line.Output = Version;
        Line.ExitStatus = 0;
        return Line;
    }
    if (Parser.isSet(CharSetOption)) {
        // When the option is repeated, Qt gives the last value.
        const std::string Name = ToBytes(Parser.value(CharSetOption));
        Line.CharSet = TagCharSetByName(Name);
        if (!Line.CharSet) {
            Line.Error = "larkspur: unknown character set '" + Name +
                "'\nTry 'larkspur --help' for more information.\n";
            Line.ExitStatus = 1;
            return Line;
        }
    }
    if (Parser.isSet(UndoOption) || Parser.isSet(HistoryOption)) {
        if (Parser.isSet(UndoOption) && Parser.isSet(HistoryOption)) {
            Line.Error = "larkspur: --undo and --history cannot be given together\n";
            Line.ExitStatus = 1;
        } else if (!Parser.positionalArguments().isEmpty()) {
            Line.Error = "larkspur: --undo and --history take no files\n";
            Line.ExitStatus = 1;
        } else {
            // ExitStatus stays unset, as the command is still to be run; a character set given
            // with it is kept.
            Line.Journal = Parser.isSet(UndoOption) ? TJournalCommand::Undo : TJournalCommand::History;
        }
        return Line;
    }
    for (const QString& File : Parser.positionalArguments())
        Line.Files.push_back(ToBytes(File));
    return Line;
}

std::vector<char*> QtArguments(int argc, char** argv)
{
    std::vector<char*> Arguments;
    for (int i = 0; i < argc && argv[i]; ++i) {
        // The program's own name is never taken for the separator. For larkspur a.mp3 -- -platform
        // the result is larkspur, a.mp3 and the null pointer.
        if (i > 0 && std::string_view(argv[i]) == "--")
            break;
        Arguments.push_back(argv[i]);
    }
    // The argument count is therefore one less than the vector's size.
    Arguments.push_back(nullptr);
    return Arguments;
}
