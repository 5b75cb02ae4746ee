/*
 * Lets a handler see a control's key presses first, through an event filter that is a child of the
 * control and goes with it. SetOnKeyDown creates the filter for the first handler and afterwards
 * only swaps the handler inside it, so repeated calls do not pile up filters.
 */
#include "platform/ui/KeyDown.h"

#include "platform/ui/Dispatch.h"

#include <QEvent>
#include <QKeyEvent>
#include <QObject>
#include <QWidget>

#include <utility>

namespace {

// An event filter that the control owns as its child, found again by name.
class TKeyDownFilter : public QObject {
public:
    static constexpr const char* ObjectName = "larkspur-key-down";

    TKeyDownFilter(QWidget& Control, TKeyDownEvent Handler) : QObject(&Control), FHandler(std::move(Handler))
    {
        setObjectName(QString::fromLatin1(ObjectName));
        Control.installEventFilter(this);
    }

    void SetHandler(TKeyDownEvent Handler) { FHandler = std::move(Handler); }

protected:
    bool eventFilter(QObject* Watched, QEvent* Event) override
    {
        if (Event->type() != QEvent::KeyPress || !FHandler || !Watched->isWidgetType())
            return false;
        auto* Press = static_cast<QKeyEvent*>(Event);
        int Key = Press->key();
        bool Done = false;
        Dispatch([&] {
            FHandler(static_cast<QWidget*>(Watched), Key, Press->modifiers());
            Done = true;
        });
        // Done stays false when an exception ended the handler. Key is a copy: zero swallows the
        // press, while another value lets the original key through unchanged.
        if (Done && Key != 0)
            return false;
        Press->accept();
        return true;
    }

private:
    TKeyDownEvent FHandler;
};

} // namespace

void SetOnKeyDown(QWidget& Control, TKeyDownEvent Handler)
{
    // Direct children only, or the filter of a control nested in this one could be found and its
    // handler replaced.
    auto* Filter = Control.findChild<TKeyDownFilter*>(QString::fromLatin1(TKeyDownFilter::ObjectName),
                                                      Qt::FindDirectChildrenOnly);
    if (Filter)
        Filter->SetHandler(std::move(Handler));
    else if (Handler)
        new TKeyDownFilter(Control, std::move(Handler)); // owned by the control
}
