#include "tag/Mp3Name.h"

#include <gtest/gtest.h>

#include <string_view>

namespace {

struct Mp3NameCase {
    std::string_view Name;
    bool IsMp3;
};

TEST(IsMp3Name, TheExtensionIsDotMp3InAnyCase)
{
    const Mp3NameCase cases[] = {
        {"/music/a.mp3", true},
        {"/music/a.MP3", true},
        {"/music/a.Mp3", true},
        {"a.mP3", true},
        {"/music/.mp3", true}, // a name that is only the extension
        {"/music/a.b.mp3", true},
        {"/music/a.mp3 ", false},
        {"/music/a.mp3.txt", false},
        {"/music/a.mp4", false},
        {"/music/amp3", false},
        {"/music/a.mp3/", false},      // a folder
        {"/music/x.mp3/notes", false}, // the dot belongs to a folder
        {"/home/u/.bashrc", false},
        {"/home/u/.ssh/authorized_keys", false},
        {"../.bashrc", false},
        {"a.mp3\\", false}, // "\" is an ordinary character here
        {"", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(IsMp3Name(c.Name), c.IsMp3) << '"' << c.Name << '"';
}

} // namespace
