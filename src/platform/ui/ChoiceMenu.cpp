/*
 * Builds a submenu of checkable actions in an exclusive group and reports a pick by its index.
 * FActions keeps the order of Choices, so a position there is the index used throughout. Clicks
 * and Choose both arrive through the triggered signal, which setChecked does not emit.
 */
#include "platform/ui/ChoiceMenu.h"

#include "platform/ui/Dispatch.h"

#include <QAction>
#include <QActionGroup>

TChoiceMenu::TChoiceMenu(QWidget* Parent, const std::string& Title, const std::vector<std::string>& Choices)
    : QMenu(Parent)
{
    // Both menus and the group are children of this menu, released with it.
    FChoices = addMenu(QString::fromStdString(Title));
    FGroup = new QActionGroup(this);
    FGroup->setExclusive(true);
    for (const std::string& Choice : Choices) {
        QAction* Action = FChoices->addAction(QString::fromStdString(Choice));
        Action->setCheckable(true);
        FGroup->addAction(Action);
        // Taken before the push_back below, so the first action gets 0.
        const int Index = static_cast<int>(FActions.size());
        connect(Action, &QAction::triggered, this, [this, Index] {
            if (OnChoose)
                Dispatch([&] { OnChoose(this, Index); });
        });
        FActions.push_back(Action);
    }
}

int TChoiceMenu::Count() const
{
    return static_cast<int>(FActions.size());
}

int TChoiceMenu::Chosen() const
{
    for (std::size_t i = 0; i < FActions.size(); ++i)
        if (FActions[i]->isChecked())
            return static_cast<int>(i);
    return -1;
}

void TChoiceMenu::SetChosen(int Index)
{
    if (Index >= 0 && Index < Count()) {
        FActions[static_cast<std::size_t>(Index)]->setChecked(true);
    } else if (QAction* Checked = FGroup->checkedAction()) {
        // An exclusive group refuses to uncheck its checked action, so exclusivity is lifted for
        // that one call.
        FGroup->setExclusive(false);
        Checked->setChecked(false);
        FGroup->setExclusive(true);
    }
}

void TChoiceMenu::Choose(int Index)
{
    // Triggering the choice already checked leaves it checked but still fires OnChoose.
    if (Index >= 0 && Index < Count())
        FActions[static_cast<std::size_t>(Index)]->trigger();
}
