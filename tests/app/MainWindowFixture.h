#pragma once

#include "app/Unit1.h"
#include "platform/ui/Dispatch.h"
#include "platform/ui/ListView.h"
#include "platform/ui/Shell.h"
#include "support/Fixture.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QTest>
#include <QWidget>
#include <QWindow>

#include <memory>
#include <optional>
#include <string>
#include <vector>

// A shown and active main window, a temporary folder for its files, and mouse
// input that goes through the window system as a real pointer's does.
class MainWindowFixture : public ::testing::Test {
public:
    MainWindowFixture()
    {
        Form->show();
        Form->activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(Form.get()));
    }

    ~MainWindowFixture() override
    {
        if (QWidget* Popup = QApplication::activePopupWidget())
            Popup->close();
    }

    QWindow* Window() const { return Form->windowHandle(); }

    // A point of a control, in the window's coordinates.
    QPoint InWindow(const QWidget* Control, QPoint At) const { return Control->mapTo(Form.get(), At); }

    void Click(const QWidget* Control, Qt::MouseButton Button = Qt::LeftButton, Qt::KeyboardModifiers Modifiers = {})
    {
        QTest::mouseClick(Window(), Button, Modifiers, InWindow(Control, Control->rect().center()));
    }

    // The middle of an entry's row in the file list, in the window's coordinates.
    QPoint RowPoint(int Item) const
    {
        return InWindow(Form->lvFiles->viewport(), Form->lvFiles->ItemRect(Item).center());
    }
    void ClickRow(int Item, Qt::KeyboardModifiers Modifiers = {})
    {
        QTest::mouseClick(Window(), Qt::LeftButton, Modifiers, RowPoint(Item));
    }

    // A file with a tag of the given artist and title (none when both are
    // empty), 1000 body bytes.
    std::string Mp3(const std::string& Name, const std::string& Artist = {}, const std::string& Title = {})
    {
        std::optional<fixture::Trailer> Tag;
        if (!Artist.empty() || !Title.empty()) {
            Tag.emplace();
            Tag->Artist = Artist;
            Tag->Title = Title;
        }
        return fixture::WriteMp3(Dir / Name, 1000, Tag);
    }

    // Drops names on the window as the drop event hands them over.
    void Drop(const std::vector<std::string>& Names)
    {
        ASSERT_TRUE(Form->OnDropFiles);
        Dispatch([&] { Form->OnDropFiles(Form.get(), Names); });
    }

    std::vector<std::string> Captions() const
    {
        std::vector<std::string> Result;
        for (int i = 0; i < Form->lvFiles->Count(); ++i)
            Result.push_back(Form->lvFiles->Caption(i));
        return Result;
    }

    std::vector<int> SelectedItems() const
    {
        std::vector<int> Result;
        for (int i = 0; i < Form->lvFiles->Count(); ++i)
            if (Form->lvFiles->IsSelected(i))
                Result.push_back(i);
        return Result;
    }

    // The file list's client area as it paints now.
    QImage PaintFileList() const { return Form->lvFiles->viewport()->grab().toImage(); }

    fixture::TempDir Dir;
    std::unique_ptr<TfrmMain> Form = std::make_unique<TfrmMain>();
};

// Records the documents the window asks the desktop to open, in place of the
// application's opener, for its lifetime; each request gets Answer (whether
// the desktop took it).
class TOpenRecorder {
public:
    TOpenRecorder()
        : FPrevious(ReplaceDocumentOpener([this](const std::string& Path) {
              Opened.push_back(Path);
              return Answer;
          }))
    {
    }
    ~TOpenRecorder() { ReplaceDocumentOpener(std::move(FPrevious)); }
    TOpenRecorder(const TOpenRecorder&) = delete;
    TOpenRecorder& operator=(const TOpenRecorder&) = delete;

    std::vector<std::string> Opened;
    bool Answer = true;

private:
    TOpenDocument FPrevious;
};
