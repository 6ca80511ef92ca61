#pragma once

#include <QString>

#include <functional>

class GroupEditDialog;

// What one group-tree window is (goods groups, supplier groups, member types, departments): its
// table, the table of its members and its texts.
struct GroupTreeDescription
{
    QString formName;
    QString caption;
    QString table;
    QString memberTable;
    QString addMenu;    // "增加类别(&A)"
    QString changeMenu; // "修改类别(&M)"
    QString deleteMenu; // "删除类别(&D)"
    QString parentCaption;
    QString codeCaption;
    QString nameCaption;
    QString emptyName;
    QString membersFound;
    QString deleteQuestion;
    QString countNoun;
    QString searchHint;
    std::function<GroupEditDialog *()> createDialog;
};
