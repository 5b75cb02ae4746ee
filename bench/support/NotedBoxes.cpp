/*
 * Prints each message box to stderr, counts it and answers Ok without waiting.
 */
#include "support/NotedBoxes.h"

#include <cstdio>

TModalResult TNotedBoxes::Show(const TMessageBox& Box)
{
    std::fprintf(stderr, "%s: box \"%s\": %s\n", FProgram.c_str(), Box.Caption.c_str(), Box.Text.c_str());
    ++FCount;
    return TModalResult::Ok;
}
