/*
 * Turns a TMessageBox into a modal Qt dialog and its closing into a TModalResult. The constructor
 * builds the widgets from the description, and Execute runs the modal loop. A button, Escape and
 * the title bar each store FResult before done() ends that loop, so Execute returns FResult and
 * ignores the code of exec().
 */
#include "platform/ui/MessageDialog.h"

#include <QApplication>
#include <QCloseEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QStyle>
#include <QVBoxLayout>

namespace {

QStyle::StandardPixmap IconOf(TMsgDlgType Type)
{
    switch (Type) {
    case TMsgDlgType::Error: return QStyle::SP_MessageBoxCritical;
    case TMsgDlgType::Information: return QStyle::SP_MessageBoxInformation;
    case TMsgDlgType::Confirmation: return QStyle::SP_MessageBoxQuestion;
    }
    return QStyle::SP_MessageBoxInformation;
}

} // namespace

// The cancel answer is looked up first, with at(): a CancelButton outside the list, or an empty
// list, throws std::out_of_range before any widget is made.
TMessageDialog::TMessageDialog(const TMessageBox& Box, QWidget* Parent)
    : QDialog(Parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint),
      FCancelResult(Box.Buttons.at(Box.CancelButton).Result)
{
    setWindowTitle(QString::fromUtf8(Box.Caption));

    auto* Icon = new QLabel(this);
    Icon->setObjectName(QStringLiteral("icon"));
    const int IconSize = style()->pixelMetric(QStyle::PM_MessageBoxIconSize, nullptr, this);
    Icon->setPixmap(style()->standardIcon(IconOf(Box.Type), nullptr, this).pixmap(IconSize, IconSize));
    Icon->setAlignment(Qt::AlignTop);

    auto* Text = new QLabel(QString::fromUtf8(Box.Text), this);
    Text->setObjectName(QStringLiteral("text"));
    // Plain text keeps Qt from reading markup in a message: a file name holding "<b>" shows as it
    // is.
    Text->setTextFormat(Qt::PlainText);
    Text->setWordWrap(false);

    auto* Message = new QHBoxLayout;
    Message->setSpacing(12);
    Message->addWidget(Icon);
    Message->addWidget(Text, 1);

    auto* Buttons = new QHBoxLayout;
    Buttons->addStretch(1);
    for (int i = 0; i < static_cast<int>(Box.Buttons.size()); ++i) {
        const TMsgDlgButton& Button = Box.Buttons[i];
        auto* Push = new QPushButton(QString::fromUtf8(Button.Caption), this);
        // Copied so that the click handler holds its own answer and no reference into Box.
        const TModalResult Result = Button.Result;
        connect(Push, &QPushButton::clicked, this, [this, Result] { Answer(Result); });
        if (i == Box.DefaultButton) {
            Push->setDefault(true);
            Push->setFocus();
        }
        Buttons->addWidget(Push);
    }
    Buttons->addStretch(1);

    auto* Layout = new QVBoxLayout(this);
    Layout->setSizeConstraint(QLayout::SetFixedSize);
    Layout->addLayout(Message);
    Layout->addLayout(Buttons);
}

TModalResult TMessageDialog::Execute()
{
    // Clears the answer of an earlier run, should the same dialog be executed again.
    FResult = TModalResult::Closed;
    exec();
    return FResult;
}

void TMessageDialog::Answer(TModalResult Result)
{
    FResult = Result;
    done(QDialog::Accepted);
}

// Escape (and only Escape: the title bar goes through closeEvent).
void TMessageDialog::reject()
{
    Answer(FCancelResult);
}

void TMessageDialog::closeEvent(QCloseEvent* Event)
{
    // QDialog's own closeEvent is not called: it would go through reject() and give the cancel
    // button's answer instead of Closed.
    FResult = TModalResult::Closed;
    done(QDialog::Rejected);
    Event->accept();
}

void TMessageDialog::showEvent(QShowEvent* Event)
{
    QDialog::showEvent(Event);
    // Spontaneous show events come from the window system, as on restoring a minimised window; the
    // box then stays where the user moved it.
    if (Event->spontaneous())
        return;
    const QScreen* Screen = screen() ? screen() : QGuiApplication::primaryScreen();
    if (Screen) {
        // The frame counts the title bar too. A 400 x 200 frame on a free area of 1920 x 1040 at
        // 0, 0 lands at 760, 420.
        QRect Frame = frameGeometry();
        Frame.moveCenter(Screen->availableGeometry().center());
        move(Frame.topLeft());
    }
}

TModalResult TDialogMessageBoxes::Show(const TMessageBox& Box)
{
    TMessageDialog Dialog(Box, QApplication::activeWindow());
    return Dialog.Execute();
}
