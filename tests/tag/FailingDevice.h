#pragma once

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <string_view>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

#include "update_target/UpdateOnce.h"

extern char** environ;

// How the device under one file fails (shim/FailingDevice.cpp).
struct TDeviceFault {
    bool CloseFails = false;    // close() reports EIO after closing
    long long WriteBudget = -1; // bytes the device still writes; negative: no limit
    bool OldKernel = false;     // no RWF_APPEND for pwritev2()
};

// Runs tag_update_target on Path in a program of its own with the failing
// device loaded under it (LD_PRELOAD). Gives the program's exit code
// (TUpdateOnceExit), or -1 when it did not end normally.
inline int UpdateOnFailingDevice(const std::string& Path, const TDeviceFault& Fault)
{
    std::string program = LARKSPUR_UPDATE_TARGET, path = Path;
    // Everything is prepared before the fork: the child only execs.
    std::vector<std::string> env;
    std::string asan = "ASAN_OPTIONS=";
    for (char** e = environ; *e; ++e) {
        const std::string_view entry = *e;
        if (entry.starts_with("LD_PRELOAD=") || entry.starts_with("LARKSPUR_FAULT_"))
            continue;
        if (entry.starts_with("ASAN_OPTIONS="))
            asan = std::string(entry) + ":";
        else
            env.emplace_back(entry);
    }
    // The device comes before the sanitizer runtime in a sanitizer build.
    env.push_back(asan + "verify_asan_link_order=0");
    env.push_back(std::string("LD_PRELOAD=") + LARKSPUR_FAULT_SHIM);
    env.push_back("LARKSPUR_FAULT_PATH=" + std::filesystem::canonical(Path).string());
    if (Fault.CloseFails)
        env.push_back("LARKSPUR_FAULT_CLOSE=1");
    if (Fault.OldKernel)
        env.push_back("LARKSPUR_FAULT_OLD_KERNEL=1");
    if (Fault.WriteBudget >= 0)
        env.push_back("LARKSPUR_FAULT_WRITE_BUDGET=" + std::to_string(Fault.WriteBudget));
    std::vector<char*> envp;
    for (std::string& e : env)
        envp.push_back(e.data());
    envp.push_back(nullptr);
    char* argv[] = {program.data(), path.data(), nullptr};

    const pid_t pid = ::fork();
    if (pid == 0) {
        ::execve(program.c_str(), argv, envp.data());
        ::_exit(127);
    }
    if (pid < 0)
        return -1;
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0)
        if (errno != EINTR)
            return -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}
