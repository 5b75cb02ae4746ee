#pragma once

#include <QAccessibleWidget>

class TImage;

// What assistive technology sees of a TImage: a button that can be pressed
// when the picture has a click handler, otherwise a picture. A picture button
// that is not Enabled is told as disabled, and pressing it does nothing, as
// a click on it does nothing.
class TImageAccessible : public QAccessibleWidget {
public:
    explicit TImageAccessible(TImage* Image);

    QAccessible::Role role() const override;
    QAccessible::State state() const override;
    QStringList actionNames() const override;
    void doAction(const QString& ActionName) override;
    QStringList keyBindingsForAction(const QString& ActionName) const override;

private:
    TImage* Image() const;
    bool IsButton() const;
};
