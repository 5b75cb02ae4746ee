#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

// The answer to a box: the button chosen, or Closed when the box was closed
// by its title bar.
enum class TModalResult { Ok, Yes, No, Closed };

enum class TMsgDlgType { Error, Information, Confirmation };

struct TMsgDlgButton {
    std::string Caption; // "&" marks the access key
    TModalResult Result;
};

// Everything a box shows and how it answers. Texts are UTF-8.
struct TMessageBox {
    TMsgDlgType Type;
    std::string Caption;
    std::string Text;
    std::vector<TMsgDlgButton> Buttons; // in the order shown, left to right
    int DefaultButton;                  // chosen by Enter
    int CancelButton;                   // chosen by Escape
};

// Where boxes are shown. The application installs the boxes on screen
// (MessageDialog.h); tests put ones in their place that record the boxes and
// answer them without showing anything.
class IMessageBoxes {
public:
    virtual ~IMessageBoxes() = default;
    virtual TModalResult Show(const TMessageBox& Box) = 0;
};

// Installs the boxes every message goes through, for as long as the running
// application object lives, and gives back the ones they replace (null when
// there were none). Throws std::logic_error while there is no application
// object.
std::unique_ptr<IMessageBoxes> ReplaceMessageBoxes(std::unique_ptr<IMessageBoxes> Boxes);
// The installed boxes; throws std::logic_error when none are installed.
IMessageBoxes& InstalledMessageBoxes();

// The boxes of the program. Texts are system text (file names included):
// bytes that are not UTF-8 show as Windows-1252 characters.
//
// The default error box: the application title as caption, the error icon,
// OK, and the message with a full stop added when its last character sorts
// after the full stop.
TMessageBox ErrorBox(std::string_view Title, std::string_view Message);
// Caption "Information", the information icon, OK.
TMessageBox InformationBox(std::string_view Text);
// Caption "Confirm", the question icon, "&Yes" (Enter) and "&No" (Escape).
TMessageBox ConfirmationBox(std::string_view Text);

// Shown through the installed boxes.
void ShowInformation(std::string_view Text);
// Yes, No, or Closed when the box is closed by its title bar.
TModalResult AskYesNo(std::string_view Text);
