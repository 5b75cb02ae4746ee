// The window's look, which it gives its controls in one place: black
// everywhere, text in the accent colour RGB(64, 192, 255) or white, "Small
// Fonts" bold 9 pixels, tag bytes in the Cyrillic character set.
#include "MainWindowFixture.h"

#include "platform/ui/CharSet.h"
#include "platform/ui/ComboBox.h"
#include "platform/ui/EditBox.h"
#include "platform/ui/Fonts.h"
#include "platform/ui/Panel.h"

#include <QColor>
#include <QImage>
#include <QPalette>

#include <string>

namespace {

const QColor Accent(64, 192, 255);
const QColor Black(Qt::black);
const QColor White(Qt::white);

using WindowLook = MainWindowFixture;

TEST_F(WindowLook, TheWindowAndItsPanelsAreBlack)
{
    EXPECT_EQ(Form->Color(), Black);
    for (const TPanel* Panel : {Form->Panel4, Form->pnlFileList, Form->pnlButtons, Form->pnlEdit})
        EXPECT_EQ(Panel->Color(), Black) << Panel->accessibleName().toStdString();
    // Painted: the edit panel left of the update picture, below the property list.
    const QImage Shot = Form->grab().toImage();
    EXPECT_EQ(Shot.pixelColor(InWindow(Form->pnlEdit, QPoint(5, 140))), Black);
    EXPECT_EQ(Shot.pixelColor(InWindow(Form->pnlFileList, QPoint(2, 2))), Black);
}

struct TListLook {
    const char* Name;
    TListView* TfrmMain::*List;
    QColor FontColor;
    TListView::TDisplayText DisplayText;
};

class WindowListLook : public MainWindowFixture, public ::testing::WithParamInterface<TListLook> {};

TEST_P(WindowListLook, ShowsItsTextOnBlackInSmallFonts)
{
    const TListView& List = *(Form.get()->*GetParam().List);
    EXPECT_EQ(List.Color(), Black);
    EXPECT_EQ(List.FontColor(), GetParam().FontColor);
    EXPECT_TRUE(List.Font().bold());
    // The lists' 9-pixel face, at the size where its accent marks fit (this
    // pinned 9 before the marks were fitted).
    EXPECT_EQ(List.Font().pixelSize(), SmallFontsPixels(9).pixelSize());
    EXPECT_EQ(List.Font().family(), QStringLiteral("Small Fonts"));
    EXPECT_EQ(List.DisplayText(), GetParam().DisplayText);
}

INSTANTIATE_TEST_SUITE_P(
    Lists, WindowListLook,
    ::testing::Values(TListLook{"FileList", &TfrmMain::lvFiles, White, TListView::TDisplayText::System},
                      TListLook{"PropertyList", &TfrmMain::lvTag, Accent, TListView::TDisplayText::Cyrillic}),
    [](const auto& Info) { return std::string(Info.param.Name); });

// The in-place editors: accent on black, selected text the other way round,
// and the Cyrillic character set (the edit box and the drop-down list moved
// this look here from their own defaults).
TEST_F(WindowLook, TheInPlaceEditorsAreAccentOnBlackInSmallFontsAndCyrillic)
{
    struct TEditor {
        const char* Name;
        QWidget* Control;
        TCharSet CharSet;
    };
    for (const TEditor& Editor : {TEditor{"edText", Form->edText, Form->edText->CharSet()},
                                  TEditor{"cbGenre", Form->cbGenre, Form->cbGenre->CharSet()}}) {
        SCOPED_TRACE(Editor.Name);
        const QPalette& Colours = Editor.Control->palette();
        EXPECT_EQ(Colours.color(QPalette::Base), Black);
        EXPECT_EQ(Colours.color(QPalette::Text), Accent);
        EXPECT_EQ(Colours.color(QPalette::Highlight), Accent);
        EXPECT_EQ(Colours.color(QPalette::HighlightedText), Black);
        EXPECT_TRUE(Editor.Control->font().bold());
        EXPECT_EQ(Editor.Control->font().pixelSize(), SmallFontsPixels(9).pixelSize()); // was 9, see above
        EXPECT_EQ(Editor.Control->font().family(), QStringLiteral("Small Fonts"));
        EXPECT_EQ(Editor.CharSet, TCharSet::Cyrillic);
    }
}

// Tag bytes in the genre list and the edit box show through the Cyrillic
// table.
TEST_F(WindowLook, TheEditorsShowTagBytesInTheCyrillicCharacterSet)
{
    const int Index = Form->cbGenre->Add("\xD0\xEE\xEA"); // "Рок"
    EXPECT_EQ(Form->cbGenre->itemText(Index), QString::fromUtf8("Рок"));
    Form->edText->SetText("\xD0\xEE\xEA");
    EXPECT_EQ(Form->edText->text(), QString::fromUtf8("Рок"));
}

} // namespace
