#pragma once

#include <QApplication>
#include <QPointer>
#include <QWidget>

#include <string>
#include <string_view>

// The application object: the application title (the caption of the error
// box), the main form and the event loop. While it lives, an error that
// leaves an event handler is shown in the default error box (Dispatch.h) and
// messages go to boxes on screen (MessageBoxes.h, MessageDialog.h); tests put
// their own sink and boxes in place of these. There is one per process; it is
// found through QCoreApplication::instance(), so nothing here is a global.
class TApplication : public QApplication {
    Q_OBJECT

public:
    TApplication(int& argc, char** argv);
    ~TApplication() override;

    // The running TApplication, or null when the application object is of
    // another class or not created yet.
    static TApplication* Instance();

    const std::string& Title() const { return FTitle; }
    void SetTitle(std::string_view Title) { FTitle = Title; }

    // The window whose closing ends the event loop.
    QWidget* MainForm() const { return FMainForm; }
    void SetMainForm(QWidget* Form) { FMainForm = Form; }

    // Shows the main form and runs the event loop until the last window,
    // normally the main form, is closed. Gives the loop's exit code.
    int Run();

    // Shows an error that left an event handler in the default error box,
    // through the installed message boxes.
    void ShowException(std::string_view Message);

private:
    std::string FTitle;
    QPointer<QWidget> FMainForm;
};
