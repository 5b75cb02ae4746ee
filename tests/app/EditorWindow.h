#pragma once

#include "app/Unit1.h"
#include "core/PropertyRows.h"
#include "platform/ui/ComboBox.h"
#include "platform/ui/EditBox.h"
#include "platform/ui/Panel.h"
#include "platform/ui/PictureButton.h"
#include "support/Fixture.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QTest>
#include <QWindow>
#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

// A tag with every field set; its album is "Album".
inline fixture::Trailer FullTag(std::string Title, std::string Artist, std::string Year,
                                std::optional<std::uint8_t> Track, std::uint8_t Genre, std::string Comment)
{
    fixture::Trailer T;
    T.Title = std::move(Title);
    T.Artist = std::move(Artist);
    T.Album = "Album";
    T.Year = std::move(Year);
    T.Track = Track;
    T.Genre = Genre;
    T.Comment = std::move(Comment);
    return T;
}

// A shown, active main window and a temporary folder for its files. Files
// are listed as a drop lists them and selected through the file list, so
// that the window reads the first selected file itself; pointer and keys go
// through the window system as a real user's do.
class EditorWindow : public ::testing::Test {
protected:
    EditorWindow()
    {
        Form.show();
        Form.activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(&Form));
        QGuiApplication::clipboard()->clear();
    }

    // A file of 1000 body bytes, with the tag when one is given.
    std::string Mp3(const std::string& Name, const std::optional<fixture::Trailer>& Tag)
    {
        return fixture::WriteMp3(Dir / Name, 1000, Tag);
    }

    static fixture::Trailer Tag(std::string Title, std::string Artist)
    {
        fixture::Trailer T;
        T.Title = std::move(Title);
        T.Artist = std::move(Artist);
        return T;
    }

    // Appends entries to the file list, as files dropped on the window.
    void List(const std::vector<std::string>& Paths) { Form.WMDropFiles(&Form, Paths); }

    // Selects entries one after another, as select all does.
    void Select(const std::vector<int>& Items)
    {
        for (const int Item : Items)
            Form.lvFiles->SetSelected(Item, true);
    }

    // The values are the window's data; the property list shows them.
    std::string Value(TPropertyRow Row) const { return RowValue(Form.TagValues().value(), Row); }
    void SetValue(TPropertyRow Row, const std::string& Text) { Form.SetTagValue(Row, Text); }
    std::vector<std::string> Values() const
    {
        if (!Form.TagValues())
            return {};
        return {Form.TagValues()->begin(), Form.TagValues()->end()};
    }

    // ---- Pointer ----------------------------------------------------------

    QWindow* Window() { return Form.windowHandle(); }
    // A point of the property list's client area in the window.
    QPoint InWindow(QPoint TagPoint) const { return Form.lvTag->viewport()->mapTo(&Form, TagPoint); }
    // The middle of a row's cell in the property column (0) or the value
    // column (1), in the property list's client coordinates.
    QPoint Cell(TPropertyRow Row, int Column) const
    {
        return {Column == 0 ? 75 : 225, Form.lvTag->ItemRect(RowIndex(Row)).center().y()};
    }
    void DoubleClick(QPoint TagPoint) { QTest::mouseDClick(Window(), Qt::LeftButton, {}, InWindow(TagPoint)); }
    void DoubleClickCell(TPropertyRow Row, int Column) { DoubleClick(Cell(Row, Column)); }
    void MoveTo(QPoint TagPoint) { QTest::mouseMove(Window(), InWindow(TagPoint)); }
    // Opens the editor of a row from its property column, then moves the
    // pointer to the value column, over the editor, where it stays open.
    void OpenEditor(TPropertyRow Row)
    {
        DoubleClickCell(Row, 0);
        MoveTo(Cell(Row, 1));
    }
    // Moves the pointer over the property column of a row, which commits.
    void Commit(TPropertyRow Row = TPropertyRow::Track) { MoveTo(Cell(Row, 0) + QPoint(1, 0)); }
    void ClickUpdate() { QTest::mouseClick(Window(), Qt::LeftButton, {}, Form.imgUpdate->mapTo(&Form, QPoint(45, 9))); }

    // ---- Keys ---------------------------------------------------------------

    // One key press and release on the edit box, with the text a real
    // keyboard gives the key.
    void Press(Qt::Key Key, const QString& Text = {}, Qt::KeyboardModifiers Modifiers = Qt::NoModifier)
    {
        QTest::sendKeyEvent(QTest::Press, Form.edText, Key, Text, Modifiers);
        QTest::sendKeyEvent(QTest::Release, Form.edText, Key, Text, Modifiers);
    }
    void Type(const QString& Chars)
    {
        for (const QChar C : Chars) {
            const bool Ascii = C.unicode() < 128 && C.isLetterOrNumber();
            Press(Ascii ? Qt::Key(C.toUpper().unicode()) : Qt::Key_unknown, QString(C));
        }
    }
    void Backspace() { Press(Qt::Key_Backspace, QStringLiteral("\x08")); }
    void Delete() { Press(Qt::Key_Delete, QStringLiteral("\x7f")); }
    void Home() { Press(Qt::Key_Home); }
    void CtrlV() { Press(Qt::Key_V, QStringLiteral("\x16"), Qt::ControlModifier); }
    void ShiftInsert() { Press(Qt::Key_Insert, {}, Qt::ShiftModifier); }
    void SetClipboard(const QString& Text) { QGuiApplication::clipboard()->setText(Text); }

    bool EditorShown(QWidget* Editor) const { return Form.FEditor == Editor && Editor->isVisible(); }

    fixture::TempDir Dir;
    TfrmMain Form;
};

// A listed and selected file whose tag shows Track 7, Title "Song", Artist
// "Band", Album "Album", Year 1999, Genre "Rock", Comment "Note".
class EditorOnATag : public EditorWindow {
protected:
    EditorOnATag()
    {
        fixture::Trailer T = Tag("Song", "Band");
        T.Album = "Album";
        T.Year = "1999";
        T.Track = 7;
        T.Genre = 18;
        T.Comment = "Note";
        List({Mp3("song.mp3", T)});
        Select({0});
        EXPECT_EQ(Form.lvTag->Count(), 7);
    }
};
