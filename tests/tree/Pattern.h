#pragma once

#include <regex.h>

#include <string>

// A POSIX extended regular expression, compiled once. POSIX rather than
// std::regex, which GCC 12 warns about under the sanitizers.
class TPattern {
public:
    // Throws std::invalid_argument for an expression that does not compile.
    TPattern(const char* Name, const char* Expression, bool IgnoreCase = false);
    ~TPattern();
    TPattern(const TPattern&) = delete;
    TPattern& operator=(const TPattern&) = delete;

    const char* Name() const { return FName; }
    bool FoundIn(const std::string& Line) const;

private:
    const char* FName;
    regex_t FRegex;
};
