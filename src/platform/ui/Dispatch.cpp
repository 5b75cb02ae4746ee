#include "platform/ui/Dispatch.h"

#include "platform/ui/ApplicationSlot.h"

#include <QtGlobal>

#include <exception>
#include <stdexcept>
#include <utility>

namespace {

struct TInstalledSink {
    TErrorSink Sink;
};

} // namespace

void Dispatch(const std::function<void()>& Handler)
{
    std::string Message;
    try {
        Handler();
        return;
    } catch (const std::exception& Error) {
        Message = Error.what();
    } catch (...) {
        Message = "Unknown error";
    }
    // Handed on outside the handler's catch, so that a sink that throws does
    // not do so with an exception still being handled. A copy, so that a
    // sink may replace itself.
    const TInstalledSink* Installed = ApplicationSlot<TInstalledSink>();
    if (const TErrorSink Sink = Installed ? Installed->Sink : TErrorSink())
        Sink(Message);
    else
        qCritical("%s", Message.c_str());
}

TErrorSink ReplaceErrorSink(TErrorSink Sink)
{
    TInstalledSink* Installed = ApplicationSlot<TInstalledSink>();
    if (!Installed)
        throw std::logic_error("error sink without an application object");
    Installed->Sink.swap(Sink);
    return Sink;
}
