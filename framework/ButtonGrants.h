#pragma once

#include "framework/zubase_global.h"

#include <QSet>
#include <QString>

class QObject;

// The toolbar buttons a user may press in one window. The host hands every window the codes it
// grants as one text, separated by commas, semicolons or blanks; a toolbar button (a button or
// action whose objectName starts with "m_LB") is granted only by a code equal to its name in any
// letter case: "m_LBSave" does not grant "m_LBSaveAs".
class ZUBASE_EXPORT ButtonGrants
{
public:
    explicit ButtonGrants(const QString &codes);

    static bool isToolbarButton(const QString &objectName);
    bool grants(const QString &objectName) const;

    // Disables every toolbar button and action below root that is not granted; granted ones are
    // left as the window has them. Returns how many were disabled.
    int apply(QObject *root) const;

private:
    QSet<QString> m_codes; // lower case
};
