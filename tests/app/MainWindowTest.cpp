// The main window as it opens: its frame, the place of every control, the
// starting state, the keyboard focus and the drop target.
#include "app/MainWindowFixture.h"

#include "platform/ui/Bevel.h"
#include "platform/ui/ComboBox.h"
#include "platform/ui/EditBox.h"
#include "platform/ui/Panel.h"
#include "platform/ui/PictureButton.h"

#include <QDragEnterEvent>
#include <QMimeData>
#include <QUrl>

namespace {

using MainWindow = MainWindowFixture;

TEST_F(MainWindow, HasAFixedClientAreaOf320By410AndNoMaximiseBox)
{
    EXPECT_EQ(Form->windowTitle(), QStringLiteral("Larkspur"));
    EXPECT_EQ(Form->size(), QSize(320, 410));
    EXPECT_EQ(Form->minimumSize(), QSize(320, 410));
    EXPECT_EQ(Form->maximumSize(), QSize(320, 410));
    EXPECT_FALSE(Form->windowFlags().testFlag(Qt::WindowMaximizeButtonHint));
    EXPECT_TRUE(Form->windowFlags().testFlag(Qt::WindowMinimizeButtonHint));

    // Qt keeps a resize within the minimum and maximum size, which are equal here, so the request
    // for 640 by 480 leaves the window as it was.
    Form->resize(640, 480);
    EXPECT_EQ(Form->size(), QSize(320, 410));
}

TEST_F(MainWindow, EveryControlStandsAtItsPlaceInItsParent)
{
    struct TPlace {
        const char* Name;
        QWidget* Control;
        QWidget* Parent;
        QRect Geometry; // in the parent's client coordinates
    };
    TfrmMain& F = *Form;
    // The form's direct children stack from top to bottom without gaps: 32 + 167 = 199, the bevel
    // of height 0 keeps 199, then + 29 = 228, + 2 = 230, + 150 = 380 and + 30 = 410, the client
    // height. A change to one height therefore moves each row below it.
    const TPlace Places[] = {
        {"Panel4", F.Panel4, &F, QRect(0, 0, 320, 32)},
        {"imgTop", F.imgTop, F.Panel4, QRect(0, 0, 320, 30)},
        {"Bevel2", F.Bevel2, F.Panel4, QRect(0, 30, 320, 2)},
        {"pnlFileList", F.pnlFileList, &F, QRect(0, 32, 320, 167)},
        {"lvFiles", F.lvFiles, F.pnlFileList, QRect(5, 5, 310, 157)},
        {"Bevel1", F.Bevel1, &F, QRect(0, 199, 320, 0)},
        {"pnlButtons", F.pnlButtons, &F, QRect(0, 199, 320, 29)},
        {"imgLoad", F.imgLoad, F.pnlButtons, QRect(5, 5, 90, 18)},
        {"imgSelectAll", F.imgSelectAll, F.pnlButtons, QRect(99, 5, 100, 18)},
        {"imgDeselectAll", F.imgDeselectAll, F.pnlButtons, QRect(204, 5, 110, 18)},
        {"Bevel3", F.Bevel3, &F, QRect(0, 228, 320, 2)},
        {"pnlEdit", F.pnlEdit, &F, QRect(0, 230, 320, 150)},
        {"lvTag", F.lvTag, F.pnlEdit, QRect(10, 10, 300, 101)},
        {"imgUpdate", F.imgUpdate, F.pnlEdit, QRect(220, 120, 90, 18)},
        {"imgBottom", F.imgBottom, &F, QRect(0, 380, 320, 30)},
    };
    for (const TPlace& Place : Places) {
        SCOPED_TRACE(Place.Name);
        // Ends the test at a missing control, as the next checks read through the pointer.
        ASSERT_NE(Place.Control, nullptr);
        EXPECT_EQ(Place.Control->parentWidget(), Place.Parent);
        EXPECT_EQ(Place.Control->geometry(), Place.Geometry);
    }
}

TEST_F(MainWindow, OpensWithEmptyListsHiddenEditorsAndEveryPictureButtonEnabled)
{
    EXPECT_EQ(Form->lvFiles->Count(), 0);
    EXPECT_EQ(Form->edText->parentWidget(), Form->pnlEdit);
    EXPECT_EQ(Form->cbGenre->parentWidget(), Form->pnlEdit);
    // A child of a hidden parent is not visible either. The update picture, which shares pnlEdit
    // with the editors, is found visible below, so it is the editors themselves that are hidden.
    EXPECT_FALSE(Form->edText->isVisible());
    EXPECT_FALSE(Form->cbGenre->isVisible());
    EXPECT_EQ(Form->FEditor, nullptr);
    for (TImage* Picture : {Form->imgLoad, Form->imgSelectAll, Form->imgDeselectAll, Form->imgUpdate}) {
        EXPECT_TRUE(Picture->isVisible());
        EXPECT_TRUE(Picture->Enabled());
    }
    // The bevel without height shows nothing; the etched lines and banners do.
    EXPECT_FALSE(Form->Bevel1->isVisible());
    // The list's type is spelled out because pointers to different control classes give a braced
    // list no common type to deduce.
    for (QWidget* Shown : std::initializer_list<QWidget*>{Form->Bevel2, Form->Bevel3, Form->imgTop, Form->imgBottom,
                                                          Form->lvFiles, Form->lvTag})
        EXPECT_TRUE(Shown->isVisible());
}

TEST_F(MainWindow, ThePropertyListHasTheFocusAndTabGoesToTheFileListAndBack)
{
    // The hidden editors are passed over, which leaves two stops. Tab and Backtab from the
    // property list thus both lead to the file list.
    EXPECT_EQ(QApplication::focusWidget(), Form->lvTag);
    QTest::keyClick(Window(), Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), Form->lvFiles);
    QTest::keyClick(Window(), Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), Form->lvTag);
    QTest::keyClick(Window(), Qt::Key_Backtab);
    EXPECT_EQ(QApplication::focusWidget(), Form->lvFiles);
}

