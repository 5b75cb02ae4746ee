#pragma once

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
    int DefaultButton; // chosen by Enter
    int CancelButton;  // chosen by Escape
};

// Where boxes are shown. The application owns one; tests put one in its place
// that records the boxes and answers them without showing anything.
class IMessageBoxes {
public:
    virtual ~IMessageBoxes() = default;
    virtual TModalResult Show(const TMessageBox& Box) = 0;
};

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

// Shown through the application's boxes.
void ShowInformation(std::string_view Text);
// Yes, No, or Closed when the box is closed by its title bar.
TModalResult AskYesNo(std::string_view Text);
