#pragma once

#include <QImage>
#include <QWidget>

#include <functional>
#include <utility>

class QAccessibleEvent;
class QMouseEvent;
class QPaintEvent;

// A picture control that takes the size of its picture (in logical pixels:
// a 2x picture of 180 x 36 pixels makes a control of 90 x 18) and raises OnClick
// when the left button is pressed and released over it. While not Enabled it
// ignores clicks but looks exactly the same (QWidget::setEnabled is not used,
// so nothing is greyed). A double-click counts as one click.
class TImage : public QWidget {
    Q_OBJECT

public:
    using TClickEvent = std::function<void(TImage* Sender)>;

    explicit TImage(QWidget* Parent) : QWidget(Parent) {}

    const QImage& Picture() const { return FPicture; }
    void SetPicture(const QImage& Picture);

    // A change is told to assistive technology as the enabled state's.
    bool Enabled() const { return FEnabled; }
    void SetEnabled(bool Enabled);

    // Where that change is told: Qt's accessibility, which hands it on while
    // assistive technology listens. A sink put in its place (a test's
    // recorder) takes it instead; an empty one puts Qt's back.
    using TAccessibleSink = std::function<void(QAccessibleEvent* Event)>;
    void SetAccessibleSink(TAccessibleSink Sink) { FAccessibleSink = std::move(Sink); }

    // Does what a click does: raises OnClick unless the picture is disabled.
    // Pressing the button through assistive technology comes here.
    void Click();

    TClickEvent OnClick;

protected:
    void paintEvent(QPaintEvent* Event) override;
    void mousePressEvent(QMouseEvent* Event) override;
    void mouseReleaseEvent(QMouseEvent* Event) override;
    void mouseDoubleClickEvent(QMouseEvent* Event) override;

private:
    QImage FPicture;
    bool FEnabled = true;
    TAccessibleSink FAccessibleSink;
    bool FPressed = false;
};
