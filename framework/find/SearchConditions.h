#pragma once

#include "framework/zubase_global.h"

#include <QString>
#include <QVariant>
#include <QVariantMap>

// The conditions a window appends to its statement after a search dialog: each is " and " plus a
// fixed SQL text of the program's own, with the user's value bound under a placeholder of its own
// (":find1", ":find2", ...). The user's text never becomes SQL: a keyword holding a quote, a
// comment or a whole statement finds rows holding exactly that text, and nothing else.
class ZUBASE_EXPORT SearchConditions
{
public:
    // The term is fixed text in which "%1" stands for the bound value (it may occur more than
    // once). A null value adds nothing.
    void addTerm(const QString &term, const QVariant &value);
    // "column=value"; nothing for a null value.
    void addEquals(const QString &column, const QVariant &value);
    // The column contains the text, whatever the letter case; the text's own "%", "_" and "\"
    // are matched literally. Nothing for empty text.
    void addContains(const QString &column, const QString &text);
    // As addContains, for a term of the program's own in which "%1" stands for the bound pattern,
    // e.g. "x in (select y from t where lower(name) like %1 escape '\\')".
    void addContainsTerm(const QString &term, const QString &text);
    // The state boxes of a master-data search: "column in (-1" then ",0" for normal and ",1" for
    // disabled, then ")" (-1 is no state, so the list is never empty); nothing when neither is
    // ticked.
    void addStates(const QString &column, bool normal, bool disabled);
    // The term is fixed text in which "%1" stands for the values bound one by one and separated
    // by "," (for "column in (%1)"). Nothing for an empty list.
    void addAnyOf(const QString &term, const QVariantList &values);
    // A condition without values (for example a state list that the program spells out).
    void addFixed(const QString &condition);

    bool isEmpty() const { return m_sql.isEmpty(); }
    // The conditions, each beginning with " and ".
    QString sql() const { return m_sql; }
    QVariantMap params() const { return m_params; }

    // The placeholder prefix; a statement that takes these conditions must use no placeholder
    // that starts with it.
    static inline const QString placeholderPrefix = QStringLiteral("find");

private:
    QString m_sql;
    QVariantMap m_params;
};
