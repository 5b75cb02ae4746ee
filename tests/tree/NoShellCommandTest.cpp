// Programs are started with an argument vector, never through a command
// string that a shell would split: no system(), popen(), "sh -c", shell paths,
// wordexp(), QProcess command lines, nor eval or "bash -c" in the scripts.
// The scan reads the program's sources (src/) and the scripts (scripts/);
// comments are blanked first, so that prose about a call is no hit.

#include "Pattern.h"
#include "TreeScan.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <initializer_list>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace {

// Not part of a longer name before it.
#define WORD_START "(^|[^[:alnum:]_])"

// The first call, whichever language it asks for, builds both static tables, so each expression is
// compiled once and reused for every line scanned. An expression that does not compile therefore
// throws from that first call. The returned reference stays valid because the tables are static.
const std::vector<std::unique_ptr<TPattern>>& PatternsFor(TLanguage Language)
{
    // TPattern cannot be copied, so the vector holds each one through a pointer. The names must be
    // string literals or live as long, because a pattern keeps only the pointer it is given.
    auto make = [](std::initializer_list<std::pair<const char*, const char*>> Table) {
        std::vector<std::unique_ptr<TPattern>> patterns;
        for (const auto& [name, expression] : Table)
            patterns.push_back(std::make_unique<TPattern>(name, expression));
        return patterns;
    };
    // The second QProcess entry needs one string literal with white space in it, followed directly
    // by the closing parenthesis. So start("ls -l") hits, while start("xdg-open", {path}) does
    // not: its literal has no space and a comma follows it.
    static const auto cpp = make({
        {"system()", WORD_START "system[[:space:]]*\\("},
        {"popen()", WORD_START "popen[[:space:]]*\\("},
        {"wordexp()", WORD_START "wordexp[[:space:]]*\\("},
        // A shell's path or name as a string literal.
        {"a shell as a program", "\"(/usr)?(/bin/)?(ba|da|z|k)?sh\""},
        {"sh -c", WORD_START "sh[[:space:]]+-c([^[:alnum:]_]|$)"},
        {"QProcess command line", WORD_START "(startCommand|splitCommand)[[:space:]]*\\("},
        {"QProcess command line",
         WORD_START
         "(start|startDetached|execute)[[:space:]]*\\([[:space:]]*\"[^\"]*[[:space:]][^\"]*\"[[:space:]]*\\)"},
    });
    // The leading class of the eval entry admits a separator, an opening parenthesis or white
    // space, and white space or the line's end must follow, so "evaluate" is no hit. In "ssh -c"
    // the letter before "sh" rules out the shell entry.
    static const auto script = make({
        {"sh -c", WORD_START "(ba|da|z|k)?sh[[:space:]]+-c([^[:alnum:]_]|$)"},
        {"eval", "(^|[;&|([:space:]])eval([[:space:]]|$)"},
        {"system()", WORD_START "(system|popen)[[:space:]]*\\("},
    });
    return Language == TLanguage::Cpp ? cpp : script;
}

#undef WORD_START

// Every hit of a file's text as "line: pattern: text".
std::vector<std::string> ScanText(std::string_view Text, TLanguage Language)
{
    // A line gives one hit for each pattern it matches, not just the first: popen("sh -c ls", "r")
    // is reported under both popen() and sh -c.
    return LineHits(Text, Language, [Language](const std::string& Line) {
        std::vector<std::string> hits;
        for (const auto& p : PatternsFor(Language))
            if (p->FoundIn(Line))
                hits.push_back(p->Name());
        return hits;
    });
}

