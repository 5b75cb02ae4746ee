/*
 * Carries out one undo or history request on the journal and turns the outcome into text and an
 * exit status. The folder is opened without being made, so a missing one counts as a journal with
 * no runs, and an EJournalError becomes a line in Error and status 1.
 */
#include "core/JournalCommands.h"

#include <optional>

#include "core/JournalHistory.h"
#include "core/TakeBack.h"

int RunJournalCommand(TJournalCommand Command, std::string& Output, std::string& Error)
{
    try {
        const std::optional<TJournalFolder> Folder = TJournalFolder::Open(false);
        if (Command == TJournalCommand::History) {
            const std::vector<std::string> Lines = Folder ? HistoryLines(*Folder) : std::vector<std::string>();
            if (Lines.empty())
                Output += "No update has been recorded.\n";
            for (const std::string& Line : Lines)
                Output += Line + "\n";
            return 0;
        }
        const TTakeBackResult Result = Folder ? TakeBack(*Folder, TTakeBackWay::Undo) : TTakeBackResult();
        Output += TakeBackSummary(Result, TTakeBackWay::Undo) + "\n";
        return Result.AllDone() ? 0 : 1;
    } catch (const EJournalError& Problem) {
        Error += std::string("larkspur: ") + Problem.what() + "\n";
        return 1;
    }
}
