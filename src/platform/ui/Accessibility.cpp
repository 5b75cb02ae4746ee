/*
 * Chooses an accessible interface from a class name and hands the choosing function to Qt. The
 * name picks the branch, and the cast then confirms that the object really is of that class; a
 * failed cast or an unknown name ends in null. Installing and removing pass the same function
 * pointer, by which Qt finds the factory to take out.
 */
#include "platform/ui/Accessibility.h"

#include "platform/ui/Bevel.h"
#include "platform/ui/Form.h"
#include "platform/ui/ListView.h"
#include "platform/ui/ListViewAccessible.h"
#include "platform/ui/Panel.h"
#include "platform/ui/PictureButton.h"
#include "platform/ui/PictureButtonAccessible.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QString>

QAccessibleInterface* CreateAccessible(const QString& ClassName, QObject* Object)
{
    // Qt asks with each class of the object in turn, the most derived first.
    if (ClassName == QLatin1String("TListView")) {
        if (auto* List = qobject_cast<TListView*>(Object))
            return new TListViewAccessible(List);
    } else if (ClassName == QLatin1String("TImage")) {
        if (auto* Image = qobject_cast<TImage*>(Object))
            return new TImageAccessible(Image);
    } else if (ClassName == QLatin1String("TForm")) {
        if (auto* Form = qobject_cast<TForm*>(Object))
            return new QAccessibleWidget(Form, QAccessible::Window);
    } else if (ClassName == QLatin1String("TPanel")) {
        if (auto* Panel = qobject_cast<TPanel*>(Object))
            return new QAccessibleWidget(Panel, QAccessible::Pane);
    } else if (ClassName == QLatin1String("TBevel")) {
        if (auto* Bevel = qobject_cast<TBevel*>(Object))
            return new QAccessibleWidget(Bevel, QAccessible::Separator);
    }
    // Null sends Qt on to the next base class name, so an object of a class derived from TPanel
    // still reaches the TPanel branch.
    return nullptr;
}

void InstallAccessibility()
{
    // Qt keeps a factory once, however often it is installed.
    QAccessible::installFactory(&CreateAccessible);
}

void RemoveAccessibility()
{
    QAccessible::removeFactory(&CreateAccessible);
}
