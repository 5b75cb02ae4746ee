#pragma once

#include <string>

// Asks the desktop to open a file with its default program, through the
// application's document opener (which tests replace by a recorder). The
// answer is not examined: when nothing opens the file, nothing is reported.
void OpenDocument(const std::string& Path);

// The desktop's own way: the file's URL handed to the default program. Never
// a command line.
void OpenWithDesktop(const std::string& Path);
