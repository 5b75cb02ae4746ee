#pragma once

#include "platform/system/Component.h"

#include <QApplication>
#include <QWidget>

#include <memory>

// The dialog a component shows from its Execute, made into the component's
// slot (where a test or a caller finds it while it is shown) and released
// when this goes, however Execute ends. It is modal to the owner's window
// when the owner is a widget, otherwise to the active window.
template <class TDialog>
class THeldDialog {
public:
    THeldDialog(std::unique_ptr<TDialog>& Slot, TComponent* Owner) : FSlot(Slot)
    {
        QWidget* Parent = dynamic_cast<QWidget*>(Owner);
        FSlot = std::make_unique<TDialog>(Parent ? Parent : QApplication::activeWindow());
    }
    ~THeldDialog() { FSlot.reset(); }
    THeldDialog(const THeldDialog&) = delete;
    THeldDialog& operator=(const THeldDialog&) = delete;

    TDialog* operator->() const { return FSlot.get(); }

private:
    std::unique_ptr<TDialog>& FSlot;
};
