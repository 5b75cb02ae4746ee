/*
 * Ties error reporting to the application's lifetime: the constructor installs a sink that calls
 * ShowException, which uses whichever message boxes are installed at that moment.
 */
#include "platform/ui/Application.h"

#include "platform/ui/Dispatch.h"
#include "platform/ui/MessageBoxes.h"
#include "platform/ui/MessageDialog.h"

#include <memory>

TApplication::TApplication(int& argc, char** argv) : QApplication(argc, argv)
{
    ReplaceErrorSink([this](const std::string& Message) { ShowException(Message); });
    ReplaceMessageBoxes(std::make_unique<TDialogMessageBoxes>());
}

TApplication::~TApplication()
{
    // The sink refers to this object, which is going.
    ReplaceErrorSink({});
}

TApplication* TApplication::Instance()
{
    return qobject_cast<TApplication*>(QCoreApplication::instance());
}

int TApplication::Run()
{
    // A QPointer: null when no form was set or it was already destroyed.
    if (FMainForm)
        FMainForm->show();
    return exec();
}

void TApplication::ShowException(std::string_view Message)
{
    InstalledMessageBoxes().Show(ErrorBox(FTitle, Message));
}
