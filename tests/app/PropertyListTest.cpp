// The property list: the seven rows of the tag idtTag has read, the caption
// of the first selected entry, the update picture, and how rows are drawn.
#include "EditorWindow.h"

#include "app/Look.h"
#include "tag/ID3TagV1.h"

#include <QImage>

#include <functional>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

using fixture::Trailer;

namespace {

using PropertyList = EditorWindow;

struct TRowsCase {
    const char* Name;
    Trailer Tag;
    std::vector<std::string> Rows; // Track, Title, Artist, Album, Year, Genre, Comment
};

void PrintTo(const TRowsCase& Case, std::ostream* Out)
{
    *Out << Case.Name;
}

// The rows' tags, all by the same artist.
Trailer Fields(std::string Title, std::string Year, std::optional<std::uint8_t> Track, std::uint8_t Genre,
               std::string Comment = {})
{
    return FullTag(std::move(Title), "Band", std::move(Year), Track, Genre, std::move(Comment));
}

const TRowsCase RowsCases[] = {
    {"TrackAndYearZeroShowEmpty", Fields("Song", "0", std::nullopt, 18), {"", "Song", "Band", "Album", "", "Rock", ""}},
    {"NumbersInDecimal",
     Fields("Song", "1999", 7, 146, "Note"),
     {"7", "Song", "Band", "Album", "1999", "JPop", "Note"}},
    {"PaddingIsTrimmed",
     Fields(" \t Padded Title   ", "2024", 255, 1, "  Spaced  "),
     {"255", "Padded Title", "Band", "Album", "2024", "Blues", "Spaced"}},
    {"GenreZeroShowsNA", Fields("Song", "", std::nullopt, 0), {"", "Song", "Band", "Album", "", "N/A", ""}},
    {"Genre200ShowsNA", Fields("Song", "", std::nullopt, 200), {"", "Song", "Band", "Album", "", "N/A", ""}},
    {"Genre255ShowsNA", Fields("Song", "", std::nullopt, 255), {"", "Song", "Band", "Album", "", "N/A", ""}},
    {"Genre147ShowsTheLastName",
     Fields("Song", "", std::nullopt, 147),
     {"", "Song", "Band", "Album", "", "SynthPop", ""}},
    {"NegativeYearShowsUnsigned",
     Fields("Song", "-1", std::nullopt, 18),
     {"", "Song", "Band", "Album", "65535", "Rock", ""}},
    {"CyrillicBytesKept",
     Fields("\xCF\xE5\xF1\xED\xFF", "", std::nullopt, 18),
     {"", "\xCF\xE5\xF1\xED\xFF", "Band", "Album", "", "Rock", ""}},
};

class PropertyRows : public EditorWindow, public ::testing::WithParamInterface<TRowsCase> {};

} // namespace

TEST_P(PropertyRows, SelectingATaggedFileShowsItsSevenProperties)
{
    List({Mp3("song.mp3", GetParam().Tag)});
    Select({0});
    ASSERT_EQ(Form.lvTag->Count(), 7);
    const std::vector<std::string> Captions = {"Track", "Title", "Artist", "Album", "Year", "Genre", "Comment"};
    // Each row shows its caption and the window's value for it.
    for (int Row = 0; Row < 7; ++Row) {
        EXPECT_EQ(Form.lvTag->Caption(Row), Captions[static_cast<std::size_t>(Row)]);
        const std::string& Value = GetParam().Rows.at(static_cast<std::size_t>(Row));
        EXPECT_EQ(Form.lvTag->DisplaySubItem(Row, 0).isEmpty(), Value.empty()) << "row " << Row;
        EXPECT_TRUE(Form.lvTag->DisplaySubItem(Row, 1).isEmpty()) << "row " << Row;
    }
    EXPECT_EQ(Values(), GetParam().Rows);
    EXPECT_EQ(Form.lvTag->Selected(), -1);
}

INSTANTIATE_TEST_SUITE_P(Tags, PropertyRows, ::testing::ValuesIn(RowsCases),
                         [](const auto& Info) { return std::string(Info.param.Name); });

