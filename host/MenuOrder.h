#pragma once

#include <QString>

#include <utility>

// The order of a new installation's menu: the packages' folders in the order of the business, and
// in each folder the windows in the order the staff work (documents before their lists, an order
// before its receipt and its return). A package or a window it does not name comes after the
// ones it names, by name; the administrator's menu editor changes the menu from there.
class MenuOrder
{
public:
    // (place of the package, place of the window in its package): smaller comes first.
    static std::pair<int, int> place(const QString &package, const QString &className);
};
