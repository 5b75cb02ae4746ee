#include "platform/ui/BatchProgress.h"

#include "platform/system/CodePages.h"
#include "platform/ui/ApplicationSlot.h"

#include <QApplication>
#include <QCoreApplication>
#include <QProgressDialog>
#include <QString>
#include <QWidget>

namespace {

// The outermost run going on, if any.
struct TCurrentRun {
    TBatchProgress* Run = nullptr;
};

TBatchProgress* CurrentRun()
{
    const TCurrentRun* Slot = ApplicationSlot<TCurrentRun>();
    return Slot ? Slot->Run : nullptr;
}

void SetCurrentRun(TBatchProgress* Run)
{
    if (TCurrentRun* Slot = ApplicationSlot<TCurrentRun>())
        Slot->Run = Run;
}

} // namespace

TBatchProgress::TBatchProgress(QWidget* Window, int Total) : FOuter(CurrentRun()), FWindow(Window), FTotal(Total)
{
    if (!FOuter)
        SetCurrentRun(this);
}

TBatchProgress::~TBatchProgress()
{
    if (!FOuter)
        SetCurrentRun(nullptr);
    if (FDialog) {
        // Input that came since the last look goes to the modal dialog's
        // window stack and is dropped, not delivered after the run.
        QCoreApplication::processEvents();
        // A run stopped from the dialog had it in the user's hands, even when
        // Escape has hidden it already.
        const bool HadKeyboard = FDialog->isActiveWindow() || FStopped;
        FDialog->hide();
        // Not every platform gives the keyboard back to the window a modal
        // dialog closes over (Qt's offscreen one does not); where it does,
        // this changes nothing.
        if (HadKeyboard && FWindow) {
            FWindow->activateWindow();
            if (FFocus && FFocus->window() == FWindow)
                FFocus->setFocus(Qt::OtherFocusReason);
        }
    }
}

void TBatchProgress::SetTotal(int Total)
{
    if (!FOuter)
        FTotal = Total;
}

bool TBatchProgress::Next(std::string_view Name)
{
    if (FOuter)
        return FOuter->Next(Name);
    if ((Due() && !Show(Name)) || FStopped)
        return false;
    ++FDone;
    return true;
}

bool TBatchProgress::Step(std::string_view Name)
{
    if (FOuter)
        return FOuter->Step(Name);
    ++FDone;
    return Due() ? Show(Name) : !FStopped;
}

bool TBatchProgress::Due()
{
    FBusy.Check();
    if (FStopped)
        return false;
    const auto Elapsed = FBusy.Elapsed();
    if (Elapsed < Delay || (FDialog && Elapsed - FLastEvents < Interval))
        return false;
    FLastEvents = Elapsed;
    return true;
}

bool TBatchProgress::Show(std::string_view Name)
{
    if (!FDialog)
        Open();
    Refresh(Name);
    QCoreApplication::processEvents();
    // The dialog's cancel() (its button's slot) sets wasCanceled without a signal.
    if (FDialog && FDialog->wasCanceled())
        FStopped = true;
    return !FStopped;
}

bool TBatchProgress::Stopped() const
{
    return FOuter ? FOuter->Stopped() : FStopped;
}

int TBatchProgress::Done() const
{
    return FOuter ? FOuter->Done() : FDone;
}

QProgressDialog* TBatchProgress::Dialog() const
{
    return FOuter ? FOuter->Dialog() : FDialog.get();
}

void TBatchProgress::Open()
{
    if (!qApp || !FWindow)
        return;
    FFocus = QApplication::focusWidget();
    FDialog = std::make_unique<QProgressDialog>(FWindow);
    FDialog->setWindowTitle(FWindow->windowTitle());
    FDialog->setWindowModality(Qt::WindowModal);
    // The delay is this object's: the dialog shows when told.
    FDialog->setMinimumDuration(0);
    FDialog->setAutoReset(false);
    FDialog->setAutoClose(false);
    // Cancel, Escape and closing the dialog all stop the run.
    QObject::connect(FDialog.get(), &QProgressDialog::canceled, [this] { FStopped = true; });
    QObject::connect(FDialog.get(), &QDialog::rejected, [this] { FStopped = true; });
    FDialog->show();
}

void TBatchProgress::Refresh(std::string_view Name)
{
    if (!FDialog)
        return;
    // A name is the system's bytes: shown as every other file name is, a
    // byte that is no UTF-8 as its Windows-1252 character, never dropped.
    const QString File = QString::fromStdString(SystemTextToUtf8(Name));
    if (FTotal > 0 && FDone <= FTotal) {
        FDialog->setRange(0, FTotal);
        FDialog->setValue(FDone);
        FDialog->setLabelText(QStringLiteral("%1 of %2 files\n%3").arg(FDone).arg(FTotal).arg(File));
    } else {
        // The count is not known ahead: a busy bar and the files found.
        FDialog->setRange(0, 0);
        FDialog->setLabelText(QStringLiteral("%1 files\n%2").arg(FDone).arg(File));
    }
}
