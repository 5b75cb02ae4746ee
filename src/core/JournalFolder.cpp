/*
 * Finds, checks and opens the undo journal's folder and does the file work on the runs in it. Open
 * takes the path from the environment; OpenAt checks the folder through the descriptor it has just
 * opened, and the later calls reach the run files relative to that descriptor, so they stay in the
 * checked folder even if its path is renamed. Reading and appending go through OpenRun, which
 * makes like checks on the file. Locks keep readers and writers apart: CreateRun and AppendToRun
 * ask for an exclusive one, ReadRun for a shared one, and none of them waits.
 */
#include "core/JournalFolder.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <pwd.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <system_error>
#include <unistd.h>

namespace {

std::string Octal(mode_t Mode)
{
    // The mask leaves at most four octal digits, so the text fits: a folder's 040755 gives "0755".
    char text[8];
    std::snprintf(text, sizeof text, "%04o", static_cast<unsigned>(Mode & 07777));
    return text;
}

// Must be called while errno is still that of the failed call, before another system call can
// change it.
std::string Reason()
{
    return std::strerror(errno);
}

std::string HomeFolder()
{
    // An empty HOME counts as unset. The password entry asked next is that of the effective user,
    // the one OpenAt compares the folder's owner with.
    if (const char* home = std::getenv("HOME"); home && *home)
        return home;
    if (const passwd* user = ::getpwuid(::geteuid()); user && user->pw_dir)
        return user->pw_dir;
    return {};
}

// Makes every folder of Path that is missing, for the user alone.
void MakeFolders(const std::string& Path)
{
    // The search starts at 1 to pass over the leading slash: "/a/b/c" makes "/a" and "/a/b" here
    // and the last folder below. Results are not looked at, since a parent that exists fails too;
    // one that could not be made shows when the last mkdir fails.
    for (std::size_t at = Path.find('/', 1); at != std::string::npos; at = Path.find('/', at + 1))
        ::mkdir(Path.substr(0, at).c_str(), 0700);
    // EEXIST also comes when a file or a link has the name; the open in OpenAt then refuses it.
    if (::mkdir(Path.c_str(), 0700) != 0 && errno != EEXIST)
        throw EJournalError("Cannot make the undo journal folder " + Path + ": " + Reason());
}

// A run file's name: "run-" + 20 digits of its stamp + "-" + process + ".journal".
bool ParseRunName(std::string_view Name, std::uint64_t& Stamp)
{
    constexpr std::string_view prefix = "run-", suffix = ".journal";
    // 22 stands for the 20 digits, the dash after them and at least one character of the process
    // part, so the indexing below stays inside the name.
    if (Name.size() < prefix.size() + 22 + suffix.size() || !Name.starts_with(prefix) || !Name.ends_with(suffix))
        return false;
    Stamp = 0;
    for (std::size_t i = 0; i < 20; ++i) {
        const char c = Name[prefix.size() + i];
        if (c < '0' || c > '9')
            return false;
        Stamp = Stamp * 10 + static_cast<std::uint64_t>(c - '0');
    }
    return Name[prefix.size() + 20] == '-';
}

} // namespace

std::string JournalFolderPath()
{
    // A relative XDG_STATE_HOME is to be ignored.
    if (const char* state = std::getenv("XDG_STATE_HOME"); state && state[0] == '/')
        return std::string(state) + "/larkspur";
    return HomeFolder() + "/.local/state/larkspur";
}

std::optional<TJournalFolder> TJournalFolder::Open(bool Make)
{
    return OpenAt(JournalFolderPath(), Make);
}

