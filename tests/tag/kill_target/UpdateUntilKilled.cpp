// The update's loop over many files, as a program of its own that a test can
// kill at any moment: every file is read (LoadFromFile) and written
// (UpdateFile) as the window's update does it, one after another.
//
//   tag_kill_target FOLDER COUNT READY_AFTER
//
// updates FOLDER/00000.mp3 ... in order, and writes one byte to file
// descriptor 3 once READY_AFTER files have been updated, so that the test
// knows the run is under way. Exits 0 after the last file, 1 on bad
// arguments, 2 when a file was not updated.

#include <cstdio>
#include <cstdlib>
#include <exception>
#include <string>
#include <unistd.h>

#include "tag/ID3TagV1.h"

int main(int argc, char** argv)
{
    if (argc != 4)
        return 1;
    const std::string folder = argv[1];
    const long count = std::strtol(argv[2], nullptr, 10);
    const long readyAfter = std::strtol(argv[3], nullptr, 10);
    TID3TagV1 tag(nullptr);
    long updated = 0;
    tag.OnUpdate = [&](TComponent*) { ++updated; };
    try {
        for (long i = 0; i < count; ++i) {
            char name[32];
            std::snprintf(name, sizeof name, "/%05ld.mp3", i);
            const std::string path = folder + name;
            tag.LoadFromFile(path);
            tag.SetTitle("Written before the kill");
            tag.SetArtist("Larkspur");
            tag.SetAlbum("Kill test");
            tag.SetYear(2024);
            tag.SetComment("every byte or none");
            tag.SetTrack(9);
            tag.SetGenre(17);
            const long before = updated;
            tag.UpdateFile(path);
            if (updated != before + 1)
                return 2;
            if (updated == readyAfter) {
                const char ready = 'R';
                if (::write(3, &ready, 1) != 1)
                    return 2;
            }
        }
    } catch (const std::exception& e) {
        std::fprintf(stderr, "tag_kill_target: %s\n", e.what());
        return 2;
    }
    return 0;
}
