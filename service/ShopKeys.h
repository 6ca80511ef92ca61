#pragma once

#include "service/ShopKeyStore.h"

#include <QList>
#include <QString>
#include <QUrl>

class DownService;

// The two texts the authorisation dialog hands back when the seller presses "授权".
struct AuthPageTexts
{
    // The page's body text.
    QString pageText;
    // What stands in for the browser's status text: the final address, then '&' and the page
    // title (the separator the address's own parameters use, so a value at the very end of the
    // address still ends there).
    QString statusText;
};

// The shops and application keys of the service and the choice of the current shop, which sets
// the nick, session, application key and secret every platform request carries. The shop panel
// (TfrmKey) shows this state; every step works without the panel.
//
// Indices are positions in shops() and keys(); -1 is "nothing selected".
class ShopKeys
{
public:
    // NotStored: the account matched but the session could not be written (red line).
    enum class AuthResult { Stored, NickMismatch, NoSession, NotStored };
    enum class AuthKind { Normal, Short };

    explicit ShopKeys(DownService &service);

    // LoadShopsAndKeys. With both tables empty the first shop and key are made from the owner
    // nick and the installation's default key; the result tells whether that happened (the panel
    // then opens and the normal authorisation starts). Read failures are red lines.
    bool load();

    const QList<Tshop_info> &shops() const { return m_shops; }
    // The default key's secret here is the signing secret, not the stored one.
    const QList<Tkey_info> &keys() const { return m_keys; }
    int shopIndex() const { return m_shop; }
    int keyIndex() const { return m_key; }
    // The selected shop's nick ("店主呢称"), empty when none is selected.
    QString nick() const;

    // CBShopChange: the shop, its key and its session become the request values.
    void selectShop(int index);
    // CBKEYChange: the key becomes the request's application key and secret.
    void selectKey(int index);
    // btSaveKeyClick: binds the selected key to the selected shop, applies both and remembers the
    // shop in Config.ini. False when nothing was saved (nothing selected, or the update failed).
    bool save();

    // The platform's authorisation container page for the application key text.
    static QUrl authorisationUrl(AuthKind kind, const QString &appKeyText);
    // Takes the session from what the page showed: stored for the selected shop only when the
    // page's account is exactly the shop's nick, and then applied as "保存" does.
    AuthResult applyAuthorisation(const AuthPageTexts &texts);

private:
    void applyKey(int index);
    AuthResult applyFrom(const QString &source, const QString &tag);

    DownService &m_service;
    QList<Tshop_info> m_shops;
    QList<Tkey_info> m_keys;
    int m_shop = -1;
    int m_key = -1;
};
