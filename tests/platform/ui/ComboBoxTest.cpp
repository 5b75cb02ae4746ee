#include "platform/ui/ComboBox.h"

#include "platform/system/WordCompare.h"
#include "tag/Genres.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QImage>
#include <QPalette>
#include <QScrollBar>
#include <QTest>
#include <gtest/gtest.h>

#include <algorithm>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

std::vector<std::string> Items(const TComboBox& Box)
{
    std::vector<std::string> Result;
    for (int i = 0; i < Box.Count(); ++i)
        Result.push_back(Box.Item(i));
    return Result;
}

// The genre list as the window fills it: sorted, then "N/A" in front.
class GenreListTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        Box.SetSorted(true);
        for (const std::string_view Name : Genres)
            Box.Add(Name);
        Box.SetSorted(false);
        Box.Insert(0, "N/A");
    }

    int IndexOf(std::string_view Name) const
    {
        const std::vector<std::string> All = Items(Box);
        const auto At = std::find(All.begin(), All.end(), Name);
        return At == All.end() ? -1 : static_cast<int>(At - All.begin());
    }

    TComboBox Box;
};

TEST_F(GenreListTest, HoldsNotApplicableThenEveryGenreSorted)
{
    ASSERT_EQ(Box.Count(), 148);
    EXPECT_EQ(Box.Item(0), "N/A");
    EXPECT_EQ(Box.Item(1), "Acapella");
    std::vector<std::string> Sorted = Items(Box);
    Sorted.erase(Sorted.begin());
    EXPECT_TRUE(std::is_sorted(Sorted.begin(), Sorted.end(),
                               [](const std::string& A, const std::string& B) { return CompareWords(A, B) < 0; }));
    std::vector<std::string> Expected(Genres.begin(), Genres.end());
    std::sort(Expected.begin(), Expected.end());
    std::sort(Sorted.begin(), Sorted.end());
    EXPECT_EQ(Sorted, Expected);
}

// Runs of names that stand next to each other, in this order.
TEST_F(GenreListTest, SampleRunsStandTogetherInOrder)
{
    const std::vector<std::vector<std::string_view>> Runs = {
        {"N/A", "Acapella", "Acid", "Acid Jazz", "Acid Punk", "Acoustic"},
        {"Eurodance", "Euro-House", "Euro-Techno"},
        {"Folk", "Folklore", "Folk-Rock"},
        {"Jazz", "Jazz+Funk", "JPop"},
        {"Pop", "Pop/Funk", "Pop-Folk"},
        {"Tribal", "Trip-Hop", "Vocal"},
    };
    for (const auto& Run : Runs) {
        const int First = IndexOf(Run.front());
        ASSERT_GE(First, 0) << Run.front();
        for (std::size_t i = 1; i < Run.size(); ++i)
            EXPECT_EQ(IndexOf(Run[i]), First + static_cast<int>(i)) << Run[i];
    }
    EXPECT_EQ(Box.Item(Box.Count() - 1), "Vocal");
    EXPECT_LT(IndexOf("Hard Rock"), IndexOf("Hardcore"));
    EXPECT_LT(IndexOf("R&B"), IndexOf("Rap"));
}

TEST_F(GenreListTest, NothingIsChosenUntilTheProgramChooses)
{
    EXPECT_EQ(Box.ItemIndex(), -1);
    EXPECT_EQ(Box.Text(), "");
    Box.SetItemIndex(0);
    EXPECT_EQ(Box.ItemIndex(), 0);
    EXPECT_EQ(Box.Text(), "N/A");
}

TEST_F(GenreListTest, FindsTextWithoutRegardToCase)
{
    const int Rock = IndexOf("Rock");
    ASSERT_GT(Rock, 0);
    const struct {
        const char* Text;
        int Expected;
    } Cases[] = {{"Rock", Rock}, {"rock", Rock}, {"ROCK", Rock}, {"n/a", 0},
                 {"Roc", -1},    {"Rock ", -1},  {"", -1},       {"Hip-hop", IndexOf("Hip-Hop")}};
    for (const auto& C : Cases)
        EXPECT_EQ(Box.IndexOfText(C.Text), C.Expected) << C.Text;
}

TEST(ComboBoxTest, FindsCyrillicTextWithoutRegardToCase)
{
    TComboBox Box;
    Box.SetCharSet(TCharSet::Cyrillic);
    Box.Add("Rock");
    Box.Add("\xC0\xE1\xA8");                       // "АбЁ"
    EXPECT_EQ(Box.IndexOfText("\xE0\xC1\xB8"), 1); // "аБё"
    EXPECT_EQ(Box.IndexOfText("\xE0\xC1"), -1);
}

TEST(ComboBoxTest, ShowsItemsThroughWindows1251)
{
    TComboBox Box;
    Box.SetCharSet(TCharSet::Cyrillic);
    Box.Add("\xD0\xEE\xEA"); // "Рок"
    Box.SetItemIndex(0);
    EXPECT_EQ(Box.itemText(0), QString::fromUtf8("Рок"));
    EXPECT_EQ(Box.Text(), "\xD0\xEE\xEA");
}

