#pragma once

#include "platform/system/CharSets.h"
#include "core/JournalCommands.h"

#include <optional>
#include <string>
#include <vector>

// The command line: larkspur [OPTION]... [FILE]...
struct TCommandLine {
    // Set when the program ends at once with this status: after --help or
    // --version (0) or a bad option (1).
    std::optional<int> ExitStatus;
    std::string Output; // for the standard output
    std::string Error;  // for the error output
    // The character set of tag text asked for with --charset NAME.
    std::optional<TCharSet> CharSet;
    // The file arguments in their order, as the bytes given.
    std::vector<std::string> Files;
    // --undo or --history: the journal's command, run without a window.
    std::optional<TJournalCommand> Journal;
};

// Reads the arguments (argv[0] is the program). Needs no application object
// and no display, so that --help and --version work anywhere.
TCommandLine ParseCommandLine(const std::vector<std::string>& Arguments);

// The arguments Qt's application object may read: the program and those
// before the first "--", so that a file named "-platform" after it stays a
// file name for Qt too. The last element is a null pointer, as in argv; the
// pointers are argv's own.
std::vector<char*> QtArguments(int argc, char** argv);
