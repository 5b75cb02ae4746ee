#include "platform/ui/ComboBox.h"

#include "platform/system/WordCompare.h"

#include <QAbstractItemView>
#include <QByteArray>
#include <QPainter>
#include <QPolygon>
#include <QStyledItemDelegate>

#include <algorithm>
#include <stdexcept>
#include <vector>

namespace {

// A colour as a style sheet writes it.
QString SheetColor(const QColor& Color)
{
    return QStringLiteral("rgb(%1, %2, %3)").arg(Color.red()).arg(Color.green()).arg(Color.blue());
}

// Each item keeps its bytes here; the text shown is their character set's form.
constexpr int BytesRole = Qt::UserRole;

// Rows of the dropped-down list, ItemHeight pixels each.
class TItemDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    QSize sizeHint(const QStyleOptionViewItem& Option, const QModelIndex& Index) const override
    {
        return {QStyledItemDelegate::sizeHint(Option, Index).width(), TComboBox::ItemHeight};
    }
};

} // namespace

TComboBox::TComboBox(QWidget* Parent) : QComboBox(Parent)
{
    setEditable(false);
    setAutoFillBackground(true);
    // The dropped-down list is made here, under the style's own settings:
    // it scrolls without a scroll bar and fills its frame.
    setItemDelegate(new TItemDelegate(this)); // owned by the box
    UpdateStyleSheet();
    setMaxVisibleItems(DropDownCount);
    setFixedHeight(DefaultHeight);
    // A non-empty placeholder keeps Qt from choosing the first item added:
    // nothing is chosen until someone chooses.
    setPlaceholderText(QStringLiteral(" "));
}

// Styles that drop the list down as a menu over the box ignore the number of
// visible items; "combobox-popup: 0" asks for a plain list below the box
// instead. Under a style sheet the list takes its colours from the sheet:
// those of the box, with a flat edge in the text colour.
void TComboBox::UpdateStyleSheet()
{
    QString List;
    if (FColors.Background.isValid())
        List += QStringLiteral(" background: %1;").arg(SheetColor(FColors.Background));
    if (FColors.Text.isValid())
        List += QStringLiteral(" color: %1;").arg(SheetColor(FColors.Text));
    if (FColors.SelectedBackground.isValid())
        List += QStringLiteral(" selection-background-color: %1;").arg(SheetColor(FColors.SelectedBackground));
    if (FColors.SelectedText.isValid())
        List += QStringLiteral(" selection-color: %1;").arg(SheetColor(FColors.SelectedText));
    if (FColors.Text.isValid())
        List += QStringLiteral(" border: 1px solid %1;").arg(SheetColor(FColors.Text));
    setStyleSheet(QStringLiteral("QComboBox { combobox-popup: 0; } QComboBox QAbstractItemView {") + List +
                  QStringLiteral(" outline: 0; }"));
}

void TComboBox::SetColors(const TTextColors& Colors)
{
    FColors = Colors;
    setPalette(WithTextColors(palette(), Colors));
    UpdateStyleSheet();
}

void TComboBox::SetCharSet(TCharSet CharSet)
{
    FCharSet = CharSet;
    for (int i = 0; i < count(); ++i)
        setItemText(i, TextOfBytes(FCharSet, Item(i)));
}

void TComboBox::SetSorted(bool On)
{
    if (On && !FSorted && count() > 1) {
        std::vector<std::string> Items;
        Items.reserve(static_cast<std::size_t>(count()));
        for (int i = 0; i < count(); ++i)
            Items.push_back(Item(i));
        const std::string Chosen = ItemIndex() >= 0 ? Items[static_cast<std::size_t>(ItemIndex())] : std::string();
        const bool HadChoice = ItemIndex() >= 0;
        std::stable_sort(Items.begin(), Items.end(),
                         [](const std::string& A, const std::string& B) { return CompareWords(A, B) < 0; });
        Clear();
        for (const std::string& I : Items)
            Insert(count(), I);
        if (HadChoice)
            SetItemIndex(static_cast<int>(std::find(Items.begin(), Items.end(), Chosen) - Items.begin()));
    }
    FSorted = On;
}

std::string TComboBox::Item(int Index) const
{
    if (Index < 0 || Index >= count())
        throw std::out_of_range("TComboBox::Item: index out of range");
    return itemData(Index, BytesRole).toByteArray().toStdString();
}

int TComboBox::Add(std::string_view Item)
{
    int At = count();
    if (FSorted) {
        // The first item that sorts after Item: equal items keep the order
        // they were added in.
        int Low = 0, High = count();
        while (Low < High) {
            const int Mid = Low + (High - Low) / 2;
            if (CompareWords(TComboBox::Item(Mid), Item) <= 0)
                Low = Mid + 1;
            else
                High = Mid;
        }
        At = Low;
    }
    Insert(At, Item);
    return At;
}

void TComboBox::Insert(int Index, std::string_view Item)
{
    if (Index < 0 || Index > count())
        throw std::out_of_range("TComboBox::Insert: index out of range");
    insertItem(Index, TextOfBytes(FCharSet, Item), QByteArray(Item.data(), static_cast<qsizetype>(Item.size())));
}

void TComboBox::Clear()
{
    clear();
}

void TComboBox::SetItemIndex(int Index)
{
    setCurrentIndex(Index >= 0 && Index < count() ? Index : -1);
}

int TComboBox::IndexOfText(std::string_view Text) const
{
    const QString Wanted = TextOfBytes(FCharSet, Text);
    for (int i = 0; i < count(); ++i)
        if (itemText(i).compare(Wanted, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

std::string TComboBox::Text() const
{
    return ItemIndex() >= 0 ? Item(ItemIndex()) : std::string();
}

// Flat: a one-pixel edge, the chosen item's text and a plain arrow, all in
// the text colour on the background. With the keyboard focus the text is shown
// selected, as the desktop shows a focused drop-down list.
void TComboBox::paintEvent(QPaintEvent*)
{
    QPainter Painter(this);
    const QPalette& Colours = palette();
    const QColor Edge = Colours.color(QPalette::Text);
    Painter.fillRect(rect(), Colours.color(QPalette::Base));
    Painter.setPen(Edge);
    Painter.drawRect(rect().adjusted(0, 0, -1, -1));

    const int Button = height() - 2;
    const QRect ButtonRect(width() - 1 - Button, 1, Button, Button);
    Painter.drawLine(ButtonRect.topLeft() - QPoint(1, 0), ButtonRect.bottomLeft() - QPoint(1, 0));
    const QPoint Centre = ButtonRect.center();
    const QPolygon Arrow({Centre + QPoint(-3, -1), Centre + QPoint(3, -1), Centre + QPoint(0, 2)});
    Painter.setBrush(Edge);
    Painter.drawPolygon(Arrow);

    const QRect TextRect(2, 2, ButtonRect.left() - 4, height() - 4);
    QColor TextColour = Colours.color(QPalette::Text);
    if (hasFocus() && !view()->isVisible()) {
        Painter.fillRect(TextRect, Colours.color(QPalette::Highlight));
        TextColour = Colours.color(QPalette::HighlightedText);
    }
    Painter.setPen(TextColour);
    Painter.setFont(font());
    const QRect Inner = TextRect.adjusted(2, 0, -2, 0);
    Painter.drawText(
        Inner, Qt::AlignLeft | Qt::AlignVCenter,
        fontMetrics().elidedText(currentIndex() >= 0 ? currentText() : QString(), Qt::ElideRight, Inner.width()));
}
