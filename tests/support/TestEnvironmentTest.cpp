// The environment CTest gives the test programs: Qt's offscreen platform, and
// private folders under the build folder for everything Qt and the desktop
// libraries keep per user (runtime files, settings such as the file dialog's
// QtProject.conf, caches, data), so that a test run never touches the user's
// home. This program checks that environment and fails outside it: CTest
// runs it, not a person.

#include <QGuiApplication>
#include <QSettings>
#include <QStandardPaths>
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <string_view>
#include <sys/stat.h>
#include <unistd.h>

namespace {

const std::string Home = LARKSPUR_TEST_HOME;

// Inside the private folder: the folder itself or below it.
bool IsPrivate(std::string_view Path)
{
    return Path.starts_with(Home + "/");
}

TEST(TestEnvironment, EveryPerUserFolderIsPrivateToTheBuild)
{
    struct TVariable {
        const char* Name;
        const char* Folder;
    };
    for (const TVariable v : {TVariable{"XDG_RUNTIME_DIR", "runtime"}, TVariable{"XDG_CONFIG_HOME", "config"},
                              TVariable{"XDG_CACHE_HOME", "cache"}, TVariable{"XDG_DATA_HOME", "data"},
                              TVariable{"XDG_STATE_HOME", "state"}}) {
        SCOPED_TRACE(v.Name);
        const char* value = std::getenv(v.Name);
        ASSERT_NE(value, nullptr) << "not set";
        EXPECT_EQ(std::string(value), Home + "/" + v.Folder);
    }
}

TEST(TestEnvironment, TheRuntimeFolderIsOnlyOurs)
{
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    ASSERT_NE(runtime, nullptr);
    struct stat st {};
    ASSERT_EQ(::stat(runtime, &st), 0) << runtime;
    EXPECT_TRUE(S_ISDIR(st.st_mode));
    EXPECT_EQ(st.st_uid, ::getuid());
    EXPECT_EQ(st.st_mode & 07777, 0700u);
}

TEST(TestEnvironment, QtRunsOffscreenAndKeepsItsSettingsInThePrivateFolder)
{
    EXPECT_EQ(QGuiApplication::platformName().toStdString(), "offscreen");
    EXPECT_TRUE(IsPrivate(QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation).toStdString()));
    EXPECT_TRUE(IsPrivate(QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation).toStdString()));
    EXPECT_TRUE(IsPrivate(QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation).toStdString()));
    // Where the file dialog keeps its history.
    const QSettings dialogSettings(QSettings::UserScope, QStringLiteral("QtProject"));
    EXPECT_TRUE(IsPrivate(dialogSettings.fileName().toStdString())) << dialogSettings.fileName().toStdString();
}

} // namespace
