#pragma once

#include "platform/ui/ListView.h"

#include <gtest/gtest.h>

#include <QTest>
#include <QWindow>

#include <string>
#include <vector>

// A shown list 320 × 101 pixels (seven whole rows, no scroll bar across),
// two columns of 150 pixels, items "Item n" with the sub-item "Value n".
// Records every change the list reports, with the item's state at that
// moment. Mouse input goes through the window system, as a real pointer's.
class ListViewFixture : public ::testing::Test {
protected:
    struct TChange {
        int Item;
        TItemChange Change;
        bool Selected;
        bool Focused;
        int FirstSelected; // Selected() as the handler saw it
        bool operator==(const TChange&) const = default;
    };

    explicit ListViewFixture(int Items = 20, bool MultiSelect = true)
    {
        List.resize(320, 101);
        List.AddColumn(150);
        List.AddColumn(150);
        List.SetMultiSelect(MultiSelect);
        Fill(Items);
        List.OnChange = [this](TListView* Sender, int Item, TItemChange Change) {
            EXPECT_EQ(Sender, &List);
            Changes.push_back({Item, Change, List.IsSelected(Item), List.ItemFocused() == Item, List.Selected()});
        };
        List.show();
        List.activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(&List));
    }

    void Fill(int Items)
    {
        TListUpdate batch(List);
        for (int i = List.Count(); i < Items; ++i)
            List.AddItem("Item " + std::to_string(i), {"Value " + std::to_string(i)});
    }

    // The middle of an item's row, in the list's client coordinates.
    QPoint RowPoint(int Item) const { return List.ItemRect(Item).center(); }

    QPoint InWindow(QPoint ClientPoint) const { return List.viewport()->mapTo(List.window(), ClientPoint); }
    QWindow* Window() const { return List.window()->windowHandle(); }

    void ClickAt(QPoint ClientPoint, Qt::KeyboardModifiers Modifiers = {})
    {
        QTest::mouseClick(Window(), Qt::LeftButton, Modifiers, InWindow(ClientPoint));
    }
    void Click(int Item, Qt::KeyboardModifiers Modifiers = {}) { ClickAt(RowPoint(Item), Modifiers); }
    void DoubleClick(int Item, Qt::KeyboardModifiers Modifiers = {})
    {
        QTest::mouseDClick(Window(), Qt::LeftButton, Modifiers, InWindow(RowPoint(Item)));
    }
    void Key(Qt::Key Key, Qt::KeyboardModifiers Modifiers = {}) { QTest::keyClick(&List, Key, Modifiers); }

    std::vector<int> SelectedItems() const
    {
        std::vector<int> items;
        for (int i = 0; i < List.Count(); ++i)
            if (List.IsSelected(i))
                items.push_back(i);
        return items;
    }

    TListView List;
    std::vector<TChange> Changes;
};
