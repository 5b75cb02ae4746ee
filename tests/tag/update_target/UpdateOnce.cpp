// One update as a program of its own, for tests that start it in a changed
// environment (a failing device loaded with LD_PRELOAD):
//
//   tag_update_target FILE
//
// writes the update tests' new tag (SampleTags.h) into FILE and exits with
// what happened (UpdateOnce.h).

#include <cstdio>
#include <exception>
#include <string>

#include "platform/system/FileStream.h"
#include "tag/ID3TagV1.h"
#include "SampleTags.h"
#include "UpdateOnce.h"

int main(int argc, char** argv)
{
    if (argc != 2)
        return UpdateBadArguments;
    bool fired = false;
    try {
        sample::UpdateWithNewTag(argv[1], fired);
    } catch (const EFOpenError&) {
        return UpdateOpenError;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "tag_update_target: %s\n", e.what());
        return UpdateOtherError;
    }
    return fired ? UpdateEvent : UpdateNoEvent;
}
