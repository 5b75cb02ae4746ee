#include "platform/ui/Application.h"

#include "platform/ui/Accessibility.h"
#include "platform/ui/MessageBoxes.h"
#include "platform/ui/MessageDialog.h"
#include "platform/ui/Shell.h"

#include <exception>

TApplication::TApplication(int& argc, char** argv)
    : QApplication(argc, argv),
      FMessageBoxes(std::make_unique<TDialogMessageBoxes>()),
      FOpenDocument(&OpenWithDesktop)
{
    InstallAccessibility();
}

TApplication::~TApplication()
{
    RemoveAccessibility();
}

TApplication* TApplication::Instance()
{
    return qobject_cast<TApplication*>(QCoreApplication::instance());
}

int TApplication::Run()
{
    if (FMainForm)
        FMainForm->show();
    return exec();
}

std::unique_ptr<IMessageBoxes> TApplication::ReplaceMessageBoxes(std::unique_ptr<IMessageBoxes> Boxes)
{
    FMessageBoxes.swap(Boxes);
    return Boxes;
}

TApplication::TOpenDocument TApplication::ReplaceDocumentOpener(TOpenDocument Opener)
{
    FOpenDocument.swap(Opener);
    return Opener;
}

void TApplication::ShowException(std::string_view Message)
{
    FMessageBoxes->Show(ErrorBox(FTitle, Message));
}

void Dispatch(const std::function<void()>& Handler)
{
    std::string Message;
    try {
        Handler();
        return;
    } catch (const std::exception& Error) {
        Message = Error.what();
    } catch (...) {
        Message = "Unknown error";
    }
    // Shown outside the handler's catch, so that a box that throws does not
    // do so with an exception still being handled.
    if (TApplication* App = TApplication::Instance())
        App->ShowException(Message);
    else
        qCritical("%s", Message.c_str());
}
