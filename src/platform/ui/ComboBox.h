#pragma once

#include <QComboBox>

#include <string>
#include <string_view>

class QPaintEvent;

// A drop-down list in the manner of the window framework: the user chooses
// an item and cannot type. A flat border, 19 pixels high, items 11 pixels
// high, 20 items in view when dropped down; black, with text in the accent
// colour and the editors' font.
//
// Items are Windows-1251 byte strings, shown through the Windows-1251 table.
// No item is chosen (ItemIndex -1) until the program or the user chooses one.
class TComboBox : public QComboBox {
    Q_OBJECT

public:
    static constexpr int DefaultHeight = 19;
    static constexpr int ItemHeight = 11;
    static constexpr int DropDownCount = 20;

    explicit TComboBox(QWidget* Parent = nullptr);

    // While sorted, Add places each item at its position by CompareWords,
    // after the items that compare equal to it. Switching sorting on sorts
    // the items there are; switching it off keeps their order.
    bool Sorted() const { return FSorted; }
    void SetSorted(bool On);

    int Count() const { return count(); }
    // The bytes of an item; an index out of range throws std::out_of_range.
    std::string Item(int Index) const;
    // Appends, or while sorted inserts at the sorted position; gives the
    // item's index.
    int Add(std::string_view Item);
    // Inserts at Index (0 to Count()), sorted or not; out of range throws
    // std::out_of_range.
    void Insert(int Index, std::string_view Item);
    void Clear();

    // The chosen item, -1 for none. Any index out of range chooses none.
    int ItemIndex() const { return currentIndex(); }
    void SetItemIndex(int Index);

    // The first item whose text equals Text without regard to case (Latin
    // and Cyrillic letters alike), or -1.
    int IndexOfText(std::string_view Text) const;

    // The bytes of the chosen item; empty when none is chosen.
    std::string Text() const;

protected:
    void paintEvent(QPaintEvent* Event) override;

private:
    bool FSorted = false;
};
