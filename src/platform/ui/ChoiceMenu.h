#pragma once

#include <QMenu>

#include <functional>
#include <string>
#include <vector>

class QAction;
class QActionGroup;

// A context menu with one submenu of choices that exclude each other, the
// current one checked ("Character set ▸ Western, Cyrillic, ..."). Popped up
// without waiting; choosing an item checks it and fires OnChoose.
class TChoiceMenu : public QMenu {
    Q_OBJECT

public:
    using TChooseEvent = std::function<void(TChoiceMenu* Sender, int Index)>;

    TChoiceMenu(QWidget* Parent, const std::string& Title, const std::vector<std::string>& Choices);

    QMenu* Choices() const { return FChoices; }
    int Count() const;
    // The checked choice, -1 for none; setting it fires nothing.
    int Chosen() const;
    void SetChosen(int Index);
    // As the user's choice: checks it and fires OnChoose.
    void Choose(int Index);

    TChooseEvent OnChoose;

private:
    QMenu* FChoices = nullptr;
    QActionGroup* FGroup = nullptr;
    std::vector<QAction*> FActions;
};
