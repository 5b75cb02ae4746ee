#pragma once

#include <array>
#include <cerrno>
#include <climits>
#include <csignal>
#include <cstdint>
#include <string>
#include <elf.h>
#include <sys/ptrace.h>
#include <sys/uio.h>
#include <sys/user.h>
#include <sys/syscall.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include "ChildProcess.h"

// A child process traced system call by system call, so that a test can act
// at the exact moment a call is made or has returned, as another program
// could, or kill the child there.
inline constexpr int TraceUnavailable = -2;
// The exit of a child that a test killed at a stop.
inline constexpr int KilledAtStop = -3;

// One stop of the traced child: the entry of a system call, or its return.
struct TSyscallStop {
    pid_t Pid;
    bool Entry;                        // false: the call has returned
    long Number;                       // the call's number (SYS_...), also at its return
    std::array<std::uint64_t, 6> Args; // the call's arguments, also at its return
    std::int64_t Result;               // at the return: its result, -errno on failure

    // What the child's descriptor Fd names now ("" when it has none).
    std::string Descriptor(std::uint64_t Fd) const
    {
        const std::string link = "/proc/" + std::to_string(Pid) + "/fd/" + std::to_string(Fd);
        char target[PATH_MAX];
        const ssize_t n = ::readlink(link.c_str(), target, sizeof target);
        return n > 0 ? std::string(target, static_cast<std::size_t>(n)) : std::string();
    }
    bool Writes() const
    {
        return Number == SYS_write || Number == SYS_pwrite64 || Number == SYS_pwritev || Number == SYS_pwritev2;
    }
    // A call that writes into the file named Path (the path its descriptor
    // shows in /proc, links resolved).
    bool WritesTo(const std::string& Path) const { return Writes() && Descriptor(Args[0]) == Path; }

    // At a return: makes the call report the error Errno to the child, as
    // the kernel does when it fails (what the call did stays done). False
    // where this cannot be done here.
    bool Fail(int Errno) const
    {
        if (Entry)
            return false;
#if defined(__x86_64__)
        user_regs_struct regs{};
        if (::ptrace(PTRACE_GETREGS, Pid, nullptr, &regs) != 0)
            return false;
        regs.rax = static_cast<unsigned long long>(-static_cast<long long>(Errno));
        return ::ptrace(PTRACE_SETREGS, Pid, nullptr, &regs) == 0;
#elif defined(__aarch64__)
        user_pt_regs regs{};
        iovec io{&regs, sizeof regs};
        if (::ptrace(PTRACE_GETREGSET, Pid, NT_PRSTATUS, &io) != 0)
            return false;
        regs.regs[0] = static_cast<unsigned long long>(-static_cast<long long>(Errno));
        return ::ptrace(PTRACE_SETREGSET, Pid, NT_PRSTATUS, &io) == 0;
#else
        (void)Errno;
        return false;
#endif
    }
};

// What the test does with the child after a stop.
enum class TTraceStep {
    Next,    // on to the next stop
    Release, // the child runs untraced to its end
    Kill,    // SIGKILL, there and then
};

// Runs Body in a forked child that this process traces, and calls OnStop
// with each stop of its system calls; the child waits until OnStop has
// returned. Gives the child's exit code (Body's result, or ChildThrew),
// KilledAtStop, TraceUnavailable when the child cannot be traced here, or -1.
template <class F, class G>
int RunTraced(F Body, G OnStop)
{
    const pid_t pid = ::fork();
    if (pid == 0) {
        if (::ptrace(PTRACE_TRACEME, 0, nullptr, nullptr) != 0)
            ::_exit(TraceUnavailable & 0xff);
        ::raise(SIGSTOP); // the parent sets its options while the child waits here
        int code = ChildThrew;
        try {
            code = Body();
        } catch (...) {
        }
        ::_exit(code);
    }
    if (pid < 0)
        return -1;
    auto wait = [pid](int& Status) {
        while (::waitpid(pid, &Status, 0) < 0)
            if (errno != EINTR)
                return false;
        return true;
    };
    int status = 0;
    if (!wait(status))
        return -1;
    if (WIFEXITED(status))
        return WEXITSTATUS(status) == (TraceUnavailable & 0xff) ? TraceUnavailable : -1;
    if (::ptrace(PTRACE_SETOPTIONS, pid, nullptr, PTRACE_O_TRACESYSGOOD | PTRACE_O_EXITKILL) != 0) {
        ::kill(pid, SIGKILL);
        wait(status);
        return TraceUnavailable;
    }
    bool released = false;
    TSyscallStop stop{pid, false, -1, {}, 0};
    int pass = 0; // a signal the child got, handed on
    for (;;) {
        if (::ptrace(released ? PTRACE_CONT : PTRACE_SYSCALL, pid, nullptr, pass) != 0 || !wait(status))
            return -1;
        pass = 0;
        if (WIFEXITED(status))
            return WEXITSTATUS(status);
        if (WIFSIGNALED(status))
            return -1;
        if (!WIFSTOPPED(status))
            continue;
        if (WSTOPSIG(status) != (SIGTRAP | 0x80)) {
            pass = WSTOPSIG(status) == SIGSTOP ? 0 : WSTOPSIG(status);
            continue;
        }
        __ptrace_syscall_info info{};
        if (::ptrace(PTRACE_GET_SYSCALL_INFO, pid, sizeof info, &info) <= 0)
            continue;
        if (info.op == PTRACE_SYSCALL_INFO_ENTRY) {
            stop.Entry = true;
            stop.Number = static_cast<long>(info.entry.nr);
            for (std::size_t i = 0; i < stop.Args.size(); ++i)
                stop.Args[i] = info.entry.args[i];
            stop.Result = 0;
        } else if (info.op == PTRACE_SYSCALL_INFO_EXIT) {
            stop.Entry = false;
            stop.Result = info.exit.rval;
        } else {
            continue;
        }
        switch (OnStop(static_cast<const TSyscallStop&>(stop))) {
        case TTraceStep::Next: break;
        case TTraceStep::Release: released = true; break;
        case TTraceStep::Kill:
            ::kill(pid, SIGKILL);
            wait(status);
            return KilledAtStop;
        }
    }
}

// Runs Body in a traced child and calls Between in this process when the
// child is about to open Path (the very string, passed by address: the child
// is a copy of this process) for the Nth time. The child waits in that open
// until Between has returned, so that a test can change the file at that
// exact moment, as another program could.
template <class F, class G>
int RunInTracedChild(const char* Path, int Nth, F Body, G Between, bool& BetweenCalled)
{
    BetweenCalled = false;
    return RunTraced(Body, [&](const TSyscallStop& Stop) {
        if (Stop.Entry && Stop.Number == SYS_openat && Stop.Args[1] == reinterpret_cast<std::uintptr_t>(Path) &&
            --Nth == 0) {
            Between();
            BetweenCalled = true;
            return TTraceStep::Release;
        }
        return TTraceStep::Next;
    });
}