TEST_F(PropertyList, AFileWithoutATagEmptiesTheListCaptionsTheEntryByNameAndEnablesUpdate)
{
    const std::string Tagged = Mp3("tagged.mp3", Tag("Song", "Band"));
    const std::string Untagged = Mp3("My_Own_Song.mp3", std::nullopt);
    List({Tagged, Untagged});
    Select({0});
    ASSERT_EQ(Form.lvTag->Count(), 7);

    Form.lvFiles->SetSelected(0, false);
    Form.lvFiles->SetSelected(1, true);
    EXPECT_EQ(Form.lvTag->Count(), 0);
    EXPECT_EQ(Form.lvFiles->Caption(1), "My Own Song.mp3");

    // The load alone enables the picture, also without rows.
    Form.imgUpdate->SetEnabled(false);
    Form.idtTag->LoadFromFile(Untagged);
    EXPECT_EQ(Form.lvTag->Count(), 0);
    EXPECT_TRUE(Form.imgUpdate->Enabled());
}

TEST_F(PropertyList, TheFirstSelectedEntrysCaptionIsRefreshedInOneBatch)
{
    const std::string First = Mp3("first.mp3", std::nullopt);
    const std::string Second = Mp3("second.mp3", Tag("Old", "Name"));
    List({First, Second});
    ASSERT_EQ(Form.lvFiles->Caption(0), "first.mp3");
    // The tags change after the files were listed.
    Mp3("first.mp3", Tag(" Song ", " Band "));
    Mp3("second.mp3", Tag("Other", "Group"));

    std::vector<std::pair<int, int>> CaptionChanges; // item, open batches
    const auto Handler = Form.lvFiles->OnChange;
    Form.lvFiles->OnChange = [&](TListView* Sender, int Item, TItemChange Change) {
        if (Change == TItemChange::Text)
            CaptionChanges.emplace_back(Item, Sender->UpdateCount());
        Handler(Sender, Item, Change);
    };
    // Selected second, then first: the entry with the lowest position counts.
    Select({1, 0});
    EXPECT_EQ(Form.lvFiles->Caption(0), "Band - Song");
    EXPECT_EQ(Form.lvFiles->Caption(1), "Group - Other"); // the selection first read it alone
    EXPECT_EQ(Form.lvFiles->UpdateCount(), 0);
    const std::vector<std::pair<int, int>> Expected = {{1, 1}, {0, 1}};
    EXPECT_EQ(CaptionChanges, Expected);
    EXPECT_EQ(Value(TPropertyRow::Title), "Song");
}

TEST_F(PropertyList, ARefillLeavesNoRowSelected)
{
    List({Mp3("a.mp3", Tag("A", "Band")), Mp3("b.mp3", Tag("B", "Band"))});
    Select({0});
    Form.lvTag->SetSelected(3, true);
    ASSERT_EQ(Form.lvTag->Selected(), 3);
    Form.lvFiles->SetSelected(0, false);
    Form.lvFiles->SetSelected(1, true);
    EXPECT_EQ(Value(TPropertyRow::Title), "B");
    EXPECT_EQ(Form.lvTag->Selected(), -1);
}

TEST_F(PropertyList, TagBytesShowAsCyrillicHereAndInTheSystemCodePageInTheFileList)
{
    Trailer T = Tag("Song", "\xC0\xC1\xC2");
    T.Comment = "\xEA\xEE\xEC\xEC\xE5\xED\xF2"; // "коммент" in Windows-1251
    List({Mp3("song.mp3", T)});
    Select({0});
    EXPECT_EQ(Form.lvTag->DisplaySubItem(RowIndex(TPropertyRow::Comment), 0), QString::fromUtf8("коммент"));
    EXPECT_EQ(Form.lvTag->DisplaySubItem(RowIndex(TPropertyRow::Artist), 0), QString::fromUtf8("АБВ"));
    EXPECT_EQ(Form.lvFiles->DisplayCaption(0), QString::fromUtf8("ÀÁÂ - Song"));
}

