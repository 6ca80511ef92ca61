#pragma once

#include "service/download/ReplyField.h"

#include <QDomDocument>
#include <QDomElement>
#include <QList>
#include <QString>
#include <QVariant>
#include <QVariantMap>

// A platform reply read as XML, and the reading of its rows: every value goes through the REST
// client's myVariant rules (maximum length 250) and comes out in the form it is bound with.
class ReplyDocument
{
public:
    // Throws AppError when the text is not XML.
    explicit ReplyDocument(const QString &reply);

    QDomElement root() const { return m_root; }
    // The root's child read as "integer" (a missing one gives 0) or as "boolean".
    int integer(const QString &element) const;
    bool flag(const QString &element) const;

    // The element children of the root's child `list` ("a/b": of the first b under a); none when
    // it is missing.
    QList<QDomElement> rowsOf(const QString &list) const;
    static QList<QDomElement> children(const QDomElement &parent);

    // The fields of one row by column name, in bound form. Throws AppError when a number is not one.
    static QVariantMap readRow(const QDomElement &row, const ReplyFields &fields);
    static QList<QVariantMap> readRows(const QDomElement &list, const ReplyFields &fields);
    // One value of a field; a null text stands for a missing element.
    static QVariant convert(const QString &text, const ReplyField &field);
    // A reply text as "STRING" with the maximum length 250.
    static QString cleanText(const QString &text);
    // A text bound so that an empty one stays an empty text, never NULL.
    static QVariant textValue(const QString &text);
    // "%.2f" of a floating value, as the number that text stands for.
    static double money2(double value);

private:
    QDomDocument m_document;
    QDomElement m_root;
};
