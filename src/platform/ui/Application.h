#pragma once

#include <QApplication>
#include <QPointer>
#include <QWidget>

#include <functional>
#include <memory>
#include <string>
#include <string_view>

class IMessageBoxes;

// The application object: the application title (the caption of the error
// box), the main form, the event loop, the message boxes in use and the way
// documents are handed to the desktop. Creating it makes this layer's
// controls known to assistive technology (Accessibility.h). There is one per
// process; it is found
// through QCoreApplication::instance(), so nothing here is a global.
class TApplication : public QApplication {
    Q_OBJECT

public:
    // Opens a document with the desktop's default program; the answer is not
    // examined.
    using TOpenDocument = std::function<void(const std::string& Path)>;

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

    // The boxes every message goes through. Tests swap in their own and get
    // the previous ones back to put them back afterwards.
    IMessageBoxes& MessageBoxes() const { return *FMessageBoxes; }
    std::unique_ptr<IMessageBoxes> ReplaceMessageBoxes(std::unique_ptr<IMessageBoxes> Boxes);

    // How documents are opened: the desktop's default program unless a test
    // puts a recorder in its place. Gives the previous way.
    const TOpenDocument& DocumentOpener() const { return FOpenDocument; }
    TOpenDocument ReplaceDocumentOpener(TOpenDocument Opener);

    // Shows an error that left an event handler in the default error box.
    void ShowException(std::string_view Message);

private:
    std::string FTitle;
    QPointer<QWidget> FMainForm;
    std::unique_ptr<IMessageBoxes> FMessageBoxes;
    TOpenDocument FOpenDocument;
};

// Runs one event handler. Every control calls its handlers through here: an
// exception that leaves the handler is shown in the default error box and the
// program goes on, so that no exception crosses Qt's event loop.
void Dispatch(const std::function<void()>& Handler);
