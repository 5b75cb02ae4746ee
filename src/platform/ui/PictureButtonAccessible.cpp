/*
 * Describes a TImage to assistive technology, reading the picture's state afresh on each query.
 * Whether OnClick is set decides between button and graphic, and with it the actions offered.
 */
#include "platform/ui/PictureButtonAccessible.h"

#include "platform/ui/PictureButton.h"

TImageAccessible::TImageAccessible(TImage* Image) : QAccessibleWidget(Image, QAccessible::Button) {}

TImage* TImageAccessible::Image() const
{
    return static_cast<TImage*>(widget());
}

// The window's banners are pictures too, but nothing happens on a click.
bool TImageAccessible::IsButton() const
{
    return static_cast<bool>(Image()->OnClick);
}

QAccessible::Role TImageAccessible::role() const
{
    return IsButton() ? QAccessible::Button : QAccessible::Graphic;
}

QAccessible::State TImageAccessible::state() const
{
    QAccessible::State State = QAccessibleWidget::state();
    // The base state follows the widget's own enabled flag, which TImage::SetEnabled leaves alone,
    // so the disabled state is added here.
    if (IsButton() && !Image()->Enabled())
        State.disabled = true;
    return State;
}

QStringList TImageAccessible::actionNames() const
{
    if (!IsButton())
        return {};
    return {pressAction()};
}

void TImageAccessible::doAction(const QString& ActionName)
{
    // Click itself checks Enabled and OnClick.
    if (ActionName == pressAction())
        Image()->Click();
}

QStringList TImageAccessible::keyBindingsForAction(const QString&) const
{
    return {};
}
