// A trial: one start of the window, from the program's entry to the first
// paint of its pictures and lists, in microseconds. Run it in fresh processes,
// with and without LARKSPUR_TRIAL_QT_JPEG (the pictures decoded by Qt's JPEG
// plug-in in place of libjpeg), to see what the plug-in costs a start.

#include "app/Unit1.h"
#include "platform/ui/Application.h"
#include "platform/ui/ListView.h"
#include "platform/ui/PictureButton.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEvent>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

class TPaintWatch : public QObject {
public:
    explicit TPaintWatch(const std::vector<QObject*>& Parts) : FWaiting(Parts)
    {
        for (QObject* part : Parts)
            part->installEventFilter(this);
    }
    bool AllPainted() const { return FWaiting.empty(); }

protected:
    bool eventFilter(QObject* Watched, QEvent* Event) override
    {
        if (Event->type() == QEvent::Paint)
            std::erase(FWaiting, Watched);
        return false;
    }

private:
    std::vector<QObject*> FWaiting;
};

} // namespace

int main(int argc, char** argv)
{
    QElapsedTimer clock;
    clock.start();
    TApplication application(argc, argv);
    const qint64 app = clock.nsecsElapsed() / 1000;
    TfrmMain form;
    TPaintWatch watch(
        {&form, form.imgTop, form.imgBottom, form.imgLoad, form.lvFiles->viewport(), form.lvTag->viewport()});
    form.show();
    while (!watch.AllPainted() && clock.elapsed() < 10000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    std::printf("%lld %lld\n", static_cast<long long>(clock.nsecsElapsed() / 1000), static_cast<long long>(app));
    return watch.AllPainted() ? 0 : 1;
}
