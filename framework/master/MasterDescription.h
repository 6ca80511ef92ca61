#pragma once

#include "framework/SqlDataSet.h"

#include <QList>
#include <QSize>
#include <QString>
#include <QStringList>
#include <QVariantMap>

#include <functional>

class QSqlDatabase;
class SearchConditions;
class TfrmBase;
class TfrmFindBase;

// One grid column: caption, field, width, display format; check-box and editable in the grid.
struct MasterColumn
{
    QString caption;
    QString field;
    int width = 80;
    QString displayFormat;
    bool checkBox = false;
    bool editable = false;
};

// One editor of an edit dialog, bound to a field of the list's current row.
struct MasterEditor
{
    enum class Kind {
        Text,     // one line of text
        ReadOnly, // shown, never written
        Number,   // a number (empty stays null)
        Check,    // 0/1 in the field
        Lookup,   // a key chosen by its name from lookupSql (key, name) rows
        Memo,     // several lines of text
        Date,     // a date with a calendar drop-down (empty stays null)
        Choice,   // one of `items`, chosen from a fixed list
        TypedChoice, // a text typed or chosen from the items the window gives the combo box
    };
    Kind kind = Kind::Text;
    QString objectName;
    QString label;
    QString field;
    QString lookupSql;
    // The row's field that receives the chosen name, so the list shows it without reloading.
    QString nameField;
    // Editable only while a new row is made (prices that later go through price documents, a
    // typed key that must not change afterwards).
    bool insertOnly = false;
    // The entries a Choice offers.
    QStringList items;
    // The title of the framed box the editor stands in; editors naming the same title share it.
    QString box;
};

// A dialog check: the message shown (and the editor of the field focused) when the field is empty.
struct MasterCheck
{
    QString field;
    QString message;
};

// A button of a linked-rows toolbar: its object name, its text and what it does.
struct LinkedRowsButton
{
    enum class Action { New, Edit, Delete, Save, Cancel, Refresh, Excel, Print, Preview, Columns };
    QString name;
    QString text;
    Action action;
};

// The rows linked to a master row and edited on a tab of its dialog: the goods a supplier delivers,
// the suppliers of a goods item, a commodity's codes. Codes are typed (looked up and refused when
// unknown or already in the grid) or picked; "保存" drops the empty rows and writes the rest.
struct LinkedRowsDescription
{
    QString tabCaption;
    QString gridName;      // object name of the grid
    QString layoutKey;     // its column-layout key when it is not gridName
    QString listSql;       // the linked rows of :owner
    QString ownerField;    // the linked rows' field holding the master's key
    QString codeField;     // the typed or picked code
    QString lookupSql;     // the row of an acceptable :code; empty result refuses it
    QString notFoundText;  // shown after the typed code
    QList<MasterColumn> columns;
    QStringList insertSql; // per new linked row (":col" from the row)
    QStringList modifySql; // per changed row (":OLD_col" its read values)
    QStringList deleteSql;
    // Toolbar object names: new, edit, delete, save, cancel, excel, print, preview, columns.
    QStringList buttonNames;
    // A toolbar of its own instead (names, texts and actions); buttonNames is then unused.
    QList<LinkedRowsButton> buttons;
    // A save of its own instead of the statements: given the rows left after the empty ones are
    // dropped (fields by name), it asks what it asks and writes in its own transaction; false when
    // the user called it off. A failure throws, and the grid keeps its changes.
    std::function<bool(TfrmBase &opener, const QVariant &owner, const QList<QVariantMap> &rows)> save;
    // The pick: rows chosen for the master key (empty when the user cancelled); the rows carry the
    // grid's fields by name.
    std::function<QList<QVariantMap>(TfrmBase &opener, const QVariant &owner)> pick;
};

// What one master-data list window and its edit dialog are; the mechanism (MasterListWindow,
// MasterEditDialog, MasterStore) does the rest. Nothing in it is about one kind of row.
struct MasterDescription
{
    // --- the list ---
    QString formName;   // object name of the list window, also the column-layout key
    QString layoutKey;  // the list grid's column-layout key when it is not formName
    QString caption;
    QString table;
    QString keyField;
    // The key's columns when it has more than one (keyField is then the first); empty: keyField.
    QStringList keyFields;
    // The default select; it ends in its WHERE clause so that a find can append " and" terms.
    QString listSql;
    QList<std::pair<QString, SqlDataSet::CalcFunction>> calculated; // computed texts
    QList<MasterColumn> columns;
    QString countNoun;  // " 【countNoun】，共 n 条记录！"
    QString searchHint;
    QString treeSql;    // parent_id, group_id, group_name rows; empty: no tree
    QString treeCaption = QStringLiteral(" 类别");
    QString treeFilterField = QStringLiteral("group_id");
    QStringList toolbar; // the list toolbar's object names, in order (see MasterListWindow)
    // Print, preview and the column chooser act only while the list grid has the focus (the member
    // lists: the user must be in the grid the buttons act on).
    bool gridActionsNeedFocus = false;
    std::function<TfrmFindBase *()> createFind;
    std::function<void(const TfrmFindBase &, SearchConditions &)> conditions;

    // --- the dialog ---
    QString dialogName;
    QString dialogCaption;
    QString dialogTab;  // caption of the first tab
    QSize dialogSize{520, 420};
    QList<MasterEditor> editors;
    QList<MasterCheck> checks;
    // The key of a new row, taken inside the save's transaction; none: the key is typed.
    std::function<QVariant(const QSqlDatabase &)> codeRule;
    // The same for a key made from the new row's own values (a commodity code from its goods
    // code); it may refuse the row by throwing AppError. Used instead of codeRule when set.
    std::function<QVariant(const QSqlDatabase &, const SqlDataSet &row)> rowCodeRule;
    QString duplicateKeyMessage; // a typed key that a row already has
    QVariantMap newRowDefaults;
    QStringList keepOnContinue; // fields the next row of "保存后继续添加下一条记录" keeps
    QStringList insertColumns;  // what an insert writes
    QStringList updateColumns;  // what an update may write (never columns kept elsewhere)
    QStringList extraInsertSql; // further statements for each new row, ":col" from the row
    // Runs inside the save's transaction after the key is settled and before the row's statements
    // (rows that must be written together with the edit, read from the row as it will be stored).
    std::function<void(const QSqlDatabase &, SqlDataSet &row, bool inserting)> beforeSave;

    // --- delete ---
    QString inUseSql;       // a row when the key (:key) is still used
    QString inUseMessage;
    QStringList deleteFirstSql; // rows that go with it (:key), in the same transaction
    // Runs inside the delete's transaction before the row goes, the row still current.
    std::function<void(const QSqlDatabase &, const SqlDataSet &row)> beforeRemove;
    QString deleteQuestion;
};
