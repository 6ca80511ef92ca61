#pragma once

#include "service/ShopKeys.h"

#include <QWidget>

#include <functional>
#include <optional>

class QComboBox;
class QLineEdit;
class QPushButton;
class TfrmAPI;
class TfrmSetting;

// The shop panel of "系统设置" ("设置信息"): choose the current shop and its application key, save
// the choice, edit the accounts and authorise the shop on the platform. The state and every step
// live in ShopKeys; the panel shows them.
//
// The dialogs it opens are modal; the panel is a popup, so it hides itself first.
class TfrmKey : public QWidget
{
    Q_OBJECT
public:
    // Shows the authorisation page at the address; the page's texts when the seller pressed "授权"
    // with a page loaded, nothing when the dialog was left otherwise.
    using AuthRunner = std::function<std::optional<AuthPageTexts>(const QUrl &url)>;
    // Runs the loaded account dialog; true when it closed with OK.
    using SettingRunner = std::function<bool(TfrmSetting &dialog)>;

    static inline const QString shortAuthHint = QStringLiteral(
        "淘宝平台把修改价格等接口列为高风险操作,调用前需要卖家再次授权(短授权),短授权自授权之时起30分钟内有效");

    // Loads shops and keys after every successful database connection of main's service.
    explicit TfrmKey(TfrmAPI *main);

    ShopKeys &shopKeys() { return m_keys; }

    void setAuthRunner(AuthRunner runner) { m_authRunner = std::move(runner); }
    void setSettingRunner(SettingRunner runner) { m_settingRunner = std::move(runner); }

    // The panel's routines and handlers.
    void LoadShopsAndKeys();
    void CBShopChange(int index);
    void CBKEYChange(int index);
    void btSaveKeyClick();
    void btSettingClick();
    void btauthClick();
    void btshortauthClick();

private:
    void showState();
    void authorise(ShopKeys::AuthKind kind);
    void guarded(const std::function<void()> &handler);
    std::optional<AuthPageTexts> runAuthDialog(const QUrl &url);
    bool runSettingDialog(TfrmSetting &dialog);

    TfrmAPI *m_main;
    ShopKeys m_keys;
    AuthRunner m_authRunner;
    SettingRunner m_settingRunner;

    QComboBox *m_cbShop;
    QLineEdit *m_edNick;
    QComboBox *m_cbKey;
    QPushButton *m_btAuth;
};
