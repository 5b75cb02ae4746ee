#pragma once

#include <QAccessible>
#include <QAccessibleWidget>
#include <QPointer>

#include <unordered_map>

class TListView;

// What assistive technology sees of a TListView: a list whose children are
// its rows. A row's interface is made when it is first asked for and kept by
// index, so that a list of 100,000 rows costs nothing until they are visited;
// the rows learnt before the list was last emptied are dropped.
class TListViewAccessible : public QAccessibleWidget {
public:
    explicit TListViewAccessible(TListView* List);

    int childCount() const override;
    QAccessibleInterface* child(int Index) const override;
    int indexOfChild(const QAccessibleInterface* Child) const override;
    QAccessibleInterface* childAt(int X, int Y) const override;
    QAccessibleInterface* focusChild() const override;
    QAccessible::State state() const override;

protected:
    ~TListViewAccessible() override;

private:
    TListView* List() const;
    void DropRows() const;

    mutable std::unordered_map<int, QAccessible::Id> FRows;
    mutable unsigned FGeneration = 0;
};

// One row of a TListView. Its name is the row's text as the list shows it:
// the caption, and where the list shows sub-items in further columns,
// "caption: first sub-item" (a property and its value). Its actions: toggle
// selects or deselects the row (on a list of single selection, selecting it
// deselects the other), set focus gives the list the keyboard focus and the
// row the focus rectangle. Both report their changes as the list's own do.
class TListItemAccessible : public QAccessibleInterface, public QAccessibleActionInterface {
public:
    TListItemAccessible(TListView* List, int Item);

    int Item() const { return FItem; }
    TListView* List() const { return FList.data(); }

    bool isValid() const override;
    QObject* object() const override { return nullptr; }
    QWindow* window() const override;
    QAccessibleInterface* parent() const override;
    QAccessibleInterface* child(int) const override { return nullptr; }
    QAccessibleInterface* childAt(int, int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface*) const override { return -1; }
    QString text(QAccessible::Text Text) const override;
    void setText(QAccessible::Text, const QString&) override {}
    QRect rect() const override;
    QAccessible::Role role() const override { return QAccessible::ListItem; }
    QAccessible::State state() const override;
    void* interface_cast(QAccessible::InterfaceType Type) override;

    QStringList actionNames() const override;
    void doAction(const QString& ActionName) override;
    QStringList keyBindingsForAction(const QString& ActionName) const override;

private:
    QPointer<TListView> FList;
    int FItem;
    unsigned FGeneration;
};
