#pragma once

#include <QString>

// Install.ini: the values of the installation that must not be compiled in (the RC4 key text,
// the default application key and secrets, peer addresses, HTTP time-outs and proxy). The file is
// created owner-only with the defaults on first use; keys added by a later version are appended.
class InstallSettings
{
public:
    // Reads (and if needed creates or completes) the Install.ini at path.
    explicit InstallSettings(const QString &path);
    // The Install.ini of the program directory.
    static InstallSettings current();

    QString value(const QString &section, const QString &key) const;
    int intValue(const QString &section, const QString &key) const;
    // Writes one value into the file (which stays owner-only).
    void setValue(const QString &section, const QString &key, const QString &value);

    QString rc4Key() const { return value(QStringLiteral("Security"), QStringLiteral("rc4_key")); }
    QString gatewayUrl() const { return value(QStringLiteral("Platform"), QStringLiteral("gateway_url")); }
    QString containerUrl() const { return value(QStringLiteral("Platform"), QStringLiteral("container_url")); }
    QString defaultAppKey() const { return value(QStringLiteral("Platform"), QStringLiteral("default_app_key")); }
    QString defaultStoredSecret() const
    {
        return value(QStringLiteral("Platform"), QStringLiteral("default_stored_secret"));
    }
    QString signingSecret() const { return value(QStringLiteral("Platform"), QStringLiteral("signing_secret")); }
    int httpTimeoutMs() const { return intValue(QStringLiteral("Http"), QStringLiteral("timeout_ms")); }
    bool proxyEnabled() const { return intValue(QStringLiteral("Http"), QStringLiteral("proxy_enable")) == 1; }
    // host:port, read as the Windows proxy setting is read.
    QString proxyServer() const { return value(QStringLiteral("Http"), QStringLiteral("proxy_server")); }
    // The updater: the word its caller passes as the first argument (empty matches nothing) and
    // the scheme and host of the update server.
    QString updateLaunchWord() const
    {
        return value(QStringLiteral("Update"), QStringLiteral("launch_word"));
    }
    QString updateServerUrl() const
    {
        return value(QStringLiteral("Update"), QStringLiteral("server_url"));
    }
    // The maker's public key (Base64 of an Ed25519 key) that the update manifest's signature must
    // verify with.
    QString updatePublicKey() const
    {
        return value(QStringLiteral("Update"), QStringLiteral("public_key"));
    }
    // The application key and secret the shipment tracking signs its platform requests with.
    QString trackingAppKey() const { return value(QStringLiteral("Tracking"), QStringLiteral("app_key")); }
    QString trackingAppSecret() const
    {
        return value(QStringLiteral("Tracking"), QStringLiteral("app_secret"));
    }
    // Scheme and host of the courier-network search service.
    QString courierSearchUrl() const
    {
        return value(QStringLiteral("Courier"), QStringLiteral("search_url"));
    }

    // The built-in default of a key (empty when the key is unknown).
    static QString defaultValue(const QString &section, const QString &key);

private:
    QString m_path;
};
