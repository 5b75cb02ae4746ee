// The program's logic runs without Qt: this test program links the core and
// nothing of Qt, so no Qt library is mapped into it.
#include <gtest/gtest.h>

#include <fstream>
#include <string>

TEST(CoreWithoutQt, NoQtLibraryIsMappedIntoTheProcess)
{
    std::ifstream Maps("/proc/self/maps");
    ASSERT_TRUE(Maps.is_open());
    std::string Line;
    int Lines = 0;
    while (std::getline(Maps, Line)) {
        ++Lines;
        EXPECT_EQ(Line.find("libQt"), std::string::npos) << Line;
    }
    EXPECT_GT(Lines, 0);
}
