// One playlist read into the window's file list, as a program of its own, so
// that a test can see how far the read raised the process's resident memory:
//
//   playlist_peak_target m3u|pls PLAYLIST
//
// creates the application and the main window, notes the resident set size,
// clears the kernel's record of the peak, reads the playlist and prints three
// numbers: the resident bytes before the read, the peak resident bytes since
// the record was cleared (since start when it could not be cleared), and the
// number of entries listed. Exits 0 after printing, 1 on bad arguments or
// when /proc cannot be read, 2 when the read threw.

#include "app/Unit1.h"
#include "platform/ui/Application.h"
#include "platform/ui/ListView.h"

#include <cstdio>
#include <cstring>
#include <exception>
#include <fstream>
#include <optional>
#include <string>
#include <string_view>

namespace {

// A "Name:  N kB" field of /proc/self/status, in bytes.
std::optional<long long> StatusBytes(std::string_view Name)
{
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.starts_with(Name) && line.size() > Name.size() && line[Name.size()] == ':')
            return std::stoll(line.substr(Name.size() + 1)) * 1024;
    return std::nullopt;
}

// Lets the peak start again from the present resident size.
void ClearPeak()
{
    std::ofstream clear("/proc/self/clear_refs");
    clear << "5";
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 3 || (std::strcmp(argv[1], "m3u") != 0 && std::strcmp(argv[1], "pls") != 0))
        return 1;
    const bool m3u = std::strcmp(argv[1], "m3u") == 0;
    const std::string path = argv[2];
    int appArgc = 1;
    TApplication app(appArgc, argv);
    TfrmMain form;

    const auto before = StatusBytes("VmRSS");
    ClearPeak();
    try {
        if (m3u)
            form.LoadM3UPlaylist(path);
        else
            form.LoadPLSPlaylist(path);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "playlist_peak_target: %s\n", e.what());
        return 2;
    }
    const auto peak = StatusBytes("VmHWM");
    if (!before || !peak)
        return 1;
    std::printf("%lld %lld %d\n", *before, *peak, form.lvFiles->Count());
    return 0;
}
