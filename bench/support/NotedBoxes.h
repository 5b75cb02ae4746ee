#pragma once

#include "platform/ui/MessageBoxes.h"

#include <string>

// The window's message boxes in a benchmark: each box is written to the
// error stream under the program's name, counted, and answered at once, so
// that a benchmark never waits for a dialog and can tell that one came (an
// error that left a handler, a file the update could not write).
class TNotedBoxes : public IMessageBoxes {
public:
    // Count must outlive the boxes' use: the windows that show them.
    TNotedBoxes(std::string Program, int& Count) : FProgram(std::move(Program)), FCount(Count) {}
    TModalResult Show(const TMessageBox& Box) override;

private:
    std::string FProgram;
    int& FCount;
};
