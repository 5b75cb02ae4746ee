#include "platform/ui/Shell.h"

#include "platform/system/FileUri.h"
#include "support/Fixture.h"

#include <gtest/gtest.h>

#include <QByteArray>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QUrl>

#include <cstdlib>
#include <fstream>
#include <string>
#include <sys/stat.h>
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

// The desktop's answer comes from xdg-open's exit status, which arrives after
// the request was made: a stand-in xdg-open on PATH answers as the desktop
// would, and records the one argument it was given.
class DesktopOpener : public ::testing::Test {
protected:
    void SetUp() override
    {
        const char* Path = std::getenv("PATH");
        FOldPath = Path ? Path : "";
        ::setenv("PATH", (Dir.Path() + ":" + FOldPath).c_str(), 1);
    }
    void TearDown() override { ::setenv("PATH", FOldPath.c_str(), 1); }

    // An xdg-open that writes its arguments to "argument" and exits with Status.
    void Answer(int Status)
    {
        const std::string Script = Dir / "xdg-open";
        std::ofstream(Script) << "#!/bin/sh\nprintf '%s|' \"$@\" > '" << (Dir / "argument") << "'\nexit " << Status
                              << "\n";
        ASSERT_EQ(::chmod(Script.c_str(), 0755), 0);
    }

    std::string Argument() const
    {
        std::ifstream In(Dir / "argument");
        return std::string((std::istreambuf_iterator<char>(In)), std::istreambuf_iterator<char>());
    }

    // Runs the event loop until xdg-open has answered and been released.
    void WaitForAnswer()
    {
        QElapsedTimer Timer;
        Timer.start();
        while (!QCoreApplication::instance()->findChildren<QProcess*>().isEmpty() && Timer.elapsed() < 10000) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        }
    }

    fixture::TempDir Dir;

private:
    std::string FOldPath;
};

TEST_F(DesktopOpener, SaysSoWhenTheDesktopHasNoProgramForTheFile)
{
    const struct {
        int Status;
        bool Failed;
    } Cases[] = {{0, false}, {3, true}, {4, true}};
    for (const auto& Case : Cases) {
        SCOPED_TRACE(Case.Status);
        ::unlink((Dir / "argument").c_str());
        Answer(Case.Status);
        bool Failed = false;
        EXPECT_TRUE(OpenWithDesktop("/m/Caf\xE9 Sessions/a.mp3", [&] { Failed = true; }));
        WaitForAnswer();
        EXPECT_EQ(Argument(), "file:///m/Caf%E9%20Sessions/a.mp3|");
        EXPECT_EQ(Failed, Case.Failed);
    }
}

} // namespace
