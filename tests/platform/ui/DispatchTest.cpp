/*
 * Checks that an exception escaping a handler run through Dispatch ends as one message in the
 * installed error sink, and that later handlers still run. The sink is state the tests share:
 * ReplaceErrorSink installs a new one and returns the old, so each test that swaps it must put the
 * old one back. A recorder does this by its lifetime; the last test does it by hand, because it
 * needs no sink at all and reads Qt's log instead.
 */
#include "platform/ui/Dispatch.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QMetaObject>
#include <QtGlobal>

#include <functional>
#include <optional>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace {

// Puts a sink in place of the installed one for its lifetime and records
// what it is handed.
class TSinkRecorder {
public:
    // The sink holds this object's address, so the recorder must not be copied. Members are
    // initialised in declaration order: Messages exists before initialising FPrevious installs the
    // sink that writes to it.
    TSinkRecorder() : FPrevious(ReplaceErrorSink([this](const std::string& Message) { Messages.push_back(Message); }))
    {
    }
    // Recorders must end in reverse order of creation, as nested scopes do, or an outer one would
    // be replaced by a sink that is already gone.
    ~TSinkRecorder() { ReplaceErrorSink(std::move(FPrevious)); }
    TSinkRecorder(const TSinkRecorder&) = delete;
    TSinkRecorder& operator=(const TSinkRecorder&) = delete;

    std::vector<std::string> Messages;

private:
    TErrorSink FPrevious;
};

struct THandlerCase {
    const char* Name;
    std::function<void()> Handler;
    std::vector<std::string> Handed;
};

class DispatchedHandler : public ::testing::TestWithParam<THandlerCase> {};

TEST_P(DispatchedHandler, HandsTheMessageOfAnEscapingExceptionToTheSink)
{
    TSinkRecorder Sink;
    bool After = false;
    Dispatch(GetParam().Handler);
    // The program goes on: the next handler runs as usual.
    Dispatch([&] { After = true; });
    EXPECT_EQ(Sink.Messages, GetParam().Handed);
    EXPECT_TRUE(After);
}

// The thrown int carries no text of its own, so the sink is expected to get the fixed "Unknown
// error". A handler that ends normally hands over nothing.
INSTANTIATE_TEST_SUITE_P(Cases, DispatchedHandler,
                         ::testing::Values(THandlerCase{"EndsNormally", [] {}, {}},
                                           THandlerCase{"RuntimeError",
                                                        [] { throw std::runtime_error("Cannot open file /x/a.mp3"); },
                                                        {"Cannot open file /x/a.mp3"}},
                                           THandlerCase{"LogicError",
                                                        [] { throw std::out_of_range("index out of range"); },
                                                        {"index out of range"}},
                                           THandlerCase{"NoKnownKind", [] { throw 42; }, {"Unknown error"}}),
                         [](const auto& Info) { return std::string(Info.param.Name); });

TEST(Dispatch, AnErrorInAHandlerRunByAQueuedEventReachesTheSinkAndTheLoopGoesOn)
{
    TSinkRecorder Sink;
    bool After = false;
    QCoreApplication* App = QCoreApplication::instance();
    // Both calls are only queued here and run in this order inside processEvents, so After turns
    // true only if the loop survives the first.
    QMetaObject::invokeMethod(
        App, [] { Dispatch([] { throw std::runtime_error("Failed"); }); }, Qt::QueuedConnection);
    QMetaObject::invokeMethod(
        App, [&] { After = true; }, Qt::QueuedConnection);
    QCoreApplication::processEvents();
    EXPECT_EQ(Sink.Messages, std::vector<std::string>{"Failed"});
    EXPECT_TRUE(After);
}

TEST(ReplaceErrorSink, GivesBackTheSinkItReplacesWhichThenHearsNothing)
{
    TSinkRecorder Outer;
    {
        TSinkRecorder Inner;
        Dispatch([] { throw std::runtime_error("inner"); });
        EXPECT_EQ(Inner.Messages, std::vector<std::string>{"inner"});
    }
    // Outer is the sink again once Inner's scope ends. Its list holding just "outer" shows both
    // that it was restored and that it missed "inner".
    Dispatch([] { throw std::runtime_error("outer"); });
    EXPECT_EQ(Outer.Messages, std::vector<std::string>{"outer"});
}

// Collects Qt's messages for its lifetime.
class TQtLog {
public:
    // Qt takes a plain function pointer, so the record is static and outlives each object; it is
    // cleared here to start empty.
    TQtLog() : FPrevious(qInstallMessageHandler(&Record)) { Log().clear(); }
    ~TQtLog() { qInstallMessageHandler(FPrevious); }
    TQtLog(const TQtLog&) = delete;
    TQtLog& operator=(const TQtLog&) = delete;

    static std::vector<std::pair<QtMsgType, std::string>>& Log()
    {
        static std::vector<std::pair<QtMsgType, std::string>> Messages;
        return Messages;
    }

private:
    static void Record(QtMsgType Type, const QMessageLogContext&, const QString& Message)
    {
        Log().emplace_back(Type, Message.toStdString());
    }

    QtMessageHandler FPrevious;
};

TEST(Dispatch, WithoutASinkTheMessageIsLoggedAsCritical)
{
    TErrorSink Previous = ReplaceErrorSink({});
    {
        TQtLog Log;
        Dispatch([] { throw std::runtime_error("Cannot open file /x/a.mp3"); });
        EXPECT_EQ(TQtLog::Log(),
                  (std::vector<std::pair<QtMsgType, std::string>>{{QtCriticalMsg, "Cannot open file /x/a.mp3"}}));
    }
    ReplaceErrorSink(std::move(Previous));
}

} // namespace
