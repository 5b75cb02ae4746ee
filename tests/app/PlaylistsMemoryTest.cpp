// The memory a playlist read takes: the playlist's own bytes once, and not
// much more, whatever its lines hold. Each read runs in a program of its own
// (peak_target/), which reports how far the read raised its resident memory.
#include "support/Fixture.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstddef>
#include <cstdio>
#include <fcntl.h>
#include <ostream>
#include <sstream>
#include <string>
#include <string_view>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

// About this many bytes per playlist: large enough that a second copy of the
// text stands out from the program's own memory.
constexpr std::size_t PlaylistSize = 32u << 20;
// What the read may take besides the text: at most half the text again, plus
// a little for the reader's own objects.
constexpr double AllowedRatio = 1.5;
constexpr long long Slack = 8ll << 20;

struct TPeakCase {
    const char* Name;
    const char* Kind; // "m3u" or "pls", as the helper takes it
    std::string Head;
    // The i-th piece of the body; pieces are written until the file holds
    // PlaylistSize bytes or more.
    std::string (*Piece)(std::size_t i);
    std::string Tail;
};

void PrintTo(const TPeakCase& Case, std::ostream* Out)
{
    *Out << Case.Name;
}

// Writes the playlist in large blocks; gives its size.
std::size_t WritePlaylist(const std::string& Path, const TPeakCase& Case)
{
    const int fd = ::open(Path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0)
        return 0;
    std::size_t written = 0;
    std::string block = Case.Head;
    const auto flush = [&] {
        for (std::size_t at = 0; at < block.size();) {
            const ssize_t n = ::write(fd, block.data() + at, block.size() - at);
            if (n <= 0)
                return false;
            at += static_cast<std::size_t>(n);
        }
        written += block.size();
        block.clear();
        return true;
    };
    bool ok = true;
    for (std::size_t i = 0; ok && written + block.size() < PlaylistSize; ++i) {
        block += Case.Piece(i);
        if (block.size() >= (1u << 20))
            ok = flush();
    }
    block += Case.Tail;
    ok = ok && flush();
    ok = ::close(fd) == 0 && ok;
    return ok ? written : 0;
}

struct TPeak {
    long long Before = 0; // resident bytes before the read
    long long Peak = 0;   // highest resident bytes during it
    int Listed = -1;
};

// Runs the helper on the playlist; false with a message when it failed.
bool MeasureRead(const char* Kind, const std::string& Path, TPeak& Result, std::string& Problem)
{
    int out[2];
    if (::pipe2(out, O_CLOEXEC) != 0) {
        Problem = "no pipe";
        return false;
    }
    std::string program = LARKSPUR_PEAK_TARGET, kind = Kind, path = Path;
    char* argv[] = {program.data(), kind.data(), path.data(), nullptr};
    // The environment as it is, but for AddressSanitizer's quarantine, which
    // keeps freed memory resident and would count it as the read's.
    std::vector<std::string> variables;
    std::string sanitizer = "ASAN_OPTIONS=";
    for (char** variable = environ; *variable; ++variable) {
        const std::string_view text = *variable;
        if (text.starts_with(sanitizer))
            sanitizer = std::string(text) + ":";
        else
            variables.emplace_back(text);
    }
    variables.push_back(sanitizer + "quarantine_size_mb=0:thread_local_quarantine_size_kb=0");
    std::vector<char*> envp;
    for (std::string& variable : variables)
        envp.push_back(variable.data());
    envp.push_back(nullptr);

    const pid_t pid = ::fork();
    if (pid == 0) {
        if (::dup2(out[1], STDOUT_FILENO) < 0)
            ::_exit(126);
        ::execve(program.c_str(), argv, envp.data());
        ::_exit(127);
    }
    ::close(out[1]);
    std::string text;
    char buffer[256];
    for (;;) {
        const ssize_t n = ::read(out[0], buffer, sizeof buffer);
        if (n > 0)
            text.append(buffer, static_cast<std::size_t>(n));
        else if (n == 0 || errno != EINTR)
            break;
    }
    ::close(out[0]);
    if (pid < 0) {
        Problem = "no fork";
        return false;
    }
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {}
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        Problem = "the helper failed, status " + std::to_string(status);
        return false;
    }
    std::istringstream numbers(text);
    if (!(numbers >> Result.Before >> Result.Peak >> Result.Listed)) {
        Problem = "the helper printed \"" + text + "\"";
        return false;
    }
    return true;
}