TEST(NoShellCommand, CppMatcherFindsCommandStringsAndNothingElse)
{
    // Hit says only whether some pattern must match, not which one.
    struct Case {
        const char* Line;
        bool Hit;
    };
    // The false cases guard the edges of the patterns. In the FileSystem line matching is
    // case-sensitive, the underscore stops my_system, and in filesystem a letter stands before
    // "system".
    const std::vector<Case> cases = {
        {R"~(std::system("ls");)~", true},
        {R"~(if (::system(cmd.c_str()) != 0))~", true},
        {R"~(FILE* p = popen(cmd.c_str(), "r");)~", true},
        {R"~(execl("/bin/sh", "sh", "-c", line, nullptr);)~", true},
        {R"~(execlp("bash", "bash", "-c", line, (char*)0);)~", true},
        {R"~(const char* argv[] = {"/usr/bin/zsh", "-c", s};)~", true},
        {R"~(std::string c = "exec sh -c '" + x + "'";)~", true},
        {R"~(wordexp(text, &words, 0);)~", true},
        {R"~(process.startCommand("xdg-open " + path);)~", true},
        {R"~(QProcess::splitCommand(line);)~", true},
        {R"~(QProcess::startDetached("xdg-open song.mp3");)~", true},
        {R"~(process.start("ls -l");)~", true},
        {R"~(execv(program.c_str(), argv);)~", false},
        {R"~(process.start("xdg-open", {path});)~", false},
        {R"~(QDesktopServices::openUrl(QUrl::fromLocalFile(path));)~", false},
        {R"~(FileSystem(path); my_system(3); filesystem::remove(p);)~", false},
        {R"~(const std::string s = "shell"; const char* t = "bash script";)~", false},
        {R"~(int x = 1; // never system("ls") here)~", false},
        {R"~(/* popen( */ int x = 2;)~", false},
        {R"~(const char* u = "http://host/x"; std::system(u);)~", true}, // "//" inside a string is no comment
        {R"~(char q = '"'; std::system(q);)~", true},                    // nor is a quote character a string
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Line);
        // Fails in both directions, on a missed command string and on a false alarm.
        EXPECT_EQ(ScanText(c.Line, TLanguage::Cpp).empty(), !c.Hit);
    }
}

TEST(NoShellCommand, BlockCommentsAreBlankedAcrossLinesAndLineNumbersKept)
{
    const std::string text = "int a;\n/* the old way:\n   popen(cmd, \"r\");\n*/ int b = popen(cmd, \"r\");\n";
    const std::vector<std::string> hits = ScanText(text, TLanguage::Cpp);
    // Fatal, because the next check reads hits[0].
    ASSERT_EQ(hits.size(), 1u);
    // The 11 characters cover the line number and the pattern name; the source text after them is
    // not compared.
    EXPECT_EQ(hits[0].substr(0, 11), "4: popen():");
}

TEST(NoShellCommand, ScriptMatcherFindsCommandStringsAndNothingElse)
{
    struct Case {
        const char* Line;
        bool Hit;
    };
    // The ~ delimiter lets a case contain )" as in "$(nproc)", which would end a plain raw string.
    // The python3 case shows that quoted text is still searched, since only comments are blanked.
    const std::vector<Case> cases = {
        {R"~(sh -c "$cmd")~", true},
        {R"~(out=$(bash -c "ls $dir"))~", true},
        {R"~(eval "$line")~", true},
        {R"~(true && eval "$line")~", true},
        {R"~(python3 -c 'import os; os.system("ls")')~", true},
        {R"~(# eval "$line" is not used)~", false},
        {R"~(cmake --build "$dir" -j "$(nproc)")~", false},
        {R"~(echo "evaluate ${#list[@]} items")~", false},
        {R"~(ssh -c aes128-ctr host true)~", false},
        {R"~(export ASAN_OPTIONS=detect_leaks=1)~", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Line);
        EXPECT_EQ(ScanText(c.Line, TLanguage::Shell).empty(), !c.Hit);
    }
}

TEST(NoShellCommand, SourcesAndScriptsStartNoProgramThroughAShell)
{
    const std::filesystem::path root = LARKSPUR_SOURCE_DIR;
    TTreeScan scan;
    // Sources are picked by extension, but scripts are taken whole, as a name like scripts/build
    // has none to pick by.
    for (const auto& [folder, language] : {std::pair{"src", TLanguage::Cpp}, std::pair{"scripts", TLanguage::Shell}})
        scan.Add(root, language == TLanguage::Cpp ? CppSources(root / folder) : AllFiles(root / folder),
                 [language](std::string_view, std::string_view Text) { return ScanText(Text, language); });
    // Files from both folders are named, so neither scan can silently come up empty. Renaming or
    // moving one of them means changing this list.
    scan.Expect({"src/tag/ID3TagV1.cpp", "src/app/main.cpp", "scripts/build"},
                "a program started through a shell command string:");
}

} // namespace
