// Reading the command line's options and file arguments.
#include "app/CommandLine.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

TEST(CommandLine, FileArgumentsKeepTheirBytesAndOrder)
{
    // The names mix a lone Latin-1 byte with a UTF-8 pair, so any re-encoding would show. The "--"
    // itself is dropped, and after it even "--help" counts as a file.
    const TCommandLine Line = ParseCommandLine(
        {"larkspur", "b.mp3", "sch\xF6n.mp3", "\xC3\x84 x.m3u8", "--", "-dash.mp3", "--help", "a.mp3"});
    // No status means the program goes on to run with these files.
    EXPECT_FALSE(Line.ExitStatus);
    EXPECT_EQ(Line.Files,
              (std::vector<std::string>{"b.mp3", "sch\xF6n.mp3", "\xC3\x84 x.m3u8", "-dash.mp3", "--help", "a.mp3"}));
    EXPECT_EQ(Line.Output, "");
    EXPECT_EQ(Line.Error, "");
}

TEST(CommandLine, OptionsEndTheProgramWithTheirStatus)
{
    // The second case puts the option after a file name, which must not hide it. The expected
    // texts are only beginnings, so the last case leaves the wording after the program's name
    // open.
    const struct {
        std::vector<std::string> Arguments;
        int Status;
        std::string OutputStart, ErrorStart;
    } Cases[] = {
        {{"larkspur", "--help"}, 0, "Usage: larkspur [OPTION]... [FILE]...\n", ""},
        {{"larkspur", "a.mp3", "-h"}, 0, "Usage: larkspur [OPTION]... [FILE]...\n", ""},
        {{"larkspur", "--version"}, 0, "larkspur 1.1.0.11\n", ""},
        {{"larkspur", "--bogus", "a.mp3"},
         1,
         "",
         "larkspur: Unknown option 'bogus'.\nTry 'larkspur --help' for more information.\n"},
        {{"larkspur", "--version=2"}, 1, "", "larkspur: "},
    };
    for (const auto& c : Cases) {
        SCOPED_TRACE(c.Arguments.back());
        const TCommandLine Line = ParseCommandLine(c.Arguments);
        // Stops the test here if there is no status, since the next line dereferences it.
        ASSERT_TRUE(Line.ExitStatus);
        EXPECT_EQ(*Line.ExitStatus, c.Status);
        EXPECT_TRUE(Line.Output.starts_with(c.OutputStart)) << Line.Output;
        // Every text starts with an empty one, so the prefix check alone would miss unexpected
        // output.
        EXPECT_EQ(Line.Output.empty(), c.OutputStart.empty());
        EXPECT_TRUE(Line.Error.starts_with(c.ErrorStart)) << Line.Error;
        EXPECT_EQ(Line.Error.empty(), c.ErrorStart.empty());
        // Holds even for the cases that name a.mp3.
        EXPECT_TRUE(Line.Files.empty());
    }
}

// Qt's application object reads only what comes before the first "--":
// after it, "-platform" and the like are file names.
TEST(CommandLine, QtReadsOnlyTheArgumentsBeforeTheFirstDoubleDash)
{
    const struct {
        std::vector<std::string> Arguments;
        // Counts the program's name but not the closing null.
        std::size_t ForQt;
    } Cases[] = {
        {{"larkspur"}, 1},
        {{"larkspur", "a.mp3", "b.mp3"}, 3},
        {{"larkspur", "--", "-platform", "x.mp3"}, 1},
        {{"larkspur", "a.mp3", "--", "-platform", "x.mp3", "--"}, 2},
        {{"larkspur", "a.mp3", "--"}, 2},
        {{"--", "a.mp3"}, 2}, // the program's own name is not an argument
    };
    for (const auto& c : Cases) {
        SCOPED_TRACE(c.Arguments.size());
        // A modifiable copy, because argv takes char pointers and the cases are const. It must not
        // change size once the pointers are taken.
        std::vector<std::string> Bytes = c.Arguments;
        std::vector<char*> Argv;
        for (std::string& Argument : Bytes)
            Argv.push_back(Argument.data());
        Argv.push_back(nullptr);
        const std::vector<char*> ForQt = QtArguments(static_cast<int>(Bytes.size()), Argv.data());
        // One more for the null: with "a.mp3" before the first "--", two strings and the null make
        // three.
        ASSERT_EQ(ForQt.size(), c.ForQt + 1);
        // Comparing char pointers tests the addresses, so a copy with equal text would fail.
        for (std::size_t i = 0; i < c.ForQt; ++i)
            EXPECT_EQ(ForQt[i], Argv[i]); // argv's own strings, in order
        EXPECT_EQ(ForQt.back(), nullptr);
    }
}

} // namespace
