#pragma once

#include <optional>
#include <string>
#include <string_view>

// The user's settings of a program, kept between runs in the user's config
// folder ($XDG_CONFIG_HOME/Organization/Application.conf) through QSettings.
// Keys and values are text.
class TSettings {
public:
    TSettings(std::string_view Organization, std::string_view Application);

    // The value kept under Key, or nothing.
    std::optional<std::string> Read(std::string_view Key) const;
    // Keeps Value under Key; written to the file before it returns.
    void Write(std::string_view Key, std::string_view Value);

private:
    std::string FOrganization;
    std::string FApplication;
};
