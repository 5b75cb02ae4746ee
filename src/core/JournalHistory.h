#pragma once

#include <optional>
#include <string>
#include <vector>

#include "core/JournalFolder.h"
#include "core/JournalRun.h"

// The runs the journal keeps, and which of them an undo or a redo takes.

enum class TTakeBackWay { Undo, Redo };

// The state of every run, oldest first. A run file that may not be read (not
// the user's, open to others) comes with its Problem, so that an undo that
// comes to it says so; a run file without any record yet is passed over.
std::vector<TRunState> RunStates(const TJournalFolder& Folder);

// Undo takes the newest run not undone. Redo takes the run undone last,
// provided no run was made after that undo (a new update ends what can be
// redone, as in an editor).
std::optional<TRunState> NextToTakeBack(const std::vector<TRunState>& Runs, TTakeBackWay Way);

// One line per run, oldest first: its local time, how many files it wrote,
// and whether it is undone or its record damaged.
std::vector<std::string> HistoryLines(const TJournalFolder& Folder);

// The local time of a stamp, "2026-12-18 04:31:47".
std::string StampText(std::uint64_t Stamp);
