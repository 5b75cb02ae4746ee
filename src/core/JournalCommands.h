#pragma once

#include <string>

// The journal from the command line, without a window or a display:
// `larkspur --undo` takes back the last update run and prints what it did;
// `larkspur --history` lists the runs kept.
enum class TJournalCommand { Undo, History };

// Runs the command on the journal the environment names; what is to be
// printed goes to Output, problems to Error. Gives the exit status: for an
// undo 0 when every file of the run was put back, else 1; for the history 0
// unless the journal cannot be read.
int RunJournalCommand(TJournalCommand Command, std::string& Output, std::string& Error);
