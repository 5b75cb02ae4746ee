// The scan the tree tests share: hits are reported by file and line with the
// line as written, comments never hit, and a scan that missed a file it must
// have seen or found a hit fails.

#include "TreeScan.h"

#include "support/Fixture.h"

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace {

namespace fs = std::filesystem;

// "bad" anywhere in a line, comments blanked.
std::vector<std::string> BadLines(std::string_view Text)
{
    return LineHits(Text, TLanguage::Cpp, [](const std::string& Line) {
        return Line.find("bad") == std::string::npos ? std::vector<std::string>{} : std::vector<std::string>{"bad"};
    });
}

TEST(TreeScan, HitsNameTheLineAsWrittenAndCommentsNeverHit)
{
    EXPECT_EQ(BadLines("int a; // bad\n/* bad\n bad */ bad(1);\n\nbad(2); /* x */"),
              (std::vector<std::string>{"3: bad:  bad */ bad(1);", "5: bad: bad(2); /* x */"}));
    EXPECT_EQ(BadLines(""), std::vector<std::string>{});
}

TEST(TreeScan, ReportsEveryFileByItsPathAndFailsOnAHitOrAMissedFile)
{
    fixture::TempDir Dir;
    const fs::path Root = Dir.Path();
    fs::create_directories(Root / "src" / "sub");
    fixture::WriteFile(Dir / "src/sub/a.cpp", "ok();\nbad();\n");
    fixture::WriteFile(Dir / "src/b.h", "// bad\n");
    fixture::WriteFile(Dir / "src/notes.txt", "bad\n");

    TTreeScan Scan;
    Scan.Add(Root, CppSources(Root / "src"), [](std::string_view, std::string_view Text) { return BadLines(Text); });
    EXPECT_EQ(Scan.Scanned, (std::vector<std::string>{"src/b.h", "src/sub/a.cpp"}));
    EXPECT_EQ(Scan.Hits, std::vector<std::string>{"src/sub/a.cpp:2: bad: bad();"});
    EXPECT_NONFATAL_FAILURE(Scan.Expect({"src/b.h"}, "bad lines:"), "bad lines:\n  src/sub/a.cpp:2: bad: bad();");

    TTreeScan All;
    All.Add(Root, AllFiles(Root / "src"),
            [](std::string_view, std::string_view) { return std::vector<std::string>{}; });
    EXPECT_EQ(All.Scanned, (std::vector<std::string>{"src/b.h", "src/notes.txt", "src/sub/a.cpp"}));
    All.Expect({"src/notes.txt"}, "none");
    EXPECT_NONFATAL_FAILURE(All.Expect({"src/missing.cpp"}, "none"), "src/missing.cpp was not scanned");
}

} // namespace
