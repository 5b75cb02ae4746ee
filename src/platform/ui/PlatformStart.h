#pragma once

#include <memory>

// Qt aborts the program when its platform plug-in cannot start: a display
// that stops answering between the check and the start, a platform that the
// environment names and that does not exist. Around the application object's
// construction, this turns that end into one line on the error output,
// "larkspur: no display: " and the reason (the plug-in's first warning, else
// Qt's own message), and exit status 1: never a signal. The plug-in's
// warnings are held back meanwhile and passed on when the start succeeds;
// every other message is passed on as it comes.
class TPlatformStart {
public:
    TPlatformStart();
    ~TPlatformStart();
    TPlatformStart(const TPlatformStart&) = delete;
    TPlatformStart& operator=(const TPlatformStart&) = delete;

    struct TState;

private:
    std::unique_ptr<TState> FState;
};
