/*
 * Grows an SQL tail in m_sql and the values bound in it in m_params, so sql() and params() have to
 * be handed on together. The value-taking methods number their placeholders from the size of the
 * map, while fixed conditions add text only.
 */
#include "framework/find/SearchConditions.h"

#include <QDate>

namespace {

// Turns 50%_A into %50\%\_a%: the outer signs match whatever surrounds the text, the escaped ones
// only themselves. The result is in lower case, so a term using it has to lower its column as
// well.
QString likePattern(const QString &text)
{
    QString escaped;
    escaped.reserve(text.size() + 2);
    for (const QChar ch : text) {
        if (ch == QLatin1Char('\\') || ch == QLatin1Char('%') || ch == QLatin1Char('_'))
            escaped += QLatin1Char('\\');
        escaped += ch;
    }
    return QLatin1Char('%') + escaped.toLower() + QLatin1Char('%');
}

} // namespace

void SearchConditions::addTerm(const QString &term, const QVariant &value)
{
    if (value.isNull() || !value.isValid())
        return;
    // Entries are never taken out of the map, so its size plus one is a free number: find1, then
    // find2.
    const QString name = placeholderPrefix + QString::number(m_params.size() + 1);
    QVariant bound = value;
    // Dates are compared as their "yyyy-MM-dd" text, the form the date part of a column takes.
    if (value.typeId() == QMetaType::QDate)
        bound = value.toDate().toString(QStringLiteral("yyyy-MM-dd"));
    m_params.insert(name, bound);
    m_sql += QStringLiteral(" and ") + QString(term).replace(QStringLiteral("%1"), QLatin1Char(':') + name);
}

void SearchConditions::addEquals(const QString &column, const QVariant &value)
{
    addTerm(column + QStringLiteral("=%1"), value);
}

void SearchConditions::addContains(const QString &column, const QString &text)
{
    if (text.isEmpty())
        return;
    addTerm(QStringLiteral("lower(") + column + QStringLiteral(") like %1 escape '\\'"), likePattern(text));
}

void SearchConditions::addContainsTerm(const QString &term, const QString &text)
{
    if (text.isEmpty())
        return;
    addTerm(term, likePattern(text));
}

// After one earlier value, two values turn "c in (%1)" into " and c in (:find2,:find3)". Values
// are bound as given, without addTerm's null check and date text.
void SearchConditions::addAnyOf(const QString &term, const QVariantList &values)
{
    if (values.isEmpty())
        return;
    QStringList names;
    for (const QVariant &value : values) {
        const QString name = placeholderPrefix + QString::number(m_params.size() + 1);
        m_params.insert(name, value);
        names << QLatin1Char(':') + name;
    }
    m_sql += QStringLiteral(" and ") + QString(term).replace(QStringLiteral("%1"), names.join(QLatin1Char(',')));
}

void SearchConditions::addFixed(const QString &condition)
{
    m_sql += QStringLiteral(" and ") + condition;
}

void SearchConditions::addStates(const QString &column, bool normal, bool disabled)
{
    if (!normal && !disabled)
        return;
    addFixed(column + QStringLiteral(" in (-1") + (normal ? QStringLiteral(",0") : QString())
             + (disabled ? QStringLiteral(",1") : QString()) + QLatin1Char(')'));
}
