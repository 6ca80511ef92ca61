#pragma once

#include "service/ShopKeyStore.h"

#include <QList>
#include <QSqlDatabase>
#include <QString>

// What the account dialog ("帐户设置") edits: the shops (name and nick) and the application keys
// (key and secret). Secrets are never shown: the key grid shows mask in their place, and a value
// that still contains '*' keeps the secret that was loaded for the key.
class AccountSettings
{
public:
    static inline const QString mask = QString(32, QLatin1Char('*'));

    // Both tables, newest first. Throws AppError; the dialog is not shown then, since saving an
    // incomplete grid would delete what it failed to show.
    void load(const QSqlDatabase &db);

    // name = shop_name, value = nick.
    QList<NameValue> shopRows() const;
    // name = app_key, value = mask.
    QList<NameValue> keyRows() const;

    // The secret loaded for appKey (the last matching entry), or empty text.
    QString FindKeySecret(const QString &appKey) const;
    // The secret each key row stands for: the default stored secret for the default key, the
    // loaded one for a masked value, else the value typed.
    QList<NameValue> resolvedKeys(const QList<NameValue> &keyRows, const QString &defaultKey,
                                  const QString &defaultStoredSecret) const;

    // Writes both grids in one transaction (all or nothing). Throws AppError.
    void save(const QSqlDatabase &db, const QList<NameValue> &shopRows, const QList<NameValue> &keyRows,
              const QString &defaultKey, const QString &defaultStoredSecret) const;

private:
    QList<Tshop_info> m_shops;
    QList<Tkey_info> m_keys;
};
