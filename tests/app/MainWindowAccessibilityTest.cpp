// The main window as assistive technology sees it: every control named and
// in its role, the rows of both lists, and the picture buttons pressed
// through their accessible action.
#include "app/MainWindowFixture.h"

#include "platform/ui/Bevel.h"
#include "platform/ui/ComboBox.h"
#include "platform/ui/EditBox.h"
#include "platform/ui/Panel.h"
#include "platform/ui/PictureButton.h"
#include "platform/ui/PopupMenu.h"
#include "support/gui/AccessibleEventRecorder.h"

#include <QAccessible>
#include <QCoreApplication>
#include <QEvent>

#include <string>
#include <vector>

namespace {

using MainWindowAccessibility = MainWindowFixture;

QAccessibleInterface* Accessible(QObject* Object)
{
    return QAccessible::queryAccessibleInterface(Object);
}

std::vector<QString> RowNames(TListView* List)
{
    std::vector<QString> Names;
    QAccessibleInterface* Iface = Accessible(List);
    for (int i = 0; i < Iface->childCount(); ++i)
        Names.push_back(Iface->child(i)->text(QAccessible::Name));
    return Names;
}

// Records, for its lifetime, each control that gains the keyboard focus and
// what a screen reader reads out of it at that moment: its accessible name,
// description and value. Qt tells assistive technology of a focus change
// where it sends the control its focus-in event (Qt's accessibility is off
// on this platform, so the focus-in events stand in for what the AT-SPI
// bridge would be told; scripts/atspi-test listens to the real bridge).
class TFocusRecorder : public QObject {
public:
    struct TFocus {
        QObject* Object;
        QString Name;
        QString Description;
        QString Value;
    };

    TFocusRecorder() { QCoreApplication::instance()->installEventFilter(this); }
    ~TFocusRecorder() override { QCoreApplication::instance()->removeEventFilter(this); }

