#include "platform/ui/PictureButton.h"

#include "platform/ui/Dispatch.h"

#include <QAccessible>
#include <QMouseEvent>
#include <QPainter>

void TImage::SetPicture(const QImage& Picture)
{
    FPicture = Picture;
    setFixedSize(Picture.deviceIndependentSize().toSize());
    update();
}

void TImage::SetEnabled(bool Enabled)
{
    if (Enabled == FEnabled)
        return;
    FEnabled = Enabled;
    // The button is not disabled as a widget (it would be greyed), so Qt
    // tells no one by itself.
    QAccessible::State Changed;
    Changed.disabled = true;
    QAccessibleStateChangeEvent Event(this, Changed);
    if (FAccessibleSink)
        FAccessibleSink(&Event);
    else
        QAccessible::updateAccessibility(&Event);
}

void TImage::paintEvent(QPaintEvent*)
{
    QPainter Painter(this);
    Painter.drawImage(0, 0, FPicture);
}

void TImage::mousePressEvent(QMouseEvent* Event)
{
    FPressed = Event->button() == Qt::LeftButton;
}

void TImage::mouseReleaseEvent(QMouseEvent* Event)
{
    if (Event->button() != Qt::LeftButton)
        return;
    const bool Clicked = FPressed && rect().contains(Event->position().toPoint());
    FPressed = false;
    if (Clicked)
        Click();
}

void TImage::Click()
{
    if (FEnabled && OnClick)
        Dispatch([this] { OnClick(this); });
}

// The second press of a double-click: no second click.
void TImage::mouseDoubleClickEvent(QMouseEvent*)
{
    FPressed = false;
}
