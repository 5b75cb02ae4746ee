#pragma once

#include "platform/ui/BusyCursor.h"

#include <chrono>
#include <memory>
#include <string_view>

class QProgressDialog;
class QWidget;

// The progress of a long run over files (a listing, a folder walk, the
// update), kept for the run's length. The run calls Step once for each file
// it has handled, with the file's name, and stops when Step says so.
//
// A run that lasts longer than Delay shows a progress dialog, modal to the
// window: files done of files known (a run whose count is unknown, such as a
// folder walk, counts the files found), and the name of the file last
// handled. Cancel or Escape stops the run: the next Step returns false.
//
// The program runs its batches in event handlers; while the dialog shows,
// Step lets pending events through at most every Interval, so that the
// window repaints and the dialog answers. As the dialog is modal, a click or
// key meant for the window is dropped rather than kept for after the run;
// the last events are let through once more before the dialog goes, for the
// same reason. The wait cursor shows as for TBusyCursor, whose clock this
// object reads (TBusyCursor::ReplaceClock puts in a test's own).
//
// Runs nest: a run started inside another one (a playlist named on the
// command line) counts its files into the outer run, and the outer run's
// dialog stops both.
class TBatchProgress {
public:
    static constexpr std::chrono::milliseconds Delay{500};
    static constexpr std::chrono::milliseconds Interval{50};

    // Total 0: the number of files is not known ahead.
    TBatchProgress(QWidget* Window, int Total = 0);
    ~TBatchProgress();

    TBatchProgress(const TBatchProgress&) = delete;
    TBatchProgress& operator=(const TBatchProgress&) = delete;

    // One more file handled, named Name. False once the run is stopped.
    bool Step(std::string_view Name);

    // Whether the user stopped the run; the run handles no more files.
    bool Stopped() const;
    // For a Qt-free loop that looks at a flag: true once stopped.
    const bool& StopFlag() const;

    // Files handled so far (in the outermost run).
    int Done() const;

    // The dialog while it shows, or null.
    QProgressDialog* Dialog() const;

private:
    void Show();
    void Refresh(std::string_view Name);

    TBatchProgress* FOuter; // the run this one counts into, or null
    QWidget* FWindow;
    int FTotal;
    int FDone = 0;
    bool FStopped = false;
    TBusyCursor FBusy;
    TBusyCursor::TClock::duration FLastEvents{};
    std::unique_ptr<QProgressDialog> FDialog;
};