    std::vector<TFocus> Focused;

protected:
    bool eventFilter(QObject* Watched, QEvent* Event) override
    {
        if (Event->type() == QEvent::FocusIn)
            if (QAccessibleInterface* Iface = QAccessible::queryAccessibleInterface(Watched))
                Focused.push_back({Watched, Iface->text(QAccessible::Name), Iface->text(QAccessible::Description),
                                   Iface->text(QAccessible::Value)});
        return false;
    }
};

void Press(QWidget* Button)
{
    QAccessibleActionInterface* Actions = Accessible(Button)->actionInterface();
    ASSERT_NE(Actions, nullptr);
    ASSERT_TRUE(Actions->actionNames().contains(QAccessibleActionInterface::pressAction()));
    Actions->doAction(QAccessibleActionInterface::pressAction());
}

TEST_F(MainWindowAccessibility, EveryControlHasItsNameAndRole)
{
    struct TControl {
        QObject* Control;
        QAccessible::Role Role;
        const char* Name;
    };
    TfrmMain& F = *Form;
    const TControl Controls[] = {
        {&F, QAccessible::Window, "Larkspur"},
        {F.Panel4, QAccessible::Pane, "Banner"},
        {F.imgTop, QAccessible::Graphic, "Larkspur"},
        {F.Bevel2, QAccessible::Separator, "Separator"},
        {F.pnlFileList, QAccessible::Pane, "File list"},
        {F.lvFiles, QAccessible::List, "Files"},
        {F.Bevel1, QAccessible::Separator, "Separator"},
        {F.pnlButtons, QAccessible::Pane, "File list buttons"},
        {F.imgLoad, QAccessible::Button, "load"},
        {F.imgSelectAll, QAccessible::Button, "select all"},
        {F.imgDeselectAll, QAccessible::Button, "deselect all"},
        {F.Bevel3, QAccessible::Separator, "Separator"},
        {F.pnlEdit, QAccessible::Pane, "Tag editor"},
        {F.lvTag, QAccessible::List, "Tag"},
        {F.imgUpdate, QAccessible::Button, "update"},
        {F.edText, QAccessible::EditableText, "Value"},
        {F.cbGenre, QAccessible::ComboBox, "N/A"}, // on Linux, the chosen item
        {F.imgBottom, QAccessible::Graphic, "Bottom banner"},
        {F.pmLoad, QAccessible::PopupMenu, "Load"},
    };
    for (const TControl& Control : Controls) {
        QAccessibleInterface* Iface = Accessible(Control.Control);
        ASSERT_NE(Iface, nullptr) << Control.Name;
        EXPECT_EQ(Iface->role(), Control.Role) << Control.Name;
        EXPECT_EQ(Iface->text(QAccessible::Name), QString::fromLatin1(Control.Name)) << Control.Name;
    }
    // What the drop-down list is for.
    EXPECT_EQ(Accessible(F.cbGenre)->text(QAccessible::Description), QStringLiteral("Genre"));
}

// Walks the window and its panels as a screen reader does: no control there
// is left without a name.
TEST_F(MainWindowAccessibility, NoControlOfTheWindowIsLeftWithoutAName)
{
    int Controls = 0;
    std::vector<QAccessibleInterface*> Pending{Accessible(Form.get())};
    while (!Pending.empty()) {
        QAccessibleInterface* Iface = Pending.back();
        Pending.pop_back();
        ++Controls;
        EXPECT_FALSE(Iface->text(QAccessible::Name).isEmpty())
            << (Iface->object() ? Iface->object()->metaObject()->className() : "row");
        if (Iface->role() == QAccessible::Window || Iface->role() == QAccessible::Pane)
            for (int i = 0; i < Iface->childCount(); ++i)
                Pending.push_back(Iface->child(i));
    }
    // The window, its 4 panels and the 13 controls in them or beside them.
    EXPECT_EQ(Controls, 18);
}

TEST_F(MainWindowAccessibility, TheFileListTellsItsEntriesAsTheyAreShown)
{
    Drop({Mp3("a.mp3", "Band", "Song"), Mp3("My_Song.mp3"), Mp3("b.mp3", "Band", "\xCF\xF0\xE8")});
    EXPECT_EQ(Accessible(Form->lvFiles)->childCount(), 3);
    // The file list shows bytes that are not UTF-8 in Windows-1252.
    EXPECT_EQ(RowNames(Form->lvFiles),
              (std::vector<QString>{QStringLiteral("Band - Song"), QStringLiteral("My Song.mp3"),
                                    QStringLiteral(u"Band - Ïðè")}));
}

TEST_F(MainWindowAccessibility, ThePropertyListTellsEachPropertyWithItsValue)
{
    EXPECT_EQ(Accessible(Form->lvTag)->childCount(), 0);
    Drop({Mp3("a.mp3", "Band", "\xCF\xF0\xE8")});
    ClickRow(0);
    // The property list shows the same bytes in Windows-1251.
    EXPECT_EQ(RowNames(Form->lvTag),
              (std::vector<QString>{QStringLiteral("Track:"), QStringLiteral(u"Title: При"),
                                    QStringLiteral("Artist: Band"), QStringLiteral("Album:"), QStringLiteral("Year:"),
                                    QStringLiteral("Genre: N/A"), QStringLiteral("Comment:")}));
    EXPECT_TRUE(Accessible(Form->lvFiles)->child(0)->state().selected);
}

TEST_F(MainWindowAccessibility, PressingSelectAllAndDeselectAllWorksAsTheirClicks)
{
    Drop({Mp3("a.mp3", "Band", "One"), Mp3("b.mp3", "Band", "Two"), Mp3("c.mp3", "Band", "Three")});
    Press(Form->imgSelectAll);
    EXPECT_EQ(SelectedItems(), (std::vector<int>{0, 1, 2}));
    for (int i = 0; i < 3; ++i)
        EXPECT_TRUE(Accessible(Form->lvFiles)->child(i)->state().selected) << i;
    EXPECT_FALSE(Accessible(Form->imgUpdate)->state().disabled);
    EXPECT_EQ(Accessible(Form->lvTag)->child(1)->text(QAccessible::Name), QStringLiteral("Title: One"));

    Press(Form->imgDeselectAll);
    EXPECT_EQ(SelectedItems(), std::vector<int>{});
    EXPECT_FALSE(Accessible(Form->lvFiles)->child(0)->state().selected);
    // With nothing selected the update picture is disabled, and says so.
    EXPECT_TRUE(Accessible(Form->imgUpdate)->state().disabled);
}

TEST_F(MainWindowAccessibility, SelectingAFileRowThroughItsActionShowsItsTag)
{
    Drop({Mp3("a.mp3", "Band", "One"), Mp3("b.mp3", "Band", "Two")});
    Form->imgUpdate->SetEnabled(false);
    Accessible(Form->lvFiles)->child(1)->actionInterface()->doAction(QAccessibleActionInterface::toggleAction());
    EXPECT_EQ(SelectedItems(), std::vector<int>{1});
    EXPECT_EQ(Accessible(Form->lvTag)->child(1)->text(QAccessible::Name), QStringLiteral("Title: Two"));
    EXPECT_FALSE(Accessible(Form->imgUpdate)->state().disabled);
}

TEST_F(MainWindowAccessibility, PressingLoadOpensTheLoadMenuWithItsEntries)
{
    Press(Form->imgLoad);
    EXPECT_EQ(QApplication::activePopupWidget(), Form->pmLoad);
    QAccessibleInterface* Menu = Accessible(Form->pmLoad);
    ASSERT_EQ(Menu->childCount(), 2);
    for (int i = 0; i < 2; ++i)
        EXPECT_EQ(Menu->child(i)->role(), QAccessible::MenuItem) << i;
    EXPECT_EQ(Menu->child(0)->text(QAccessible::Name), QStringLiteral("Directory"));
    EXPECT_EQ(Menu->child(1)->text(QAccessible::Name), QStringLiteral("File"));
}

TEST_F(MainWindowAccessibility, SelectAllOfManyEntriesIsToldOnceAndARefillAsAReset)
{
    std::vector<std::string> Names;
    for (int i = 0; i < 40; ++i)
        Names.push_back(Mp3("song" + std::to_string(i) + ".mp3", "Band", "Song"));
    Drop(Names);
    TAccessibleEventRecorder Files(*Form->lvFiles);
    TAccessibleEventRecorder Properties(*Form->lvTag);
    Press(Form->imgSelectAll);
    // Told once, also in the kind Qt's AT-SPI bridge passes on.
    EXPECT_EQ(Files.Take(),
              (std::vector{TAccessibleEventRecorder::Whole(QAccessible::SelectionWithin),
                           TAccessibleEventRecorder::Whole(QAccessible::Selection)}));
    // The property list was emptied and filled again for each entry selected:
    // one reset, and its seven rows each told as made.
    auto Expected = std::vector{TAccessibleEventRecorder::Model(QAccessibleTableModelChangeEvent::ModelReset)};
    for (const auto& Row : TAccessibleEventRecorder::Made(0, 6))
        Expected.push_back(Row);
    EXPECT_EQ(Properties.Take(), Expected);
}

// Each editor the keyboard opens takes the focus, and is told to assistive
// technology with its row and value: the edit box by its name (the row's
// caption) and its text; the genre list, which a screen reader on Linux
// reads out by its chosen item, by that item and its description "Genre".
// Also from one row's edit box to the next, where the same box keeps
// the focus on screen.
TEST_F(MainWindowAccessibility, EachEditorOpenedFromTheKeyboardIsToldWithItsRowAndValue)
{
    fixture::Trailer T;
    T.Title = "Song";
    T.Artist = "Band";
    T.Album = "Album";
    T.Year = "1999";
    T.Track = 7;
    T.Genre = 18; // Rock
    T.Comment = "Note";
    Drop({fixture::WriteMp3(Dir / "a.mp3", 1000, T)});
    ClickRow(0);
    Form->lvTag->setFocus();
    QTest::keyClick(Window(), Qt::Key_Down); // the first row, Track
    ASSERT_EQ(Form->lvTag->Selected(), 0);

    TFocusRecorder Recorder;
    QTest::keyClick(Window(), Qt::Key_F2);
    for (int Row = 1; Row < 7; ++Row)
        QTest::keyClick(Window(), Qt::Key_Tab);

    std::vector<QString> Told;
    for (const auto& Focus : Recorder.Focused)
        if (Focus.Object == Form->edText)
            Told.push_back(Focus.Name + QStringLiteral(": ") + Focus.Value);
        else if (Focus.Object == Form->cbGenre)
            Told.push_back(Focus.Description + QStringLiteral(": ") + Focus.Name);
    EXPECT_EQ(
        Told,
        (std::vector<QString>{QStringLiteral("Track: 7"), QStringLiteral("Title: Song"), QStringLiteral("Artist: Band"),
                              QStringLiteral("Album: Album"), QStringLiteral("Year: 1999"),
                              QStringLiteral("Genre: Rock"), QStringLiteral("Comment: Note")}));
    // The genre list's value is its chosen item too.
    for (const auto& Focus : Recorder.Focused) {
        if (Focus.Object == Form->cbGenre) {
            EXPECT_EQ(Focus.Value, QStringLiteral("Rock"));
        }
    }
}

} // namespace
