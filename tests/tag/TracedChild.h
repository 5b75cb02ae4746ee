#pragma once

#include <cerrno>
#include <csignal>
#include <cstdint>
#include <sys/ptrace.h>
#include <sys/syscall.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include "ChildProcess.h"

// Runs Body in a forked child that this process traces, and calls Between in
// this process when the child is about to open Path (the very string, passed
// by address: the child is a copy of this process) for the Nth time. The
// child waits in that open until Between has returned, so that a test can
// change the file at that exact moment, as another program could.
// Gives the child's exit code (Body's result, or ChildThrew), or
// TraceUnavailable when the child cannot be traced here.
inline constexpr int TraceUnavailable = -2;

template <class F, class G>
int RunInTracedChild(const char* Path, int Nth, F Body, G Between, bool& BetweenCalled)
{
    BetweenCalled = false;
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
    int pass = 0; // a signal the child got, handed on
    for (;;) {
        if (::ptrace(BetweenCalled ? PTRACE_CONT : PTRACE_SYSCALL, pid, nullptr, pass) != 0 || !wait(status))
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
        if (info.op == PTRACE_SYSCALL_INFO_ENTRY && info.entry.nr == SYS_openat &&
            info.entry.args[1] == reinterpret_cast<std::uintptr_t>(Path) && --Nth == 0) {
            Between();
            BetweenCalled = true; // from here on the child runs untraced to its end
        }
    }
}
