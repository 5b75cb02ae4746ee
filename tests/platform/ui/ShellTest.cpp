#include "platform/ui/Shell.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Records the documents the program asks the desktop to open.
class OpeningDocuments : public ::testing::Test {
protected:
    void SetUp() override
    {
        FPrevious = ReplaceDocumentOpener([this](const std::string& Path) { Opened.push_back(Path); });
    }
    void TearDown() override { ReplaceDocumentOpener(FPrevious); }

    std::vector<std::string> Opened;

private:
    TOpenDocument FPrevious;
};

TEST_F(OpeningDocuments, ThePathGoesToTheApplicationsOpenerAsItIs)
{
    OpenDocument("/music/My Song; rm -rf ~.mp3");
    OpenDocument("/music/\xe9t\xe9.mp3");
    EXPECT_EQ(Opened, (std::vector<std::string>{"/music/My Song; rm -rf ~.mp3", "/music/\xe9t\xe9.mp3"}));
}

} // namespace
