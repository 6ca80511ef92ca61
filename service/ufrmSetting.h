#pragma once

#include "service/AccountSettings.h"

#include <QDialog>

class DownService;
class NameValueGrid;
class QStackedWidget;

// "帐户设置": the shops (name and nick) and the application keys (key and masked secret) in two
// name/value grids on the pages "shop" and "key". "保存" writes both and closes with OK; a save
// that fails is rolled back, shown, and the dialog stays open with the user's edits.
class TfrmSetting : public QDialog
{
    Q_OBJECT
public:
    static inline const QString caption = QStringLiteral("帐户设置");

    explicit TfrmSetting(DownService &service, QWidget *parent = nullptr);

    // Fills both grids from the database; false (red line) when the tables could not be read.
    bool loadAccounts();

    NameValueGrid *shopGrid() const { return m_shopGrid; }
    NameValueGrid *keyGrid() const { return m_keyGrid; }
    // "shop" or "key".
    QString currentPage() const;
    void showPage(const QString &page);

    QString FindKeySecret(const QString &appKey) const { return m_accounts.FindKeySecret(appKey); }

    // "保存".
    void save();

private:
    DownService &m_service;
    AccountSettings m_accounts;
    QStackedWidget *m_pages = nullptr;
    NameValueGrid *m_shopGrid = nullptr;
    NameValueGrid *m_keyGrid = nullptr;
};
