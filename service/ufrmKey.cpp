/*
 * Lets the user pick a shop and an account key, and takes in the platform's authorisation. The
 * lists, the selection and the nick live in m_keys; showState() redraws the controls from it.
 * Loading starts when the service reports its connection, and a first start leads straight into
 * the authorisation. The authorisation and account dialogs run modally over the main window after
 * this panel has hidden itself.
 */
#include "service/ufrmKey.h"

#include "common/SecureAddress.h"
#include "common/ServiceLog.h"

#include "service/DownService.h"
#include "service/ufrmAuth.h"
#include "service/ufrmMain.h"
#include "service/ufrmSetting.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QVBoxLayout>
#include <QWebEngineView>

namespace {

QPushButton *makeButton(const char *name, const QString &text, QWidget *parent)
{
    auto *button = new QPushButton(text, parent);
    button->setObjectName(QLatin1String(name));
    button->setAutoDefault(false);
    return button;
}

} // namespace

TfrmKey::TfrmKey(TfrmAPI *main)
    : QWidget(main), m_main(main), m_keys(*main->service())
{
    setObjectName(QStringLiteral("frmKey"));
    setWindowTitle(QStringLiteral("系统设置"));

    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(4, 4, 4, 4);
    auto *group = new QGroupBox(QStringLiteral("设置信息"), this);
    group->setObjectName(QStringLiteral("GroupBox1"));
    outer->addWidget(group);

    auto *grid = new QGridLayout(group);
    m_cbShop = new QComboBox(group);
    m_cbShop->setObjectName(QStringLiteral("CBShop"));
    m_cbShop->setMinimumWidth(180);
    m_edNick = new QLineEdit(group);
    m_edNick->setObjectName(QStringLiteral("EdNick"));
    m_edNick->setReadOnly(true);
    QPalette grey = m_edNick->palette();
    grey.setColor(QPalette::Base, QColor(0xd4, 0xd0, 0xc8));
    m_edNick->setPalette(grey);
    m_cbKey = new QComboBox(group);
    m_cbKey->setObjectName(QStringLiteral("CBKEY"));
    grid->addWidget(new QLabel(QStringLiteral("店铺："), group), 0, 0);
    grid->addWidget(m_cbShop, 0, 1);
    grid->addWidget(new QLabel(QStringLiteral("店主呢称："), group), 1, 0);
    grid->addWidget(m_edNick, 1, 1);
    grid->addWidget(new QLabel(QStringLiteral("下载帐号："), group), 2, 0);
    grid->addWidget(m_cbKey, 2, 1);

    auto *buttons = new QHBoxLayout;
    auto *btSaveKey = makeButton("btSaveKey", QStringLiteral("保存"), group);
    auto *btSetting = makeButton("btSetting", QStringLiteral("帐户设置"), group);
    m_btAuth = makeButton("btauth", QStringLiteral("常规授权"), group);
    auto *btShortAuth = makeButton("btshortauth", QStringLiteral("短授权"), group);
    btShortAuth->setToolTip(shortAuthHint);
    for (QPushButton *button : {btSaveKey, btSetting, m_btAuth, btShortAuth})
        buttons->addWidget(button);
    grid->addLayout(buttons, 3, 0, 1, 2);

    // activated is emitted for a user's choice only, so showState() can set the index without
    // calling the handler.
    connect(m_cbShop, &QComboBox::activated, this,
            [this](int index) { guarded([=, this] { CBShopChange(index); }); });
    connect(m_cbKey, &QComboBox::activated, this,
            [this](int index) { guarded([=, this] { CBKEYChange(index); }); });
    connect(btSaveKey, &QPushButton::clicked, this, [this] { guarded([this] { btSaveKeyClick(); }); });
    connect(btSetting, &QPushButton::clicked, this, [this] { guarded([this] { btSettingClick(); }); });
    connect(m_btAuth, &QPushButton::clicked, this, [this] { guarded([this] { btauthClick(); }); });
    connect(btShortAuth, &QPushButton::clicked, this, [this] { guarded([this] { btshortauthClick(); }); });

    // Queued: the connect button's own handler (enabling the controls) finishes first, and a first
    // start's authorisation dialog does not run inside it.
    const auto load = [this] { guarded([this] { LoadShopsAndKeys(); }); };
    connect(main->service(), &DownService::connected, this, load, Qt::QueuedConnection);
}

