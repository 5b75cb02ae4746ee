#pragma once

class QAccessibleInterface;
class QObject;
class QString;

// Makes the controls of this layer known to assistive technology (screen
// readers and the like) through Qt's accessibility: the list views with
// their rows, the picture buttons, forms, panels and bevels. Qt's own
// controls (edit box, drop-down list, menus) are served by Qt itself.
//
// The factory Qt asks for an interface of an object, with the name of one of
// the object's classes; null for classes it does not know.
QAccessibleInterface* CreateAccessible(const QString& ClassName, QObject* Object);

// Registers CreateAccessible with Qt, once however often it is called, and
// takes it back.
void InstallAccessibility();
void RemoveAccessibility();

// Keeps CreateAccessible registered for as long as it lives. The program
// makes one next to its application object, where it is assembled (main),
// and so do the GUI tests.
class TAccessibilityRegistration {
public:
    TAccessibilityRegistration() { InstallAccessibility(); }
    ~TAccessibilityRegistration() { RemoveAccessibility(); }
    TAccessibilityRegistration(const TAccessibilityRegistration&) = delete;
    TAccessibilityRegistration& operator=(const TAccessibilityRegistration&) = delete;
};
