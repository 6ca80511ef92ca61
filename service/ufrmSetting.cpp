/*
 * Edits the shops and the application keys in two grids and stores both together. The constructor
 * only builds empty grids; loadAccounts() has to fill them before the dialog is of use, and save()
 * passes the edited rows to the same AccountSettings object that loaded them. An AppError in
 * either direction goes to the service's log, and a failed save also opens a message box.
 */
#include "service/ufrmSetting.h"

#include "common/AppError.h"
#include "common/InstallSettings.h"
#include "common/MessageBox.h"
#include "service/DownService.h"
#include "service/NameValueGrid.h"
#include "common/ServiceLog.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QStackedWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// The page's object name is its identity: showPage() searches for it and currentPage() returns it.
// The grid arrives without a parent and belongs to the page from here on.
QWidget *makePage(const char *name, const QString &title, NameValueGrid *grid, QWidget *parent)
{
    auto *page = new QWidget(parent);
    page->setObjectName(QLatin1String(name));
    auto *layout = new QVBoxLayout(page);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(new QLabel(title, page));
    grid->setParent(page);
    layout->addWidget(grid, 1);
    return page;
}

QToolButton *makeSpeedButton(const char *name, const QString &text, QWidget *parent)
{
    auto *button = new QToolButton(parent);
    button->setObjectName(QLatin1String(name));
    button->setText(text);
    button->setAutoRaise(true);
    return button;
}

} // namespace

TfrmSetting::TfrmSetting(DownService &service, QWidget *parent)
    : QDialog(parent), m_service(service)
{
    setObjectName(QStringLiteral("frmSetting"));
    setWindowTitle(caption);
    resize(460, 360);

    auto *layout = new QVBoxLayout(this);
    auto *speedButtons = new QHBoxLayout;
    auto *sbShop = makeSpeedButton("SBShop", QStringLiteral("帐户设置"), this);
    auto *sbKey = makeSpeedButton("SBKey", QStringLiteral("TOPKey设置"), this);
    speedButtons->addWidget(sbShop);
    speedButtons->addWidget(sbKey);
    speedButtons->addStretch(1);
    layout->addLayout(speedButtons);

    m_shopGrid = new NameValueGrid(QStringLiteral("店铺名称"), QStringLiteral("店主昵称"));
    m_shopGrid->setObjectName(QStringLiteral("VLEShop"));
    m_keyGrid = new NameValueGrid(QStringLiteral("下载帐号"), QStringLiteral("密码"));
    m_keyGrid->setObjectName(QStringLiteral("VLEKey"));
    m_keyGrid->setMaskedValues(true);

    m_pages = new QStackedWidget(this);
    m_pages->setObjectName(QStringLiteral("Notebook1"));
    m_pages->addWidget(makePage("shop", QStringLiteral("店铺帐户设置:"), m_shopGrid, m_pages));
    m_pages->addWidget(makePage("key", QStringLiteral("TOPKey设置[下载帐号]:"), m_keyGrid, m_pages));
    layout->addWidget(m_pages, 1);

    auto *bottom = new QHBoxLayout;
    auto *notes = new QVBoxLayout;
    notes->addWidget(new QLabel(QStringLiteral("向下方向键，新增记录"), this));
    notes->addWidget(new QLabel(QStringLiteral("清空记录，自动删除"), this));
    bottom->addLayout(notes);
    bottom->addStretch(1);
    auto *btSave = new QPushButton(QStringLiteral("保存"), this);
    btSave->setObjectName(QStringLiteral("btSave"));
    // Push buttons in a QDialog are auto-default, so without this Enter could trigger a save while
    // a grid is being edited.
    btSave->setAutoDefault(false);
    bottom->addWidget(btSave);
    layout->addLayout(bottom);

    connect(sbShop, &QToolButton::clicked, this, [this] { showPage(QStringLiteral("shop")); });
    connect(sbKey, &QToolButton::clicked, this, [this] { showPage(QStringLiteral("key")); });
    // save() handles AppError itself; the guard is for whatever else it may throw.
    connect(btSave, &QPushButton::clicked, this, [this] { m_service.runGuarded([this] { save(); }); });
}

bool TfrmSetting::loadAccounts()
{
    if (!m_service.isConnected())
        return false;
    try {
        m_accounts.load(m_service.database());
    } catch (const AppError &error) {
        m_service.AddLog(error.message(), ServiceLog::Error);
        return false;
    }
    // The grids are touched only after the load has succeeded, so a failed one leaves their rows
    // as they were.
    m_shopGrid->setRows(m_accounts.shopRows());
    m_keyGrid->setRows(m_accounts.keyRows());
    showPage(QStringLiteral("shop"));
    return true;
}

QString TfrmSetting::currentPage() const
{
    return m_pages->currentWidget()->objectName();
}

void TfrmSetting::showPage(const QString &page)
{
    // The pages are direct children of the stack, so the search stops there and cannot match a
    // widget inside a grid. An unknown name leaves the current page showing.
    if (auto *widget = m_pages->findChild<QWidget *>(page, Qt::FindDirectChildrenOnly))
        m_pages->setCurrentWidget(widget);
}

void TfrmSetting::save()
{
    const InstallSettings install = InstallSettings::current();
    try {
        // Thrown inside the try on purpose, so a missing connection takes the same path as a
        // failed write: log line, message box, dialog still open.
        if (!m_service.isConnected())
            throw AppError(QStringLiteral("数据库未连接"));
        m_accounts.save(m_service.database(), m_shopGrid->rows(), m_keyGrid->rows(), install.defaultAppKey(),
                        install.defaultStoredSecret());
    } catch (const AppError &error) {
        m_service.AddLog(error.message(), ServiceLog::Error);
        MessageBox::error(this, error.message());
        return;
    }
    // Reached only after a successful save, so a caller can take an accepted dialog as a sign that
    // the accounts were stored.
    accept();
}