// Items added before the character set changes show as the new one has
// them; their bytes, the chosen item and the search by text stay right.
TEST(ComboBoxTest, ChangingTheCharacterSetShowsTheItemsAnew)
{
    TComboBox Box;
    EXPECT_EQ(Box.CharSet(), TCharSet::Western);
    Box.Add("\xD0\xEE\xEA");
    Box.SetItemIndex(0);
    EXPECT_EQ(Box.itemText(0), QString::fromUtf8("Ðîê"));
    EXPECT_EQ(Box.IndexOfText("\xF0\xCE\xCA"), 0); // "ðÎÊ"
    Box.SetCharSet(TCharSet::Cyrillic);
    EXPECT_EQ(Box.itemText(0), QString::fromUtf8("Рок"));
    EXPECT_EQ(Box.currentText(), QString::fromUtf8("Рок"));
    EXPECT_EQ(Box.Text(), "\xD0\xEE\xEA");
    EXPECT_EQ(Box.IndexOfText("\xF0\xCE\xCA"), 0); // "рОК"
}

TEST(ComboBoxTest, SortedAddPlacesEqualTextsAfterTheOnesThere)
{
    TComboBox Box;
    Box.SetSorted(true);
    EXPECT_EQ(Box.Add("b"), 0);
    EXPECT_EQ(Box.Add("a"), 0);
    EXPECT_EQ(Box.Add("b"), 2);
    EXPECT_EQ(Box.Add("B"), 1); // byte order tells "B" from "b"
    EXPECT_EQ(Items(Box), (std::vector<std::string>{"a", "B", "b", "b"}));
}

TEST(ComboBoxTest, UnsortedAddAppendsAndSwitchingSortingOnSorts)
{
    TComboBox Box;
    Box.Add("c");
    Box.Add("a");
    Box.Add("b");
    Box.SetItemIndex(0);
    EXPECT_EQ(Items(Box), (std::vector<std::string>{"c", "a", "b"}));
    Box.SetSorted(true);
    EXPECT_EQ(Items(Box), (std::vector<std::string>{"a", "b", "c"}));
    EXPECT_EQ(Box.Text(), "c"); // the same item stays chosen
    Box.SetSorted(false);
    Box.Add("0");
    EXPECT_EQ(Items(Box), (std::vector<std::string>{"a", "b", "c", "0"}));
}

TEST(ComboBoxTest, IndicesOutOfRange)
{
    TComboBox Box;
    Box.Add("a");
    EXPECT_THROW(Box.Insert(2, "x"), std::out_of_range);
    EXPECT_THROW(Box.Insert(-1, "x"), std::out_of_range);
    EXPECT_THROW(Box.Item(1), std::out_of_range);
    Box.SetItemIndex(0);
    Box.SetItemIndex(5);
    EXPECT_EQ(Box.ItemIndex(), -1);
}

// The editors' black, accent and "Small Fonts" are the window's setting now
// (tests/app/WindowLookTest.cpp); the box itself has neutral defaults.
TEST(ComboBoxTest, IsAFlatListOfElevenPixelRowsWithTheStylesColoursAndTheApplicationsFontByDefault)
{
    TComboBox Box;
    for (int i = 0; i < 30; ++i)
        Box.Add(std::to_string(i));
    EXPECT_FALSE(Box.isEditable());
    EXPECT_EQ(Box.height(), 19);
    const QPalette Style = QApplication::palette(&Box);
    for (const QPalette::ColorRole Role :
         {QPalette::Base, QPalette::Text, QPalette::Highlight, QPalette::HighlightedText})
        EXPECT_EQ(Box.palette().color(Role), Style.color(Role)) << Role;
    EXPECT_EQ(Box.Font(), QApplication::font(&Box));
    EXPECT_EQ(Box.view()->sizeHintForRow(0), 11);
}

// Colours set after the box is made, as the window sets them: the box and
// its dropped-down list show them, the list with a flat edge in the text
// colour, no scroll bar and nothing of its frame around it.
TEST(ComboBoxTest, TheBoxAndItsDroppedDownListShowTheColoursSet)
{
    const QColor Accent(64, 192, 255);
    const QColor Dark(0, 0, 40);
    TComboBox Box;
    for (int i = 0; i < 30; ++i)
        Box.Add(std::to_string(i));
    Box.SetItemIndex(1);
    const TTextColors Colors{Accent, Dark, Dark, Accent};
    Box.SetColors(Colors);
    EXPECT_EQ(Box.Colors(), Colors);
    Box.resize(120, TComboBox::DefaultHeight);
    Box.show();

    const QImage Closed = Box.grab().toImage();
    EXPECT_EQ(Closed.pixelColor(0, 9), Accent); // the edge
    EXPECT_EQ(Closed.pixelColor(3, 1), Dark);   // inside, clear of the text

    Box.showPopup();
    QAbstractItemView* View = Box.view();
    ASSERT_TRUE(View->isVisible());
    QWidget* Popup = View->window();
    EXPECT_EQ(View->geometry(), Popup->rect());
    EXPECT_FALSE(View->verticalScrollBar()->isVisible());
    const QImage List = Popup->grab().toImage();
    const int Right = List.width() - 1;
    EXPECT_EQ(List.pixelColor(0, 5), Accent);       // the flat edge
    EXPECT_EQ(List.pixelColor(Right, 5), Accent);   // also where a scroll bar would stand
    EXPECT_EQ(List.pixelColor(Right - 3, 5), Dark); // the first row, not chosen
    Box.hidePopup();
}

// Dropped down, the list shows 20 rows of 11 pixels.
TEST(ComboBoxTest, DropsDownTwentyItems)
{
    TComboBox Box;
    for (int i = 0; i < 30; ++i)
        Box.Add(std::to_string(i));
    Box.show();
    Box.showPopup();
    const QAbstractItemView* View = Box.view();
    ASSERT_TRUE(View->isVisible());
    EXPECT_EQ(View->indexAt(QPoint(2, 20 * 11 - 1)).row(), 19);
    EXPECT_EQ(View->viewport()->height() / 11, 20);
    Box.hidePopup();
}

} // namespace
