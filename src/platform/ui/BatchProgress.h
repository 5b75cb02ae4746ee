#pragma once

#include "platform/ui/BusyCursor.h"

#include <QPointer>
#include <QWidget>

#include <chrono>
#include <concepts>
#include <memory>
#include <string_view>

class QProgressDialog;

// The progress of a long run over files (a listing, a folder walk, the
// update, an undo), kept for the run's length. The run tells it of each file
// in one of two ways: Next before it handles a file, with the file's name,
// and stops when Next says so; or Step once a file is handled, with the name
// of the file it handles next where it knows that (else the one just
// handled), and stops when Step says so.
//
// A run that lasts longer than Delay shows a progress dialog, modal to the
// window: files done of files known (a run whose count is unknown, such as a
// folder walk, counts the files found), and the name of the file in hand.
// Cancel or Escape stops the run: the next Next or Step returns false.
//
// The program runs its batches in event handlers; while the dialog shows,
// Next and Step let pending events through at most every Interval, so that
// the window repaints and the dialog answers. As the dialog is modal, a
// click or key meant for the window is dropped rather than kept for after
// the run; the last events are let through once more before the dialog
// goes, for the same reason. When the dialog goes, the window and the
// control that had the keyboard before it get the keyboard back. The wait
// cursor shows as for TBusyCursor, whose clock this object reads
// (TBusyCursor::ReplaceClock puts in a test's own).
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

    // The number of files, once the run knows it (a run inside another
    // keeps the outer run's).
    void SetTotal(int Total);

    // The file Name is handled next. False once the run is stopped: Name is
    // then not to be handled. Every file a Next let through counts as done.
    bool Next(std::string_view Name);

    // One more file handled; Name is the file handled next, or the one just
    // handled. False once the run is stopped.
    bool Step(std::string_view Name);

    // The same, with the name of the file handled next asked of NextName
    // only when the dialog shows it.
    template <std::invocable TNextName>
    bool Step(const TNextName& NextName)
    {
        if (FOuter)
            return FOuter->Step(NextName);
        ++FDone;
        return Due() ? Show(NextName()) : !FStopped;
    }

    // Whether the user stopped the run; the run handles no more files.
    bool Stopped() const;

    // Files handled so far (in the outermost run).
    int Done() const;

    // The dialog while it shows, or null.
    QProgressDialog* Dialog() const;

private:
    // Whether the dialog is to show the file in hand now.
    bool Due();
    // Shows the dialog with Name in hand and lets events through; false once stopped.
    bool Show(std::string_view Name);
    void Open();
    void Refresh(std::string_view Name);

    TBatchProgress* FOuter; // the run this one counts into, or null
    QWidget* FWindow;
    int FTotal;
    int FDone = 0;
    bool FStopped = false;
    TBusyCursor FBusy;
    TBusyCursor::TClock::duration FLastEvents{};
    std::unique_ptr<QProgressDialog> FDialog;
    QPointer<QWidget> FFocus; // the control that had the keyboard when the dialog came
};
