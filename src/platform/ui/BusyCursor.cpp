#include "platform/ui/BusyCursor.h"

#include "platform/ui/ApplicationSlot.h"

#include <QCursor>
#include <QGuiApplication>

#include <ctime>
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
    if (FNow && *FNow)
        return (*FNow)();
    // The steady clock's own time base read coarsely: a few milliseconds
    // are precise enough for a quarter of a second, and the read costs a
    // fraction of a precise one, which counts at every row of a long run.
    timespec Time{};
    if (clock_gettime(CLOCK_MONOTONIC_COARSE, &Time) != 0)
        return TClock::now();
    return TClock::time_point(std::chrono::seconds(Time.tv_sec) + std::chrono::nanoseconds(Time.tv_nsec));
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
    if (FShown || FCovered || !qGuiApp || Now() - FStart < Delay)
        return;
    if (WaitCursorShown()) {
        FCovered = true;
        return;
    }
    QGuiApplication::setOverrideCursor(QCursor(Qt::WaitCursor));
    FShown = true;
}
