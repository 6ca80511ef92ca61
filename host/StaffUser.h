#pragma once

#include <QString>

// The staff account a session runs for, as zu_employe holds it.
struct StaffUser
{
    QString code; // emp_code, spelled as stored
    QString name; // emp_name

    // The administrator reaches every system, menu item and button.
    bool isAdministrator() const { return code.compare(QLatin1String("admin"), Qt::CaseInsensitive) == 0; }
};
