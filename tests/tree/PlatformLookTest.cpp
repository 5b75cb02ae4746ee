// The platform layer (src/platform) holds no look of the application: the
// window's accent colour and its choice of the Cyrillic code page are set by
// the window (src/app/Look.h), and the controls take them as properties. The
// code-page tables are a service of the platform and stay there, in the units
// listed below; no other unit of src/platform names the Cyrillic code page.

#include "Pattern.h"
#include "TreeScan.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace {

// Not part of a longer hexadecimal number or name.
#define HEX_START "(^|[^[:alnum:]_])"
#define HEX_END "([^[:alnum:]_]|$)"

// The accent, RGB 64, 192, 255, in the spellings a colour takes in C++, in
// style sheets and in the window framework's BGR colours.
const std::vector<std::unique_ptr<TPattern>>& AccentPatterns()
{
    static const auto patterns = [] {
        std::vector<std::unique_ptr<TPattern>> list;
        list.push_back(std::make_unique<TPattern>(
            "accent as RGB", "(^|[^0-9])64[[:space:]]*,[[:space:]]*192[[:space:]]*,[[:space:]]*255([^0-9]|$)"));
        list.push_back(
            std::make_unique<TPattern>("accent as 0xRRGGBB", HEX_START "0x([0-9a-f]{2})?40c0ff" HEX_END, true));
        list.push_back(
            std::make_unique<TPattern>("accent as 0xBBGGRR", HEX_START "0x([0-9a-f]{2})?ffc040" HEX_END, true));
        list.push_back(std::make_unique<TPattern>("accent as #RRGGBB", "#40c0ff" HEX_END, true));
        return list;
    }();
    return patterns;
}

#undef HEX_START
#undef HEX_END

// The Cyrillic code page chosen in code: its number anywhere in a name or a
// literal ("1251", FromCp1251, TCodePage::Cp1251), not part of a longer number.
const TPattern& CyrillicCodePage()
{
    static const TPattern pattern("the Cyrillic code page", "(^|[^0-9])1251([^0-9]|$)");
    return pattern;
}

// The units that turn a character set into its code-page table.
bool MayNameCodePages(std::string_view Path)
{
    for (std::string_view unit :
         {"src/platform/system/CodePages.h", "src/platform/system/CodePages.cpp", "src/platform/system/CharSets.h",
          "src/platform/system/CharSets.cpp", "src/platform/ui/CharSet.cpp"})
        if (Path == unit)
            return true;
    return false;
}

// Every hit of a file's text, comments blanked, as "line: what: text".
std::vector<std::string> LookHits(std::string_view Text, bool CodePagesAllowed)
{
    return LineHits(Text, TLanguage::Cpp, [CodePagesAllowed](const std::string& Line) {
        std::vector<std::string> hits;
        for (const auto& pattern : AccentPatterns())
            if (pattern->FoundIn(Line))
                hits.push_back(pattern->Name());
        if (!CodePagesAllowed && CyrillicCodePage().FoundIn(Line))
            hits.push_back(CyrillicCodePage().Name());
        return hits;
    });
}

TEST(PlatformLook, TheMatcherFindsTheApplicationsLookAndNothingElse)
{
    struct TCase {
        const char* Line;
        bool Hit;
    };
    const TCase cases[] = {
        {"const QColor Accent(64, 192, 255);", true},
        {"\"color: rgb(64,192,255);\"", true},
        {"QColor::fromRgb(0xFF40C0FF)", true},
        {"inline constexpr QRgb Accent = 0x40c0ff;", true},
        {"const TColor clAccent = 0x00FFC040;", true},
        {"\"border: 1px solid #40C0FF;\"", true},
        {"insertItem(Index, FromCp1251(Item));", true},
        {"SetCodePage(1251);", true},
        {"Box.SetCharSet(TCodePage::Cp1251);", true},
        {"const QColor Shadow(64, 64, 64);", false},
        {"QColor(128, 192, 255)", false},
        {"QColor(164, 192, 255)", false},
        {"const QRgb Other = 0x40C0FE;", false},
        {"const QRgb Longer = 0x40C0FF00;", false},
        {"return Cp1252ToUtf8(Bytes);", false},
        {"const int Count = 12510;", false},
        {"Box.SetCharSet(TCharSet::Cyrillic);", false},
        {"int x = 0; // shown through Windows-1251, in RGB(64, 192, 255)", false},
        {"/* 0x40C0FF */ int y = 1;", false},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Line);
        EXPECT_EQ(LookHits(c.Line, false).empty(), !c.Hit);
    }
    // The code-page units may name the code page, never the accent.
    EXPECT_TRUE(LookHits("return Cp1251ToUtf8(Bytes);", true).empty());
    EXPECT_FALSE(LookHits("const QColor Accent(64, 192, 255);", true).empty());
}

TEST(PlatformLook, ThePlatformLayerHoldsNoColourOrCodePageOfTheApplication)
{
    const std::filesystem::path root = LARKSPUR_SOURCE_DIR;
    TTreeScan scan;
    scan.Add(root, CppSources(root / "src/platform"),
             [](std::string_view Name, std::string_view Text) { return LookHits(Text, MayNameCodePages(Name)); });
    scan.Expect({"src/platform/ui/EditBox.cpp", "src/platform/ui/ComboBox.cpp", "src/platform/ui/Form.cpp",
                 "src/platform/system/CodePages.cpp"},
                "the application's look in the platform layer:");
}

} // namespace
