#pragma once

#include <string>
#include <sys/types.h>

// Which file a name led to: the device and inode the system gave for it. The
// default stands for no file at all: no file has inode 0 on device 0, so it
// equals the identity of no file that can be opened.
struct TFileIdentity {
    dev_t Device = 0;
    ino_t Inode = 0;

    bool operator==(const TFileIdentity&) const = default;
};

// The identity of whatever Path names now, links followed (one stat), or the
// default when it names nothing.
TFileIdentity IdentityOf(const std::string& Path);
