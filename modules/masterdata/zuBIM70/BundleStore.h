#pragma once

#include "modules/masterdata/zuBIM70/zubim_global.h"

#include <QList>
#include <QSqlDatabase>
#include <QString>
#include <QVariantMap>

// The component rows of one family (bundles or sub-materials): the component a typed code or
// barcode stands for, and the saves and deletes, each one transaction. A component is an enabled
// commodity of an enabled goods item, never the bundle itself, and stands once in a bundle.
class ZUBIM_EXPORT BundleStore
{
public:
    struct Component
    {
        QString code;
        double quantity = 1;
    };

    BundleStore(const QSqlDatabase &db, const QString &table);

    // The component columns of the commodity whose code or barcode is typed; empty when there is
    // no acceptable one.
    QVariantMap component(const QString &bundle, const QString &typed) const;
    // Replaces the bundle's rows by these; on any failure the stored rows stay as they were.
    void save(const QString &bundle, const QList<Component> &components);
    // Deletes the bundle's rows; the commodity itself stays.
    void remove(const QString &bundle);

    // The component columns the editor's grid reads, "from" the component commodity and its goods.
    static QString componentColumns();

private:
    QSqlDatabase m_db;
    QString m_table;
};