// The in-place editors, while shown, come first: the edit panel's controls
// before the file list.
TEST_F(MainWindow, ShownEditorsComeBeforeThePropertyListInTabOrder)
{
    Form->edText->show();
    Form->cbGenre->show();
    // The focus starts on the last stop, so the first Tab wraps round to the file list. The file
    // list stands again at the end to show that the cycle closes after four stops.
    const std::vector<QWidget*> Order = {Form->lvFiles, Form->edText, Form->cbGenre, Form->lvTag, Form->lvFiles};
    ASSERT_EQ(QApplication::focusWidget(), Form->lvTag);
    for (QWidget* Next : Order) {
        QTest::keyClick(Window(), Qt::Key_Tab);
        EXPECT_EQ(QApplication::focusWidget(), Next) << QApplication::focusWidget()->metaObject()->className();
    }
}

// Whether the window takes a drag of a file over it.
bool TakesFileDrag(QWidget& Form)
{
    QMimeData Data;
    Data.setUrls({QUrl::fromLocalFile(QStringLiteral("/tmp/a.mp3"))});
    // The event keeps only a pointer to the data, so Data has to outlive the delivery. The event
    // starts out ignored and is accepted only if a handler says so.
    QDragEnterEvent Enter(QPoint(160, 100), Qt::CopyAction, &Data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(&Form, &Enter);
    return Enter.isAccepted();
}

TEST_F(MainWindow, IsADropTargetFromCreationToDestroy)
{
    EXPECT_TRUE(Form->AcceptsFiles());
    EXPECT_TRUE(TakesFileDrag(*Form));

    // Called by hand while the window still exists, so that the flag and the reaction to a drag
    // can both be asked afterwards.
    Form->FormDestroy();
    EXPECT_FALSE(Form->AcceptsFiles());
    EXPECT_FALSE(TakesFileDrag(*Form));
}

// A component owned by the window: released after the window's destructor
// has run, while the form underneath is still whole, it notes whether the
// form then still accepted files.
class TDropTargetProbe : public TComponent {
public:
    TDropTargetProbe(TfrmMain& Owner, std::optional<bool>& Accepts)
        : TComponent(&Owner), FForm(Owner), FAccepts(Accepts)
    {
    }
    ~TDropTargetProbe() override { FAccepts = FForm.AcceptsFiles(); }

private:
    // Held as the base class, because the derived part is already gone when the probe's destructor
    // asks.
    TForm& FForm;
    // Refers to the test's variable, which has to outlive the window.
    std::optional<bool>& FAccepts;
};

TEST(MainWindowLifetime, DestroyingTheWindowUnregistersItAsADropTarget)
{
    // Declared outside the block so that the answer survives the window that ends with it.
    std::optional<bool> Accepts;
    {
        TfrmMain Form;
        new TDropTargetProbe(Form, Accepts); // owned and released by the window
        EXPECT_TRUE(Form.AcceptsFiles());
    }
    // Still empty if the probe was never released; checked first because the next line reads the
    // value.
    ASSERT_TRUE(Accepts.has_value());
    EXPECT_FALSE(*Accepts);
}

} // namespace
