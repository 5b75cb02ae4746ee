#pragma once

// Qt's file dialog driven as a user drives its file views.
#include <QAbstractItemView>
#include <QCoreApplication>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

// The file view the dialog shows: a list or details, as the user last left it.
inline QAbstractItemView* ShownView(QFileDialog& Dialog)
{
    for (const char* Name : {"listView", "treeView"})
        if (auto* View = Dialog.findChild<QAbstractItemView*>(QLatin1String(Name)); View && View->isVisible())
            return View;
    ADD_FAILURE() << "no file view shown";
    return nullptr;
}

// The view shown, once it lists Rows entries of the folder shown: the dialog
// reads the folder in the background and sorts it when it has read it. Null,
// with a test failure, when it does not.
inline QAbstractItemView* ViewListing(QFileDialog& Dialog, int Rows)
{
    QAbstractItemView* View = ShownView(Dialog);
    if (!View)
        return nullptr;
    auto* Model = Dialog.findChild<QFileSystemModel*>(QStringLiteral("qt_filesystem_model"));
    if (!Model) {
        ADD_FAILURE() << "no file system model";
        return nullptr;
    }
    bool Loaded = false;
    const QMetaObject::Connection Connection = QObject::connect(Model, &QFileSystemModel::directoryLoaded,
                                                                [&Loaded] { Loaded = true; });
    const bool Listed = QTest::qWaitFor([&] { return Loaded && View->model()->rowCount(View->rootIndex()) == Rows; },
                                        60000);
    QObject::disconnect(Connection);
    EXPECT_TRUE(Listed) << "the view lists " << View->model()->rowCount(View->rootIndex()) << " entries";
    QCoreApplication::processEvents(); // the sort that follows the reading
    return Listed ? View : nullptr;
}

// The names the view shows, from top to bottom.
inline std::vector<std::string> ViewNames(const QAbstractItemView& View)
{
    std::vector<std::string> Names;
    for (int Row = 0; Row < View.model()->rowCount(View.rootIndex()); ++Row)
        Names.push_back(View.model()->index(Row, 0, View.rootIndex()).data().toString().toStdString());
    return Names;
}

// The names the view shown lists, in any order, once they are Expected (the
// dialog reads a folder in the background); what it lists after five seconds
// otherwise.
inline std::set<std::string> ViewShowsNames(QFileDialog& Dialog, const std::set<std::string>& Expected)
{
    std::set<std::string> Names;
    static_cast<void>(QTest::qWaitFor(
        [&] {
            const QAbstractItemView* View = ShownView(Dialog);
            if (!View)
                return true;
            const std::vector<std::string> Shown = ViewNames(*View);
            Names = std::set<std::string>(Shown.begin(), Shown.end());
            return Names == Expected;
        },
        5000));
    return Names;
}

// Selects every entry of the view with Ctrl+A, the view having the focus in
// the active dialog, as a user's keys do.
inline void SelectAllInView(QFileDialog& Dialog, QAbstractItemView& View)
{
    Dialog.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&Dialog));
    View.setFocus();
    ASSERT_TRUE(View.hasFocus());
    QTest::keyClick(&View, Qt::Key_A, Qt::ControlModifier);
}

// Clicks the dialog's Open button.
inline void ClickOpen(QFileDialog& Dialog)
{
    auto* Buttons = Dialog.findChild<QDialogButtonBox*>(QStringLiteral("buttonBox"));
    QPushButton* Open = Buttons ? Buttons->button(QDialogButtonBox::Open) : nullptr;
    ASSERT_NE(Open, nullptr);
    ASSERT_TRUE(Open->isEnabled());
    QTest::mouseClick(Open, Qt::LeftButton);
}
