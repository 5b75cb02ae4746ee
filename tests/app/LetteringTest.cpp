// The window's lettering keeps the marks of accented capitals: in the file
// list (file names, UTF-8 or Windows-1252), in the property list and in the
// in-place editor (tag bytes in Windows-1251). Each accented text is drawn
// beside the same letters without marks; the marks are the text pixels
// above the plain capitals' top row.
#include "app/MainWindowFixture.h"

#include "app/Look.h"
#include "platform/ui/EditBox.h"
#include "support/gui/Pixels.h"

#include <ostream>

namespace {

const QColor Accent = QColor::fromRgb(look::Accent);

// The top row of the pixels of a colour in an area, or -1.
int TopRowOf(const QImage& Picture, const QRect& Area, const QColor& Colour)
{
    for (int y = Area.top(); y <= Area.bottom(); ++y)
        for (int x = Area.left(); x <= Area.right(); ++x)
            if (Picture.pixelColor(x, y) == Colour)
                return y;
    return -1;
}

// Text pixels of the accented text above the plain text's top row, both
// drawn in the same area of their pictures.
int MarkPixels(const QImage& Accented, const QImage& Plain, const QRect& Area)
{
    const int PlainTop = TopRowOf(Plain, Area, Accent);
    EXPECT_GT(PlainTop, Area.top());
    if (PlainTop <= Area.top())
        return 0;
    return CountColour(Accented, QRect(Area.left(), Area.top(), Area.width(), PlainTop - Area.top()), Accent);
}

struct TAccentCase {
    const char* What;
    std::string Accented; // bytes as the list holds them
    std::string Plain;    // the same capitals without marks
};

void PrintTo(const TAccentCase& Case, std::ostream* Out)
{
    *Out << Case.What;
}

class FileListAccents : public MainWindowFixture, public ::testing::WithParamInterface<TAccentCase> {
protected:
    // The first row's caption as the list paints it, not highlighted.
    QImage PaintCaption(const std::string& Caption)
    {
        Form->ClearEntries();
        Form->AddEntry({Dir / "file.mp3", IdentityOf(Dir / "file.mp3"), Caption});
        return PaintFileList();
    }
};

class TagAccents : public MainWindowFixture, public ::testing::WithParamInterface<TAccentCase> {};

} // namespace

// The caption is clipped to (left + 20, top + 2) - (right - 20, bottom - 1)
// of its row; the marks fit in it, and the text starts at x = 20 as before.
TEST_P(FileListAccents, ShowTheirMarksInsideTheCaptionsClip)
{
    const QRect Clip(20, 2, 290 - 40, TListView::RowHeight - 3);
    const QImage Accented = PaintCaption(GetParam().Accented);
    const QImage Plain = PaintCaption(GetParam().Plain);
    EXPECT_GT(MarkPixels(Accented, Plain, Clip), 0);
    // Nothing of the caption outside its clip, and the rows stay 14 apart.
    EXPECT_EQ(CountColour(Accented, QRect(0, 0, 290, 2), Accent), 0);
    EXPECT_EQ(Form->lvFiles->ItemRect(0).height(), 14);
}

INSTANTIATE_TEST_SUITE_P(Captions, FileListAccents,
                         ::testing::Values(TAccentCase{"UTF-8", "\xC3\x84\xC3\x89\xC3\x96", "AEO"},
                                           TAccentCase{"Windows-1252", "\xC4\xC9\xD6", "AEO"}),
                         [](const auto& Info) { return Info.param.What == std::string("UTF-8") ? "Utf8" : "Cp1252"; });

// The value column of the property list: written at x = 150, y = top + 2.
TEST_P(TagAccents, ShowTheirMarksInThePropertyList)
{
    // The values of the first two rows (Track, Title): the window's data.
    TPropertyValues Values;
    Values[0] = GetParam().Accented;
    Values[1] = GetParam().Plain;
    Form->ShowTagValues(Values);
    const QImage Rows = Form->lvTag->viewport()->grab().toImage();
    const int Height = TListView::RowHeight;
    // Row 1 as the picture of row 0: both rows' areas side by side.
    const QImage Accented = Rows.copy(0, 0, 300, Height);
    const QImage Plain = Rows.copy(0, Height, 300, Height);
    EXPECT_GT(MarkPixels(Accented, Plain, QRect(150, 0, 140, Height)), 0);
}

TEST_P(TagAccents, ShowTheirMarksInTheEditor)
{
    Form->edText->resize(150, Form->edText->height());
    Form->edText->show();
    Form->edText->SetText(GetParam().Accented);
    const QImage Accented = Form->edText->grab().toImage();
    Form->edText->SetText(GetParam().Plain);
    const QImage Plain = Form->edText->grab().toImage();
    EXPECT_GT(MarkPixels(Accented, Plain, Accented.rect()), 0);
}

INSTANTIATE_TEST_SUITE_P(Cyrillic, TagAccents, ::testing::Values(TAccentCase{"Windows-1251", "\xA8\xC9", "\xC5\xC8"}),
                         [](const auto&) { return std::string("Cp1251"); });
