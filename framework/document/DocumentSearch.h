#pragma once

#include "framework/document/DocumentKind.h"
#include "framework/zubase_global.h"

#include <QDate>
#include <QList>
#include <QPair>
#include <QString>
#include <QVariant>
#include <QVariantMap>

// What the search dialog of a document list asks for; empty members ask for nothing.
struct ZUBASE_EXPORT DocumentSearchConditions
{
    QDate inputFrom;
    QDate inputTo;
    QDate auditFrom;
    QDate auditTo;
    QString number;
    // The kind's own text columns of the master compared for equality (the receipt's order_id),
    // named by the list window's code.
    QList<QPair<QString, QString>> masterEquals;
    // Detail columns: documents holding a row with that value (the settlement's voucher number).
    QList<QPair<QString, QString>> detailEquals;
    // Further day ranges on date columns of the master (the voucher's booking date).
    struct DayRange
    {
        QString column;
        QDate from;
        QDate to;
    };
    QList<DayRange> dayRanges;
    QString commodityCode;
    QString bar;
    QVariant brandId;
    QVariant storageId;
    QString supplierCode;
    QString inputRen;
    QString auditRen;
    QList<int> states;
    // Conditions of the kind's own, in which "%1" stands for the bound value (the listing's items
    // by item id, title or shop); a null or empty value adds nothing.
    QList<QPair<QString, QVariant>> terms;
};

// The statement of a document list: the kind's base select (master joined with its names, ending
// in a WHERE clause) and one " and" condition per search condition, every value bound. Date
// conditions compare by calendar day, both ends included, whatever the time of day.
class ZUBASE_EXPORT DocumentSearch
{
public:
    struct Statement
    {
        QString sql;
        QVariantMap params;
    };

    DocumentSearch(const DocumentKind &kind, const QString &baseSelect);

    // What the list opens with: no rows until the user has given conditions.
    QString emptyStatement() const;
    Statement statement(const DocumentSearchConditions &conditions) const;

private:
    const DocumentKind &m_kind;
    QString m_baseSelect;
};
