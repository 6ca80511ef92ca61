#pragma once

#include "framework/zubase_global.h"

#include <QList>
#include <QString>

#include <functional>

class SqlDataSet;

// A header field that a document must have before it is saved, with the refusal and the editor
// (objectName) that takes the focus.
struct ZUBASE_EXPORT DocumentRequiredField
{
    QString column;
    QString message;
    QString editor;
};

// A state beyond 2 that the database sets (settled, paid, received), with the kind's refusals.
struct ZUBASE_EXPORT DocumentLaterState
{
    int value = 0;
    QString name;
    QString auditRefusal;
    QString cancelRefusal;
};

// The texts of one kind. standard() gives the wording most kinds share; a kind whose messages
// read otherwise replaces single texts.
struct ZUBASE_EXPORT DocumentMessages
{
    QString newQuestion;
    QString auditQuestion;
    QString cancelQuestion;
    QString editRefused;
    QString auditUnsaved;
    QString auditAudited;
    QString auditCancelled;
    QString cancelAudited;
    QString cancelCancelled;
    QString statusBar; // %1: the number of detail rows

    static DocumentMessages standard(const QString &displayName);
};

// What an action does for a document in a given state.
struct ZUBASE_EXPORT DocumentDecision
{
    enum class Action {
        Proceed, // the action runs
        Refuse,  // message says why; nothing is written
        Ignore,  // a state the kind does not know: nothing happens
        Drop,    // cancel of a new, unsaved document: the window forgets it
    };
    Action action = Action::Ignore;
    QString message;
};

// One kind of business document: everything the document mechanism needs to know of it. The
// states 0 "新建", 1 "已存盘", 2 "已审核" and -1 "已取消" are common to every kind.
class ZUBASE_EXPORT DocumentKind
{
public:
    QString displayName;    // 进货单, shown in 【】 in the messages
    QString prefix;         // JH
    QString masterTable;    // zu_purch_master, also the counter key of the numbers
    QString detailTable;    // zu_purch_detail
    QString keyColumn;      // purch_id, in master and detail
    QString stateColumn;    // purch_state
    QString moneyColumn;    // purch_money = sum over the rows of quantity x price; empty: none
    QString quantityColumn; // purch_num
    QString priceColumn;    // cost_price
    QList<DocumentRequiredField> requiredFields;
    // A further check of the header before a save, after the required fields: the refusal, or an
    // empty field when the document may be saved.
    std::function<DocumentRequiredField(const SqlDataSet &master)> saveCheck;
    QString procedure;     // zu_audit_purch, run with the number on audit; empty: none
    QString printTemplate; // RMPurch.rmf
    QString listTemplate;  // RMPurchList.rmf
    QList<DocumentLaterState> laterStates;
    DocumentMessages messages;
    // The money column is the sum of this detail column when set (a row amount the user may type),
    // else of quantity x price.
    QString amountColumn;
    // Whether a save numbers the rows 1..n again; otherwise a row keeps the number it was given
    // when it was added, gaps after deletions included.
    bool renumberRows = true;
    // Whether every save records who saved and when as the entry person and time; otherwise the
    // new document's row carries them from its creation on.
    bool stampEntryOnSave = true;

    // prefix + the last 8 digits of the counter value, zero-padded.
    QString numberFor(qint64 counterValue) const;
    // "新建", "已存盘", "已审核", "已取消" or a later state's name; empty for an unknown state.
    QString stateName(int state) const;

    // Only new and saved documents can be edited (rows added or deleted, saved).
    static bool editable(int state) { return state == 0 || state == 1; }
    DocumentDecision auditDecision(int state) const;
    DocumentDecision cancelDecision(int state) const;

private:
    const DocumentLaterState *laterState(int state) const;
};
