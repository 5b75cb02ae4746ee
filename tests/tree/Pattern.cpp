/*
 * Wraps the regcomp, regexec and regfree calls: the constructor compiles or throws, FoundIn asks
 * only whether a match exists anywhere in the line, and the destructor frees.
 */
#include "Pattern.h"

#include <stdexcept>

TPattern::TPattern(const char* Name, const char* Expression, bool IgnoreCase) : FName(Name)
{
    const int flags = REG_EXTENDED | REG_NOSUB | (IgnoreCase ? REG_ICASE : 0);
    if (::regcomp(&FRegex, Expression, flags) != 0)
        throw std::invalid_argument(std::string("bad pattern: ") + Expression);
}

TPattern::~TPattern()
{
    ::regfree(&FRegex);
}

bool TPattern::FoundIn(const std::string& Line) const
{
    return ::regexec(&FRegex, Line.c_str(), 0, nullptr, 0) == 0;
}