class PlaylistMemory : public ::testing::TestWithParam<TPeakCase> {};

TEST_P(PlaylistMemory, PeakStaysWithinHalfTheTextAgain)
{
    const TPeakCase& Case = GetParam();
    fixture::TempDir Dir;
    const std::string Path = Dir / (std::string("list.") + Case.Kind);
    const std::size_t Size = WritePlaylist(Path, Case);
    ASSERT_GE(Size, PlaylistSize);

    TPeak Read;
    std::string Problem;
    ASSERT_TRUE(MeasureRead(Case.Kind, Path, Read, Problem)) << Problem;
    EXPECT_EQ(Read.Listed, 0);
    const long long Growth = Read.Peak - Read.Before;
    EXPECT_LE(Growth, static_cast<long long>(AllowedRatio * static_cast<double>(Size)) + Slack)
        << "the read of " << Size << " bytes raised the resident memory by " << Growth << " bytes ("
        << static_cast<double>(Growth) / static_cast<double>(Size) << " times the playlist)";
}

std::string Letter(std::size_t)
{
    return "a";
}

std::string LineFeed(std::size_t)
{
    return "\n";
}

std::string M3UPair(std::size_t i)
{
    return "#EXTINF:215,Larkspur - Song " + std::to_string(i) + "\r\nMissing/" + std::to_string(i) + ".ogg\r\n";
}

// An M3U playlist as Linux players write it, without the header: directives
// and an empty line around each entry, which names an MP3 file that does not
// exist.
std::string PlayerM3UEntry(std::size_t i)
{
    return "#EXTINF:215,Larkspur - Song " + std::to_string(i) + "\n#EXTGRP:Larkspur\n\nMissing/" + std::to_string(i) +
        ".mp3\n";
}

// Entries as players write them, naming files that do not exist.
std::string PLSEntry(std::size_t i)
{
    const std::string n = std::to_string(i + 1);
    return "File" + n + "=Missing/" + n + ".mp3\r\nTitle" + n + "=Larkspur - Song " + n + "\r\nLength" + n + "=215\r\n";
}

// The same, numbered from the top down.
std::string PLSEntryDown(std::size_t i)
{
    const std::string n = std::to_string(2000000000 - i);
    return "File" + n + "=Missing/" + n + ".mp3\r\nTitle" + n + "=Larkspur - Song " + n + "\r\nLength" + n + "=215\r\n";
}

// Short lines of entries with no name, numbered from the top down.
std::string EmptyEntryDown(std::size_t i)
{
    return "File" + std::to_string(2000000000 - i) + "=\n";
}

std::string TinyKey(std::size_t i)
{
    return "k" + std::to_string(i) + "=\n";
}

INSTANTIATE_TEST_SUITE_P(
    Playlists, PlaylistMemory,
    ::testing::Values(
        // One line that is not the header: nothing to list.
        TPeakCase{"OneLineM3U", "m3u", "#EXTM3U", Letter, ""},
        // One entry line as long as the file, ending in ".mp3".
        TPeakCase{"OneLongEntryM3U", "m3u", "#EXTM3U\n#EXTINF:1,x\n", Letter, ".mp3\n"},
        TPeakCase{"EmptyLinesM3U", "m3u", "#EXTM3U\n", LineFeed, ""},
        TPeakCase{"ManyEntriesM3U", "m3u", "#EXTM3U\r\n", M3UPair, ""},
        TPeakCase{"ManyPlayerWrittenEntriesM3U", "m3u", "\xEF\xBB\xBF", PlayerM3UEntry, ""},
        TPeakCase{"OneLongValuePLS", "pls", "[playlist]\nNumberOfEntries=1\nFile1=", Letter, ".mp3\n"},
        TPeakCase{"ManyEntriesPLS", "pls", "[playlist]\r\nNumberOfEntries=2147483647\r\n", PLSEntry, "Version=2\r\n"},
        TPeakCase{"ManyEntriesNumberedDownPLS", "pls", "[playlist]\r\nNumberOfEntries=2147483647\r\n", PLSEntryDown,
                  "Version=2\r\n"},
        TPeakCase{"ManyShortEntriesNumberedDownPLS", "pls", "[playlist]\nNumberOfEntries=2147483647\n", EmptyEntryDown,
                  ""},
        TPeakCase{"ManyTinyKeysPLS", "pls", "[playlist]\nNumberOfEntries=1\n", TinyKey, "File1=a.mp3\n"}),
    [](const auto& Info) { return std::string(Info.param.Name); });

} // namespace
