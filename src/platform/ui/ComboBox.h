#pragma once

#include "platform/ui/CharSet.h"
#include "platform/ui/TextColors.h"

#include <QComboBox>
#include <QFont>

#include <string>
#include <string_view>

class QPaintEvent;

// A drop-down list in the manner of the window framework: the user chooses
// an item and cannot type. A flat border in the text colour, 19 pixels high,
// items 11 pixels high, 20 items in view when dropped down. Its colours,
// font and character set are properties; by default the style's colours,
// the application's font and the Western character set. The dropped-down
// list has the box's colours, a flat edge in the text colour and no scroll
// bar; a focused box shows its chosen item as selected text.
//
// Items are byte strings, shown through the character set. No item is
// chosen (ItemIndex -1) until the program or the user chooses one.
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

    // The colours of the text, the box and selected text, in the box and in
    // its dropped-down list.
    const TTextColors& Colors() const { return FColors; }
    void SetColors(const TTextColors& Colors);

    // The font of the box and its dropped-down list's rows.
    QFont Font() const { return font(); }
    void SetFont(const QFont& Font) { setFont(Font); }

    // Changing the character set keeps the items' bytes, which then show as
    // the new character set has them.
    TCharSet CharSet() const { return FCharSet; }
    void SetCharSet(TCharSet CharSet);

protected:
    void paintEvent(QPaintEvent* Event) override;

private:
    void UpdateStyleSheet();

    bool FSorted = false;
    TTextColors FColors;
    TCharSet FCharSet = TCharSet::Western;
};
