#pragma once

#include <QCoreApplication>
#include <QObject>

// A value of type T kept by the running application object, for what the
// program installs into this layer (the error sink, the message boxes, the
// document opener): found through QCoreApplication::instance(), so that it
// is no global, and released with the application. Made on first use with
// T's default value. Null while there is no application object.
//
// There is one slot per type: each user keeps its value in a type of its
// own (a struct in its source file's unnamed namespace), so that two users
// of the same value type never share a slot.
template <class T>
T* ApplicationSlot()
{
    struct THolder : QObject {
        using QObject::QObject;
        T Value{};
    };
    QCoreApplication* App = QCoreApplication::instance();
    if (!App)
        return nullptr;
    for (QObject* Child : App->children())
        if (auto* Holder = dynamic_cast<THolder*>(Child))
            return &Holder->Value;
    return &(new THolder(App))->Value; // owned by the application object
}
