/*
 * Builds the program's message boxes as plain data and sends them to whichever IMessageBoxes is
 * installed. The installed object sits in a slot of the application object, so ReplaceMessageBoxes
 * has to run after that object exists and before ShowInformation or AskYesNo, which otherwise
 * throw.
 */
#include "platform/ui/MessageBoxes.h"

#include "platform/system/CodePages.h"
#include "platform/ui/ApplicationSlot.h"

#include <stdexcept>

// The full stop is 46, so "Done" and "Done?" ("?" is 63) gain one, while "Done." and "Done!" ("!"
// is 33) stay as they are; an empty message stays empty.
TMessageBox ErrorBox(std::string_view Title, std::string_view Message)
{
    std::string Text = SystemTextToUtf8(Message);
    // Compared as bytes without sign, so that a last byte above 127 counts
    // as a character after the full stop too.
    if (!Message.empty() && static_cast<unsigned char>(Message.back()) > '.')
        Text += '.';
    return {TMsgDlgType::Error, SystemTextToUtf8(Title), std::move(Text), {{"OK", TModalResult::Ok}}, 0, 0};
}

TMessageBox InformationBox(std::string_view Text)
{
    return {TMsgDlgType::Information, "Information", SystemTextToUtf8(Text), {{"OK", TModalResult::Ok}}, 0, 0};
}

TMessageBox ConfirmationBox(std::string_view Text)
{
    return {TMsgDlgType::Confirmation,
            "Confirm",
            SystemTextToUtf8(Text),
            {{"&Yes", TModalResult::Yes}, {"&No", TModalResult::No}},
            0,
            1};
}

namespace {

struct TInstalledBoxes {
    std::unique_ptr<IMessageBoxes> Boxes;
};

} // namespace

std::unique_ptr<IMessageBoxes> ReplaceMessageBoxes(std::unique_ptr<IMessageBoxes> Boxes)
{
    TInstalledBoxes* Installed = ApplicationSlot<TInstalledBoxes>();
    if (!Installed)
        throw std::logic_error("message boxes without an application object");
    // After the swap the parameter holds the previous boxes, which go back to the caller. Passing
    // null uninstalls, and InstalledMessageBoxes then throws.
    Installed->Boxes.swap(Boxes);
    return Boxes;
}

IMessageBoxes& InstalledMessageBoxes()
{
    const TInstalledBoxes* Installed = ApplicationSlot<TInstalledBoxes>();
    if (!Installed || !Installed->Boxes)
        throw std::logic_error("a message box while no message boxes are installed");
    return *Installed->Boxes;
}

void ShowInformation(std::string_view Text)
{
    InstalledMessageBoxes().Show(InformationBox(Text));
}

TModalResult AskYesNo(std::string_view Text)
{
    return InstalledMessageBoxes().Show(ConfirmationBox(Text));
}
