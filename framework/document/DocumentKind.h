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
    QString newQuestion; // empty: "新建" asks nothing
    QString auditQuestion;
    QString cancelQuestion;
    QString editRefused;
    QString auditUnsaved;
    QString auditPending; // the window holds changes that are not saved
    QString auditAudited;
    QString auditCancelled;
    QString cancelAudited;
    QString cancelCancelled;
    QString statusBar; // %1: the number of detail rows

    static DocumentMessages standard(const QString &displayName);
};


// One set of detail rows of a document and the total it gives its master. Most kinds have one
// (quantity x price into the money column); the settlement has its vouchers and its fees.
struct ZUBASE_EXPORT DocumentDetail
{
    enum class Amount {
        None,       // the rows give no total
        Product,    // first x second (quantity x price)
        Column,     // first
        Difference, // first - second
    };
    QString table;
    bool numbered = true; // seq := 1..n in the order the rows stand; false: the kind keeps seq
    Amount amount = Amount::Product;
    QString first;
    QString second;
    QString masterColumn; // receives the sum, rounded to 4 places; empty: none
    // Runs before the rows are numbered and summed: drops rows that hold nothing and refuses
    // (DocumentRefusal) rows that cannot be stored, naming them.
    std::function<void(SqlDataSet &)> checkRows;
    // How a save writes changed rows. A row's number changes with every row deleted above it and
    // one article may stand on several rows, so no column addresses a row safely: by default the
    // document's stored rows are replaced by the rows as the window holds them. byKey writes
    // row by row through the set's own statements, for rows addressed by a key that no edit
    // changes and that hold columns others write meanwhile (a flag the service sets).
    bool byKey = false;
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
    // The detail sets in the order the window hands them to the save; empty: one set, the
    // detail table's quantity x price summed into the money column.
    QList<DocumentDetail> details;
    // A further check of the header before a save, after the required fields: the refusal, or an
    // empty field when the document may be saved.
    std::function<DocumentRequiredField(const SqlDataSet &master)> saveCheck;
    QString procedure;     // zu_audit_purch, run with the number on audit; empty: none
    QString printTemplate; // RMPurch.rmf
    QString listTemplate;  // RMPurchList.rmf
    QList<DocumentLaterState> laterStates;
    DocumentMessages messages;
    // A kind without states (a listing schedule): no audit or cancel, no edit guard, nobody
    // recorded as having saved it, rows without seq or money. Saving numbers a new document and
    // writes master and rows.
    bool hasStates = true;
    // Put after the list's conditions (" order by ..."); empty: the database's order.
    QString listOrder;
    // Whether a save numbers the rows 1..n again; false for rows without seq (ordered by another
    // column) and for rows that keep the number they were given when added, gaps included. An
    // empty moneyColumn means the master carries no total.
    bool numbersRows = true;
    // The money column is the sum of this detail column when set (a row amount the user may type),
    // else of quantity x price.
    QString amountColumn;
    // The one detail set's rows are written by their key (see DocumentDetail::byKey).
    bool rowsByKey = false;
    // Whether every save records who saved and when as the entry person and time; otherwise the
    // new document's row carries them from its creation on.
    bool stampEntryOnSave = true;
    // Whether the window writes the entry person and time into a new master row as soon as it
    // comes into being, so that they show before the first save.
    bool stampEntryOnCreate = false;
    // The state a save gives a document. A kind without audit (the count sheet) keeps 0, and
    // then only state 0 can be edited.
    int savedState = 1;
    // The detail's article column the list's code, bar-code and brand conditions look in, and
    // whether it holds main goods codes (the goods price kinds) rather than commodity codes.
    QString detailCodeColumn = QStringLiteral("commodity_code");
    bool goodsLevel = false;

    QList<DocumentDetail> detailParts() const;
    // prefix + the last 8 digits of the counter value, zero-padded.
    QString numberFor(qint64 counterValue) const;
    // "新建", "已存盘", "已审核", "已取消" or a later state's name; empty for an unknown state.
    QString stateName(int state) const;

    // Only new and saved documents can be edited (rows added or deleted, saved).
    static bool editable(int state) { return state == 0 || state == 1; }
    bool allowsEdit(int state) const { return state == 0 || state == savedState; }
    DocumentDecision auditDecision(int state) const;
    DocumentDecision cancelDecision(int state) const;

private:
    const DocumentLaterState *laterState(int state) const;
};
