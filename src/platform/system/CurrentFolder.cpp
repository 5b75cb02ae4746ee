#include "platform/system/CurrentFolder.h"

#include <unistd.h>

#include <cstdlib>
#include <memory>

std::optional<std::string> CurrentFolder()
{
    // The C library sizes the buffer; freed on the way out.
    const std::unique_ptr<char, decltype(&std::free)> Path(::getcwd(nullptr, 0), &std::free);
    if (!Path || Path.get()[0] != '/')
        return std::nullopt;
    return std::string(Path.get());
}
