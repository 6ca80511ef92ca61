#pragma once

#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <QVariantMap>

// Moves documents of one table from the state a later document expects to the next one (an
// audited receipt to "settled", a settlement to "paid", an order to "received"). The move is an
// update of the documents by their keys conditioned on the expected state, and it must touch
// every document asked for: a read followed by a write would let two clients both see state 2 on
// PostgreSQL, so the condition in the statement decides who wins, and the loser fails naming the
// first document (by number) it could not move. Runs inside the caller's transaction, which a
// refusal leaves doomed; throws AppError.
class DocumentStates
{
public:
    struct Table
    {
        QString table;       // zu_purch_master
        QString keyColumn;   // purch_id
        QString stateColumn; // purch_state
    };

    // The columns of the document that an audit books (every column, names lower-case, when
    // columns is empty), after checking that the audit which set it to `state` in this transaction
    // is the way in. The texts name the document with %1.
    static QVariantMap read(const QSqlDatabase &db, const Table &table, const QString &id, int state,
                            const QStringList &columns, const QString &missing, const QString &wrongState);

    // The same read together with the document's rows in another table (matched by the same key
    // column), in one statement: `rowColumns` of each row, in `rows` (none for a document without
    // rows). The audit that moved the document to `state` holds it, so its rows stay as read.
    // rowsJoin (written in code) joins further tables to the rows "r", whose columns rowColumns
    // may name with their alias ("v.voucher_id"); a row then stands once per joined row.
    static QVariantMap readWithRows(const QSqlDatabase &db, const Table &table, const QString &id, int state,
                                    const QStringList &columns, const QString &rowsTable,
                                    const QStringList &rowColumns, QList<QVariantList> *rows,
                                    const QString &missing, const QString &wrongState,
                                    const QString &rowsJoin = {});

    // members: a select of one column named member_id giving the numbers to move, with its own
    // bound values in params (a name of params may also be used by extraCondition). extraCondition
    // narrows the documents that count, naming the table
    // (" and zu_purch_master.supplier_code=:supplier"); refusal names the
    // document with %1.
    static void moveAll(const QSqlDatabase &db, const Table &table, int from, int to, const QString &members,
                        const QVariantMap &params, const QString &extraCondition, const QString &refusal);
    // The same for documents already known by their numbers.
    static void move(const QSqlDatabase &db, const Table &table, int from, int to, QStringList keys,
                     const QVariantMap &params, const QString &extraCondition, const QString &refusal);

    // The numbers the select yields in its first column, each once, in the order read.
    static QStringList members(const QSqlDatabase &db, const QString &membersSql, const QVariantMap &params);

private:
    static constexpr qsizetype kKeysPerStatement = 256; // a power of two
};
