#pragma once

#include "framework/zubase_global.h"

#include <QSet>
#include <QString>

class QObject;

// The toolbar buttons one user may press in the windows of one class. The buttons under grants
// are those the class lists in use (zu_buttons); of them only the granted ones may be pressed.
// A button the class does not list is not under grants. Names match in any letter case, whole:
// "m_LBSave" does not grant "m_LBSaveAs".
class ZUBASE_EXPORT ButtonGrants
{
public:
    // Restricts nothing (the administrator, or no grants known).
    static ButtonGrants everything();
    ButtonGrants(const QSet<QString> &controlled, const QSet<QString> &granted);

    bool restrictsNothing() const { return m_everything; }
    // The same grants with these buttons granted as well (those under grants among them).
    ButtonGrants with(const QSet<QString> &granted) const;
    bool isControlled(const QString &button) const;
    bool grants(const QString &button) const;

    // Hides every button and action below root that is under grants and not granted, and keeps
    // it hidden and disabled whatever the window later does with it. Returns how many.
    int apply(QObject *root) const;

private:
    ButtonGrants() = default;

    bool m_everything = false;
    QSet<QString> m_controlled; // lower case
    QSet<QString> m_granted; // lower case, within m_controlled
};
