#pragma once

// Modal windows a GUI test acts on while the code under test waits for them.
#include "platform/ui/MessageBoxes.h"
#include "platform/ui/MessageDialog.h"

#include <QApplication>
#include <QDialog>
#include <QTimer>
#include <gtest/gtest.h>

#include <functional>
#include <memory>

// Once a modal window of class T is on screen, acts on it once. The event
// loops of modal windows run the check, so it also fires inside a dialog
// opened after another one.
template <class T>
class TWhenShown {
public:
    explicit TWhenShown(std::function<void(T&)> Act) : FAct(std::move(Act))
    {
        FTimer.setInterval(5);
        QObject::connect(&FTimer, &QTimer::timeout, [this] {
            auto* Window = qobject_cast<T*>(QApplication::activeModalWidget());
            if (!Window || !Window->isVisible())
                return;
            FTimer.stop();
            Shown = true;
            FAct(*Window);
            if (Window->isVisible()) {
                ADD_FAILURE() << "the window is still open";
                static_cast<QDialog*>(Window)->reject();
            }
        });
        FTimer.start();
    }

    bool Shown = false;

private:
    std::function<void(T&)> FAct;
    QTimer FTimer;
};

// The application's boxes on screen for as long as it lives.
class TBoxesOnScreen {
public:
    TBoxesOnScreen() : FPrevious(ReplaceMessageBoxes(std::make_unique<TDialogMessageBoxes>())) {}
    ~TBoxesOnScreen() { ReplaceMessageBoxes(std::move(FPrevious)); }
    TBoxesOnScreen(const TBoxesOnScreen&) = delete;
    TBoxesOnScreen& operator=(const TBoxesOnScreen&) = delete;

private:
    std::unique_ptr<IMessageBoxes> FPrevious;
};
