#include "platform/ui/Shell.h"

#include "platform/system/FileUri.h"

#include <gtest/gtest.h>

#include <QByteArray>
#include <QUrl>

#include <string>
#include <vector>

namespace {

// Records the documents the program asks the desktop to open.
class OpeningDocuments : public ::testing::Test {
protected:
    void SetUp() override
    {
        FPrevious = ReplaceDocumentOpener([this](const std::string& Path) {
            Opened.push_back(Path);
            return true;
        });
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

// The URL handed to the desktop carries the path's bytes: decoded as a
// dropped URL is, it gives the same path back, byte for byte, whatever the
// bytes (names that are not UTF-8, URL delimiters, "%", blanks).
TEST(LocalFileUrl, DecodesBackToThePathsOwnBytes)
{
    const std::string Paths[] = {
        "/music/a.mp3",
        "/music/Caf\xE9 Sessions/01 - Intro.mp3", // Latin-1, not UTF-8
        "/music/\xC3\xA9t\xC3\xA9.mp3",           // UTF-8
        "/m/\xFF\xFE\x80\x01\x7F.mp3",
        "/m/100% #1?.mp3",
        "/m/%41%2F;x=y&z.mp3",
        "/m/ a .mp3 ",
        "/m/[a]{b}|c\\d\"e'f`g<h>.mp3",
    };
    for (const std::string& Path : Paths) {
        SCOPED_TRACE(Path);
        const QUrl Url = LocalFileUrl(Path);
        ASSERT_TRUE(Url.isValid()) << Url.errorString().toStdString();
        EXPECT_TRUE(Url.isLocalFile());
        const QByteArray Encoded = Url.toEncoded();
        EXPECT_EQ(LocalPathFromFileUri(std::string_view(Encoded.data(), static_cast<std::size_t>(Encoded.size()))),
                  Path);
    }
}

// What the desktop's program gets: each byte that is not unreserved as its
// "%XY", "/" as it is.
TEST(LocalFileUrl, PercentEncodesEveryOtherByte)
{
    EXPECT_EQ(LocalFileUrl("/m/Caf\xE9 Sessions/a.mp3").toEncoded().toStdString(), "file:///m/Caf%E9%20Sessions/a.mp3");
}

// The opener's answer comes back: false when the desktop took no request.
TEST(OpeningDocumentsAnswer, TheOpenersAnswerIsGivenBack)
{
    for (const bool Answer : {true, false}) {
        TOpenDocument Previous = ReplaceDocumentOpener([Answer](const std::string&) { return Answer; });
        EXPECT_EQ(OpenDocument("/music/a.mp3"), Answer);
        ReplaceDocumentOpener(std::move(Previous));
    }
}

} // namespace
