// Program start: the command line (the journal's commands run here, without
// a window), the display, the application, its
// controls known to assistive technology, its title, the main window, the
// files named on the command line, the event loop.
#include "app/CommandLine.h"
#include "app/Unit1.h"
#include "platform/system/CurrentFolder.h"
#include "platform/system/DisplayConnection.h"
#include "platform/ui/Accessibility.h"
#include "platform/ui/Application.h"
#include "platform/ui/PlatformStart.h"

#include <QTimer>

#include <cstdio>
#include <optional>
#include <string>
#include <vector>

int main(int argc, char* argv[])
{
    // --help and --version need no display.
    const TCommandLine Line = ParseCommandLine(std::vector<std::string>(argv, argv + argc));
    std::fputs(Line.Output.c_str(), stdout);
    std::fputs(Line.Error.c_str(), stderr);
    if (Line.ExitStatus)
        return *Line.ExitStatus;
    // --undo and --history need no display either.
    if (Line.Journal) {
        std::string Output, Error;
        const int Status = RunJournalCommand(*Line.Journal, Output, Error);
        std::fputs(Output.c_str(), stdout);
        std::fputs(Error.c_str(), stderr);
        return Status;
    }
    // One clear line in place of the platform plug-in's abort.
    if (const std::optional<std::string> Why = WhyNoDisplay()) {
        std::fprintf(stderr, "larkspur: no display: %s\n", Why->c_str());
        return 1;
    }

    // Qt reads its own options only before "--"; the file names after it are
    // ours alone. Qt keeps the count and the array for the application's life.
    std::vector<char*> QtArgv = QtArguments(argc, argv);
    int QtArgc = static_cast<int>(QtArgv.size()) - 1;
    // A platform that fails to start all the same (one that the environment
    // names and that does not exist) ends with one line too, never an abort.
    std::optional<TPlatformStart> Starting(std::in_place);
    TApplication Application(QtArgc, QtArgv.data());
    Starting.reset();
    const TAccessibilityRegistration Accessibility;
    Application.SetTitle("MPEG 1 Layer 3 Larkspur");
    TfrmMain frmMain;
    // Chosen for this run only; the menu's choice is the one remembered.
    if (Line.CharSet)
        frmMain.SetTagCharSet(*Line.CharSet);
    Application.SetMainForm(&frmMain);
    // None when the program was started in a folder since removed: then
    // relative names cannot be found, and the end message says so.
    const std::optional<std::string> Folder = CurrentFolder();
    // Once the loop runs, so after the window is shown.
    if (!Line.Files.empty())
        QTimer::singleShot(0, &frmMain, [&] { frmMain.OpenCommandLineFiles(Line.Files, Folder); });
    return Application.Run();
}
