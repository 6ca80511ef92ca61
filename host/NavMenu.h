#pragma once

#include <QList>
#include <QString>

// One item of a system's menu tree: a folder (command 0) or an item that opens a command.
struct MenuNode
{
    int menuId = 0;
    int commandId = 0;
    QString name;
    QList<MenuNode> children;

    bool isFolder() const { return commandId == 0; }
};

// A top-level system of the navigation with the part of its menu a user may reach.
struct NavSystem
{
    int navId = 0;
    QString name;
    QString image; // .bmp file, relative to the program directory when inside it
    QList<MenuNode> menu;
};
