#pragma once

#include <QUrl>

#include <functional>
#include <string>
#include <string_view>

// Opens a document with the desktop's default program; true when the desktop
// took the request.
using TOpenDocument = std::function<bool(const std::string& Path)>;

// Asks the desktop to open a file with its default program, through the
// installed document opener (which tests replace by a recorder), or the
// desktop's own way while none is installed. False when nothing could be
// started to open it. The desktop may also find out later that it has no
// program for the file: Failed is then called from the event loop (the
// installed opener answers at once and never calls it).
bool OpenDocument(const std::string& Path, std::function<void()> Failed = {});

// Installs the way documents are opened, for as long as the running
// application object lives, and gives back the one it replaces (empty when
// there was none). Throws std::logic_error while there is no application
// object.
TOpenDocument ReplaceDocumentOpener(TOpenDocument Opener);

// The desktop's own way: the file's URL handed to xdg-open (an argument
// vector, never a command line), whose exit status says whether the desktop
// found a program for it; Failed is called from the event loop when it did
// not. Without xdg-open, Qt's own way, whose answer is all there is.
bool OpenWithDesktop(const std::string& Path, std::function<void()> Failed = {});

// The "file" URL of a local path, made from the path's bytes: every byte but
// the unreserved ones and "/" percent-encoded, so that a name that is not
// UTF-8 reaches the program that opens it unchanged, as a dropped URL is
// decoded back into the same bytes.
QUrl LocalFileUrl(std::string_view Path);