std::optional<TJournalFolder> TJournalFolder::OpenAt(const std::string& Path, bool Make)
{
    if (Path.empty() || Path[0] != '/')
        throw EJournalError("The undo journal has no folder: neither XDG_STATE_HOME nor HOME names one");
    if (Make)
        MakeFolders(Path);
    TOwnedFd fd(::open(Path.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
    if (!fd) {
        // A missing folder is an ordinary answer only when the caller did not ask for it to be
        // made.
        if (errno == ENOENT && !Make)
            return std::nullopt;
        // Kept now, as the lstat below may change errno.
        const std::string reason = Reason();
        // A link fails as "no folder" or as a loop, depending on the flags.
        struct stat st {};
        if (::lstat(Path.c_str(), &st) == 0 && S_ISLNK(st.st_mode))
            throw EJournalError("The undo journal folder " + Path + " is a link");
        throw EJournalError("Cannot open the undo journal folder " + Path + ": " + reason);
    }
    // Asked of the open descriptor, not of the path, so that the owner and mode checked are those
    // of the folder used from here on.
    struct stat st {};
    if (::fstat(fd.Get(), &st) != 0)
        throw EJournalError("Cannot open the undo journal folder " + Path + ": " + Reason());
    if (st.st_uid != ::geteuid())
        throw EJournalError("The undo journal folder " + Path + " belongs to another user");
    // 077 covers the bits of group and others: 0700 passes, while 0750 leaves 050 and is refused.
    // An existing folder's mode is not changed, even when Make is set.
    if ((st.st_mode & 077) != 0)
        throw EJournalError("Others may use the undo journal folder " + Path + " (mode " + Octal(st.st_mode) +
                            "); it must be 0700");
    return TJournalFolder(Path, std::move(fd));
}

std::vector<TRunFileName> TJournalFolder::Runs() const
{
    std::vector<TRunFileName> runs;
    // The listing reads through a descriptor of its own, so that the folder's
    // stays where it is.
    DIR* dir = ::fdopendir(::fcntl(FFd.Get(), F_DUPFD_CLOEXEC, 0));
    if (!dir)
        throw EJournalError("Cannot read the undo journal folder " + FPath + ": " + Reason());
    ::rewinddir(dir);
    while (const dirent* entry = ::readdir(dir)) {
        TRunFileName run;
        if (!ParseRunName(entry->d_name, run.Stamp))
            continue;
        struct stat st {};
        // A link is judged as itself and so is no regular file. A file that went away since it was
        // listed is left out as well.
        if (::fstatat(FFd.Get(), entry->d_name, &st, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISREG(st.st_mode))
            continue;
        run.Name = entry->d_name;
        run.Size = st.st_size;
        runs.push_back(std::move(run));
    }
    ::closedir(dir);
    // readdir promises no order, and Prune counts on the oldest coming first. The name settles
    // equal stamps, so two processes that began at the same stamp keep a fixed order.
    std::ranges::sort(runs, [](const TRunFileName& A, const TRunFileName& B) {
        return A.Stamp != B.Stamp ? A.Stamp < B.Stamp : A.Name < B.Name;
    });
    return runs;
}

TOwnedFd TJournalFolder::CreateRun(std::uint64_t Stamp, std::string& Name) const
{
    // O_EXCL refuses a name already taken, so no earlier run is written over; the next try uses a
    // stamp one higher. The stamp in the name can therefore be a little later than the one asked
    // for.
    for (int attempt = 0; attempt < 1000; ++attempt, ++Stamp) {
        char name[64];
        // Padded with zeros to 20 digits, enough for the largest 64-bit value and the width
        // ParseRunName expects.
        std::snprintf(name, sizeof name, "run-%020llu-%ld.journal", static_cast<unsigned long long>(Stamp),
                      static_cast<long>(::getpid()));
        TOwnedFd fd(::openat(FFd.Get(), name, O_WRONLY | O_APPEND | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600));
        if (fd) {
            Name = name;
            // A new file no one else has open: the lock is had at once.
            if (::flock(fd.Get(), LOCK_EX | LOCK_NB) != 0) {}
            return fd;
        }
        if (errno != EEXIST)
            throw EJournalError("Cannot make a file in the undo journal folder " + FPath + ": " + Reason());
    }
    throw EJournalError("Cannot make a file in the undo journal folder " + FPath);
}

TOwnedFd TJournalFolder::OpenRun(std::string_view Name, int Flags) const
{
    const std::string path = FPath + "/" + std::string(Name);
    // O_NONBLOCK keeps the open from hanging on a FIFO with a run's name; the check for a regular
    // file follows once it is open.
    TOwnedFd fd(::openat(FFd.Get(), std::string(Name).c_str(), Flags | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK));
    if (!fd) {
        // This is how O_NOFOLLOW reports a link in the last part of the path.
        if (errno == ELOOP)
            throw EJournalError("The undo journal file " + path + " is a link");
        throw EJournalError("Cannot open the undo journal file " + path + ": " + Reason());
    }
    struct stat st {};
    if (::fstat(fd.Get(), &st) != 0 || !S_ISREG(st.st_mode))
        throw EJournalError("The undo journal file " + path + " is no regular file");
    if (st.st_uid != ::geteuid())
        throw EJournalError("The undo journal file " + path + " belongs to another user");
    if ((st.st_mode & 077) != 0)
        throw EJournalError("Others may use the undo journal file " + path + " (mode " + Octal(st.st_mode) + ")");
    return fd;
}

TRunBytes TJournalFolder::ReadRun(std::string_view Name) const
{
    const std::string path = FPath + "/" + std::string(Name);
    TOwnedFd fd = OpenRun(Name, O_RDONLY);
    // Locked before the size is taken, so that a writer that honours the lock cannot shorten the
    // file while it is mapped; touching a mapped page past the new end would raise SIGBUS.
    if (::flock(fd.Get(), LOCK_SH | LOCK_NB) != 0) {
        if (errno == EWOULDBLOCK)
            throw EJournalError("The undo journal file " + path + " is being written by an update still running");
        throw EJournalError("Cannot read the undo journal file " + path + ": " + Reason());
    }
    struct stat st {};
    if (::fstat(fd.Get(), &st) != 0)
        throw EJournalError("Cannot read the undo journal file " + path + ": " + Reason());
    try {
        // Mapped, not copied: a run of many files is megabytes.
        TMappedFile bytes(fd.Get(), static_cast<std::size_t>(st.st_size));
        // The descriptor goes along with the mapping, as closing it here would give up the lock
        // while the bytes are still in use.
        return TRunBytes(std::move(fd), std::move(bytes));
    } catch (const std::system_error& error) {
        // RunJournalCommand, RunStates and HistoryLines catch EJournalError only, so a mapping
        // failure is turned into one.
        throw EJournalError("Cannot read the undo journal file " + path + ": " + error.what());
    }
}

// Takes no lock, unlike ReadRun, so it can also look at a file that an update is still writing.
void TJournalFolder::ReadRunEnds(std::string_view Name, std::size_t HeadBytes, std::size_t TailBytes, std::string& Head,
                                 std::string& Tail) const
{
    const TOwnedFd fd = OpenRun(Name, O_RDONLY);
    struct stat st {};
    if (::fstat(fd.Get(), &st) != 0)
        throw EJournalError("Cannot read the undo journal file " + FPath + "/" + std::string(Name) + ": " + Reason());
    const auto size = static_cast<std::size_t>(st.st_size);
    auto readAt = [&](std::string& Out, std::size_t Count, std::size_t At) {
        Out.assign(Count, '\0');
        ssize_t n;
        do
            n = ::pread(fd.Get(), Out.data(), Count, static_cast<off_t>(At));
        while (n < 0 && errno == EINTR);
        // A failed read leaves the string empty and a short one leaves what came, so callers may
        // get less than they asked for.
        Out.resize(n > 0 ? static_cast<std::size_t>(n) : 0);
    };
    readAt(Head, std::min(HeadBytes, size), 0);
    // The min keeps the offset from going below zero. With TailBytes 4096, a file of 5000 bytes is
    // read from 904, and one of 3000 from 0.
    readAt(Tail, std::min(TailBytes, size), size - std::min(TailBytes, size));
}

void TJournalFolder::AppendToRun(std::string_view Name, std::int64_t Keep, std::string_view Bytes) const
{
    const std::string what = "the undo journal file " + FPath + "/" + std::string(Name);
    const TOwnedFd fd = OpenRun(Name, O_WRONLY);
    // Not while an update still writes the file, or another reads it.
    if (::flock(fd.Get(), LOCK_EX | LOCK_NB) != 0)
        throw EJournalError("Cannot write " + what + ": " + (errno == EWOULDBLOCK ? "it is in use" : Reason()));
    // The size is taken under the lock, so it still holds for the cut and the write below.
    struct stat st {};
    if (::fstat(fd.Get(), &st) != 0)
        throw EJournalError("Cannot write " + what + ": " + Reason());
    // Cuts only: ftruncate on a file shorter than Keep would pad it with zeros.
    if (st.st_size > Keep && ::ftruncate(fd.Get(), Keep) != 0)
        throw EJournalError("Cannot write " + what + ": " + Reason());
    // The file is opened without O_APPEND, so writing would otherwise start at 0, over the first
    // record.
    if (::lseek(fd.Get(), 0, SEEK_END) < 0)
        throw EJournalError("Cannot write " + what + ": " + Reason());
    // The smaller value is the file's length now, the point a failed write goes back to: Keep 300
    // gives 300 for a file that had 340 bytes, and 260 for one that had 260.
    WriteWhole(fd.Get(), std::min<std::int64_t>(Keep, st.st_size), Bytes, FPath, Name);
}

void TJournalFolder::RemoveRun(std::string_view Name) const
{
    ::unlinkat(FFd.Get(), std::string(Name).c_str(), 0);
}

void TJournalFolder::Prune() const
{
    std::vector<TRunFileName> runs = Runs();
    std::int64_t total = 0;
    for (const TRunFileName& run : runs)
        total += run.Size;
    std::size_t first = 0;
    // Stops at one run whatever its size, so the newest stays. With 22 small runs the oldest two
    // go; with runs of 30, 30 and 20 MiB, 80 in all, the first goes and 50 remain.
    while (runs.size() - first > 1 && (runs.size() - first > JournalMaxRuns || total > JournalMaxBytes)) {
        ::unlinkat(FFd.Get(), runs[first].Name.c_str(), 0);
        total -= runs[first].Size;
        ++first;
    }
}

void WriteWhole(int Fd, std::int64_t Keep, std::string_view Bytes, std::string_view Folder, std::string_view Name)
{
    while (!Bytes.empty()) {
        const ssize_t n = ::write(Fd, Bytes.data(), Bytes.size());
        if (n < 0 && errno == EINTR)
            continue;
        // Zero counts as a failure, since trying again might never get further.
        if (n <= 0) {
            // Put into words before ftruncate can change errno.
            const std::string reason = n < 0 ? Reason() : "nothing was written";
            // No half record stays behind to be taken for damage.
            if (::ftruncate(Fd, Keep) != 0) {}
            throw EJournalError("Cannot write the undo journal file " + std::string(Folder) + "/" + std::string(Name) +
                                ": " + reason);
        }
        // A short write is no failure by itself: when 60 of 100 bytes went out, the next round
        // writes the other 40.
        Bytes.remove_prefix(static_cast<std::size_t>(n));
    }
}
