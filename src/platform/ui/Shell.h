#pragma once

#include <functional>
#include <string>

// Opens a document with the desktop's default program; the answer is not
// examined.
using TOpenDocument = std::function<void(const std::string& Path)>;

// Asks the desktop to open a file with its default program, through the
// installed document opener (which tests replace by a recorder), or the
// desktop's own way while none is installed. When nothing opens the file,
// nothing is reported.
void OpenDocument(const std::string& Path);

// Installs the way documents are opened, for as long as the running
// application object lives, and gives back the one it replaces (empty when
// there was none). Throws std::logic_error while there is no application
// object.
TOpenDocument ReplaceDocumentOpener(TOpenDocument Opener);

// The desktop's own way: the file's URL handed to the default program. Never
// a command line.
void OpenWithDesktop(const std::string& Path);
