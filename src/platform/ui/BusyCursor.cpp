#include "platform/ui/BusyCursor.h"

#include "platform/ui/ApplicationSlot.h"

#include <QCursor>
#include <QGuiApplication>

#include <utility>

namespace {

struct TBusyClock {
    TBusyCursor::TNow Now;
};

bool WaitCursorShown()
{
    const QCursor* Cursor = QGuiApplication::overrideCursor();
    return Cursor && Cursor->shape() == Qt::WaitCursor;
}

} // namespace

const TBusyCursor::TNow* TBusyCursor::InstalledClock()
{
    const TBusyClock* Clock = ApplicationSlot<TBusyClock>();
    return Clock ? &Clock->Now : nullptr;
}

TBusyCursor::TClock::time_point TBusyCursor::Now() const
{
    return FNow && *FNow ? (*FNow)() : TClock::now();
}

TBusyCursor::TNow TBusyCursor::ReplaceClock(TNow Now)
{
    if (TBusyClock* Clock = ApplicationSlot<TBusyClock>())
        Clock->Now.swap(Now);
    return Now;
}

TBusyCursor::TBusyCursor() : FNow(InstalledClock()), FStart(Now()) {}

TBusyCursor::~TBusyCursor()
{
    if (FShown)
        QGuiApplication::restoreOverrideCursor();
}

void TBusyCursor::Check()
{
    if (FShown || !qGuiApp || Now() - FStart < Delay || WaitCursorShown())
        return;
    QGuiApplication::setOverrideCursor(QCursor(Qt::WaitCursor));
    FShown = true;
}