// Every slot connected in the constructor comes through here, so the handlers catch nothing
// themselves and may call each other directly.
void TfrmKey::guarded(const std::function<void()> &handler)
{
    m_main->service()->runGuarded(handler);
}

void TfrmKey::showState()
{
    // Filling an empty combo box makes its first item current; the blockers keep such interim
    // changes from listeners.
    const QSignalBlocker shopBlocker(m_cbShop);
    const QSignalBlocker keyBlocker(m_cbKey);
    m_cbShop->clear();
    for (const Tshop_info &shop : m_keys.shops())
        m_cbShop->addItem(shop.shop_name);
    m_cbKey->clear();
    for (const Tkey_info &key : m_keys.keys())
        m_cbKey->addItem(key.app_key);
    // Set only after both lists are filled, since an index without an item would leave the box
    // with no selection.
    m_cbShop->setCurrentIndex(m_keys.shopIndex());
    m_cbKey->setCurrentIndex(m_keys.keyIndex());
    m_edNick->setText(m_keys.nick());
}

void TfrmKey::LoadShopsAndKeys()
{
    const bool firstStart = m_keys.load();
    showState();
    if (!firstStart)
        return;
    // The panel is found through its button's object name, so the button must go on being called
    // btSysSet.
    m_main->showPanel(m_main->findChild<QAbstractButton *>(QStringLiteral("btSysSet")));
    m_btAuth->setFocus();
    btauthClick();
}

void TfrmKey::CBShopChange(int index)
{
    m_keys.selectShop(index);
    // The nick and the key selection are read from m_keys as well, so the whole panel is redrawn.
    showState();
}

void TfrmKey::CBKEYChange(int index)
{
    m_keys.selectKey(index);
}

void TfrmKey::btSaveKeyClick()
{
    // If save() throws, close() is not reached and the panel stays open.
    m_keys.save();
    close();
}

void TfrmKey::btSettingClick()
{
    hide();
    // Parented to the main window, as this panel is hidden by now.
    TfrmSetting dialog(*m_main->service(), m_main);
    if (!dialog.loadAccounts())
        return;
    // Only an accepted dialog reloads the lists. That can lead on to the authorisation when load()
    // reports a first start.
    if (runSettingDialog(dialog))
        LoadShopsAndKeys();
}

void TfrmKey::btauthClick()
{
    authorise(ShopKeys::AuthKind::Normal);
}

void TfrmKey::btshortauthClick()
{
    authorise(ShopKeys::AuthKind::Short);
}

void TfrmKey::authorise(ShopKeys::AuthKind kind)
{
    const QUrl url = ShopKeys::authorisationUrl(kind, m_cbKey->currentText());
    hide();
    // Checked before the dialog opens: AuthPage would refuse such an address as well, but without
    // a log entry.
    if (!SecureAddress::isAllowed(url)) {
        m_main->service()->AddLog(
            QStringLiteral("授权地址必须以https://开头，授权页面未打开: %1").arg(url.toString()), ServiceLog::Error);
        return;
    }
    // A set m_authRunner takes the dialog's place, and with it that of the checks in
    // runAuthDialog().
    const std::optional<AuthPageTexts> texts = m_authRunner ? m_authRunner(url) : runAuthDialog(url);
    if (!texts)
        return;
    // Only a stored authorisation closes the panel; showState() runs for either result.
    if (m_keys.applyAuthorisation(*texts) == ShopKeys::AuthResult::Stored)
        close();
    showState();
}

std::optional<AuthPageTexts> TfrmKey::runAuthDialog(const QUrl &url)
{
    TfrmAuth dialog(m_main);
    dialog.navigate(url);
    // grant() also accepts when no page was loaded, hence the second test. Both cases end without
    // a log entry.
    if (dialog.exec() != QDialog::Accepted || !dialog.hasDocument())
        return std::nullopt;
    if (!dialog.answeredByContainer()) {
        // Cutting off the query keeps values such as top_session out of the log. Passing both
        // values to one arg() call keeps a percent sign in the first from being read as a place
        // marker.
        m_main->service()->AddLog(QStringLiteral("授权页面不在平台的授权地址%1上，授权失败!: %2")
                                      .arg(url.host(), dialog.browser()->url().toString(QUrl::RemoveQuery)),
                                  ServiceLog::Error);
        return std::nullopt;
    }
    return dialog.texts();
}

bool TfrmKey::runSettingDialog(TfrmSetting &dialog)
{
    if (m_settingRunner)
        return m_settingRunner(dialog);
    return dialog.exec() == QDialog::Accepted;
}
