#include "platform/ui/PlatformStart.h"

#include <QByteArray>
#include <QMessageLogContext>
#include <QString>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

struct TPlatformStart::TState {
    struct THeld {
        QtMsgType Type;
        QByteArray Category;
        QString Text;
    };
    QtMessageHandler Previous = nullptr;
    std::vector<THeld> Held; // the platform plug-in's warnings
};

namespace {

// The state of the start in progress: Qt's message handler is a plain
// function, so this is how it reaches it. Set only while a TPlatformStart
// lives.
TPlatformStart::TState* Start = nullptr;

bool FromPlatformPlugin(const QMessageLogContext& Context)
{
    return Context.category && std::strncmp(Context.category, "qt.qpa", 6) == 0;
}

// The first line of a message.
std::string FirstLine(const QString& Text)
{
    const QString Line = Text.section(QLatin1Char('\n'), 0, 0).trimmed();
    return Line.toLocal8Bit().toStdString();
}

void OnMessage(QtMsgType Type, const QMessageLogContext& Context, const QString& Text)
{
    if (Type == QtFatalMsg) {
        const QString& Why = Start->Held.empty() ? Text : Start->Held.front().Text;
        std::fflush(stdout);
        std::fprintf(stderr, "larkspur: no display: %s\n", FirstLine(Why).c_str());
        std::fflush(stderr);
        std::_Exit(1);
    }
    if (FromPlatformPlugin(Context) && Type != QtDebugMsg && Type != QtInfoMsg) {
        Start->Held.push_back({Type, Context.category, Text});
        return;
    }
    Start->Previous(Type, Context, Text);
}

} // namespace

TPlatformStart::TPlatformStart() : FState(std::make_unique<TState>())
{
    Start = FState.get();
    FState->Previous = qInstallMessageHandler(OnMessage);
}

TPlatformStart::~TPlatformStart()
{
    qInstallMessageHandler(FState->Previous);
    Start = nullptr;
    for (const TState::THeld& Message : FState->Held) {
        const QMessageLogContext Context(nullptr, 0, nullptr, Message.Category.constData());
        FState->Previous(Message.Type, Context, Message.Text);
    }
}
