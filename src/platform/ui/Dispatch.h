#pragma once

#include <functional>
#include <string>

// Runs one event handler. Every control calls its handlers through here: an
// exception that leaves the handler is caught, so that none crosses Qt's
// event loop, and its message goes to the error sink; the program goes on.
void Dispatch(const std::function<void()>& Handler);

// Takes the message of an exception that left a handler ("Unknown error"
// for one of no known kind). The application installs the one that shows
// the default error box; while none is installed the message is logged as a
// critical message.
using TErrorSink = std::function<void(const std::string& Message)>;

// Installs the sink for as long as the running application object lives,
// and gives back the one it replaces (empty when there was none). Throws
// std::logic_error while there is no application object.
TErrorSink ReplaceErrorSink(TErrorSink Sink);
