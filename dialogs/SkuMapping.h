#pragma once

#include "dialogs/zufind_global.h"

#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <QVariantMap>

class QWidget;

// Which SKU rows a mapping writes: the table, the columns that together name one SKU, and the
// column that holds the commodity code. The descriptions are the program's own, never user input.
struct ZUFIND_EXPORT SkuMappingTarget
{
    QString table;
    QStringList keyColumns;
    QString mappingColumn = QStringLiteral("commodity_code");

    // The shops' platform SKUs: tb_sku by num_iid and sku_id.
    static SkuMappingTarget platformSku();
    // The distribution SKUs: fx_Sku by pid and id.
    static SkuMappingTarget distributionSku();
};

// The one way a SKU is mapped to a commodity (zu_commodity), from a typed commodity code or
// barcode or from the commodity picker, after the question "真的修改商品对应关系吗？". The write is
// one update of the mapping column of the one row the key names.
//
// A typed value is looked up by code and by barcode, whatever the commodity's state; a value that
// is one commodity's code and another's barcode takes the code. A blank value never maps.
//
// The interactive calls return what the cell shows afterwards and whether the database changed:
//   blank value          -> the stored code, nothing written, no box
//   no such commodity    -> "此商品不存在！", an empty cell, nothing written
//   question cancelled   -> the stored code, nothing written
//   write failed         -> the error's text in a box, the stored code, nothing written
//   written              -> the commodity's code
class ZUFIND_EXPORT SkuMapping
{
public:
    struct Result
    {
        QString cellText;
        bool written = false;
    };

    SkuMapping(SkuMappingTarget target, const QSqlDatabase &db);

    const SkuMappingTarget &target() const { return m_target; }

    // The commodity code the typed value names; empty when it is blank or names none.
    QString findCommodity(const QString &typed) const;
    // The code the SKU the key names is mapped to in the database (empty when none).
    QString storedCode(const QVariantMap &key) const;
    // Sets the mapping of the SKU the key names (a value for every key column); an empty code
    // clears it. Throws AppError on a database failure or when no such SKU row exists.
    void write(const QVariantMap &key, const QString &commodityCode) const;

    Result mapTyped(QWidget *parent, const QVariantMap &key, const QString &typed,
                    const QString &stored) const;
    // Opens the commodity picker (one choice, every commodity whatever its state); nothing chosen
    // keeps the stored code.
    Result mapPicked(QWidget *parent, const QVariantMap &key, const QString &stored) const;
    // The question and the write for a commodity code already known to exist.
    Result confirmAndWrite(QWidget *parent, const QVariantMap &key, const QString &code,
                           const QString &stored) const;

    // The picker's list: every commodity with its goods, group and brand columns.
    static QString allCommoditiesSql();

private:
    // "k1=:k0 and k2=:k1" for the key's values, added to params.
    QString keyCondition(const QVariantMap &key, QVariantMap &params) const;

    SkuMappingTarget m_target;
    QSqlDatabase m_db;
};