// The seven values are the window's data: the rows show them, a value set
// is told as a change of its row, and without a tag there are no values and
// a value set goes nowhere.
TEST_F(PropertyList, TheRowsShowTheWindowsValuesAndAChangedValueIsToldAsAChangeOfItsRow)
{
    List({Mp3("tagged.mp3", Tag("Song", "Band")), Mp3("untagged.mp3", std::nullopt)});
    Select({0});
    ASSERT_TRUE(Form.TagValues());
    std::vector<int> Changed;
    Form.lvTag->OnChange = [&](TListView*, int Item, TItemChange Change) {
        if (Change == TItemChange::Text)
            Changed.push_back(Item);
    };
    Form.SetTagValue(TPropertyRow::Artist, "Other Band");
    Form.SetTagValue(TPropertyRow::Artist, "Other Band"); // the same text: no change
    EXPECT_EQ(Changed, std::vector<int>{RowIndex(TPropertyRow::Artist)});
    EXPECT_EQ(Value(TPropertyRow::Artist), "Other Band");
    EXPECT_EQ(Form.lvTag->DisplaySubItem(RowIndex(TPropertyRow::Artist), 0), QStringLiteral("Other Band"));
    // The list keeps no copy of its own that could be changed behind the data.
    EXPECT_THROW(Form.lvTag->SetSubItem(RowIndex(TPropertyRow::Title), 0, "X"), std::logic_error);

    Form.lvFiles->SetSelected(0, false);
    Form.lvFiles->SetSelected(1, true);
    EXPECT_FALSE(Form.TagValues());
    Form.SetTagValue(TPropertyRow::Title, "Nowhere");
    EXPECT_FALSE(Form.TagValues());
    EXPECT_EQ(Form.lvTag->Count(), 0);
}

// ---- Drawing ------------------------------------------------------------------

namespace {

bool AnyPixel(const QImage& Image, QRect Area, const std::function<bool(QRgb)>& Test)
{
    Area &= Image.rect();
    for (int y = Area.top(); y <= Area.bottom(); ++y)
        for (int x = Area.left(); x <= Area.right(); ++x)
            if (Test(Image.pixel(x, y)))
                return true;
    return false;
}

bool IsBlack(QRgb Pixel)
{
    return (Pixel & 0xFFFFFF) == 0;
}

} // namespace

TEST_F(PropertyList, RowsShowCaptionAndValueAtFixedPlacesInAFrameTheValueOverrunning)
{
    Trailer T = Tag(std::string(30, 'W'), "Band");
    T.Album = "Album";
    T.Year = "1999";
    List({Mp3("song.mp3", T)});
    Select({0});
    Form.lvFiles->setFocus(); // no focused row in the property list
    Form.lvTag->SetSelected(RowIndex(TPropertyRow::Artist), true);
    const QImage Image = Form.lvTag->viewport()->grab().toImage().convertToFormat(QImage::Format_RGB32);
    ASSERT_EQ(Image.width(), 300);

    const auto RowArea = [&](TPropertyRow Row, int Left, int Right) {
        const QRect R = Form.lvTag->ItemRect(RowIndex(Row));
        return QRect(QPoint(Left, R.top() + 2), QPoint(Right, R.bottom()));
    };
    const auto Accent = [](QRgb P) { return (P & 0xFFFFFF) == (look::Accent & 0xFFFFFF); };
    const auto White = [](QRgb P) { return (P & 0xFFFFFF) == 0xFFFFFF; };
    const auto NotBlack = [](QRgb P) { return !IsBlack(P); };

    // The title of thirty W runs past the frame's right side (x = 290) to
    // the list's own edge.
    EXPECT_TRUE(AnyPixel(Image, RowArea(TPropertyRow::Title, 292, 299), Accent));
    // An unselected row: an invisible frame, accent text starting at x = 20
    // and x = 150.
    EXPECT_FALSE(AnyPixel(Image, RowArea(TPropertyRow::Year, 0, 19), NotBlack));
    EXPECT_TRUE(AnyPixel(Image, RowArea(TPropertyRow::Year, 20, 30), Accent));
    EXPECT_FALSE(AnyPixel(Image, RowArea(TPropertyRow::Year, 60, 149), NotBlack));
    EXPECT_TRUE(AnyPixel(Image, RowArea(TPropertyRow::Year, 150, 160), Accent));
    EXPECT_FALSE(AnyPixel(Image, RowArea(TPropertyRow::Year, 0, 299), White));
    // The selected row: an accent frame from x = 10 and white text.
    const QRect Artist = Form.lvTag->ItemRect(RowIndex(TPropertyRow::Artist));
    EXPECT_TRUE(Accent(Image.pixel(10, Artist.center().y())));
    EXPECT_TRUE(IsBlack(Image.pixel(9, Artist.center().y())));
    EXPECT_TRUE(AnyPixel(Image, RowArea(TPropertyRow::Artist, 20, 60), White));
    EXPECT_TRUE(AnyPixel(Image, RowArea(TPropertyRow::Artist, 150, 190), White));
}
