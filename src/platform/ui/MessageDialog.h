#pragma once

#include "platform/ui/MessageBoxes.h"

#include <QDialog>

class QCloseEvent;
class QShowEvent;

// One message box on screen: icon, text and a row of buttons in the given
// order, the default button taking Enter and the cancel button Escape. Closing
// it by its title bar answers Closed. Placed at the centre of the screen.
class TMessageDialog : public QDialog {
    Q_OBJECT

public:
    explicit TMessageDialog(const TMessageBox& Box, QWidget* Parent = nullptr);

    // Shows the box modally and gives the answer.
    TModalResult Execute();

protected:
    void reject() override;
    void closeEvent(QCloseEvent* Event) override;
    void showEvent(QShowEvent* Event) override;

private:
    void Answer(TModalResult Result);

    TModalResult FCancelResult;
    TModalResult FResult = TModalResult::Closed;
};

// The boxes shown on screen, over the application's active window.
class TDialogMessageBoxes : public IMessageBoxes {
public:
    TModalResult Show(const TMessageBox& Box) override;
};
