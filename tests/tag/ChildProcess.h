#pragma once

#include <cerrno>
#include <exception>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

// Runs Body in a forked child, for what must not touch the test process
// (resource limits, a changed user). The child ends with Body's result as its
// exit code, or ChildThrew when Body throws. Gives that code, or -1 when the
// child could not be started or did not exit normally.
inline constexpr int ChildThrew = 99;

template <class F>
int RunInChild(F Body)
{
    const pid_t pid = ::fork();
    if (pid == 0) {
        int code = ChildThrew;
        try {
            code = Body();
        } catch (...) {
        }
        ::_exit(code); // no exit handlers: the parent's test state stays its own
    }
    if (pid < 0)
        return -1;
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0)
        if (errno != EINTR)
            return -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}
