#pragma once

#include <QApplication>
#include <QCursor>

// The busy cursor for the length of a scope: freezing, collecting, generating and auditing a
// large stocktaking take a while, and the user must see that the window is working.
class BusyCursor
{
public:
    BusyCursor() { QApplication::setOverrideCursor(QCursor(Qt::WaitCursor)); }
    ~BusyCursor() { QApplication::restoreOverrideCursor(); }
    BusyCursor(const BusyCursor &) = delete;
    BusyCursor &operator=(const BusyCursor &) = delete;
};
