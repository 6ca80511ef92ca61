/*
 * Keeps the installation's settings file complete and answers lookups from it. Constructing an
 * object first writes every default whose key is absent, then replaces values that still equal a
 * retired default. After that the object holds nothing but the path: each read or write opens its
 * own IniFile, and a read falls back to the same table of defaults when the key is absent.
 */
#include "common/InstallSettings.h"

#include "common/AppPaths.h"
#include "common/IniFile.h"

namespace {

// One setting as plain literals, which the code converts as Latin-1. In the table of retired
// values, the value is the old one to look for, and its replacement comes from the table of
// defaults.
struct Default
{
    const char *section;
    const char *key;
    const char *value;
};

// In file order; the RC4 key text stays the first entry.
const Default defaults[] = {
    {"Security", "rc4_key", "kom_prelvint915"},
    {"Platform", "gateway_url", "https://gw.api.taobao.com"},
    {"Platform", "container_url", "https://container.open.taobao.com"},
    {"Platform", "default_app_key", "57713866"},
    {"Platform", "default_stored_secret", "c24b8156ef5f071c58fd10f402b51c93"},
    {"Platform", "signing_secret", "7f7aefb8a3e5dbc9f3832781e18d7160"},
    {"Http", "timeout_ms", "30000"},
    {"Http", "proxy_enable", "0"},
    {"Http", "proxy_server", ""},
    {"Update", "launch_word", "vornix-autopatch"},
    {"Update", "server_url", "https://update.vornix.com"},
    // The maker's Ed25519 public key that every update manifest is signed with (Base64).
    {"Update", "public_key", "AkmqHlA6MQx3wi7CTykOvYnV3x49HmaDJLIH/18tRDo="},
    {"Tracking", "app_key", "57713866"},
    {"Tracking", "app_secret", "7f7aefb8a3e5dbc9f3832781e18d7160"},
    {"Courier", "search_url", "https://www.kuaidi100.com"},
    {"Sms", "gateway_url", "https://sms.vornix.com"},
    {"Sms", "sign_key", "5db86c7a76cfd7c7ba9e99ab4bb3218c"},
    {"Sms", "topup_url", "https://shop.vornix.com"},
    {"Sms", "mask", ""},
    {"Sms", "nick", ""},
};

// Defaults of earlier versions that no installation should keep: a value still equal to one of
// them was never chosen by anybody and moves on to today's default.
const Default retired[] = {
    {"Platform", "gateway_url", "http://gw.api.taobao.com"},
    {"Platform", "container_url", "http://container.open.taobao.com"},
    {"Courier", "search_url", "http://www.kuaidi100.com"},
    {"Sms", "gateway_url", "http://sms.vornix.com"},
    {"Sms", "topup_url", "http://shop.vornix.com"},
};

} // namespace

InstallSettings::InstallSettings(const QString &path)
    : m_path(path)
{
    // IniFile creates the file owner-only before the first secret goes into it.
    IniFile ini(path);
    // The test is for the key, not for its content, so a setting left blank on purpose is not
    // refilled. IniFile adds a new key behind the last key of its section, which makes a fresh
    // file follow the order of the table. A failed write throws AppError out of the constructor.
    for (const Default &d : defaults) {
        const QString section = QString::fromLatin1(d.section);
        const QString key = QString::fromLatin1(d.key);
        if (!ini.valueExists(section, key))
            ini.writeString(section, key, QString::fromLatin1(d.value));
    }
    // The comparison is exact, so an address that differs by as little as a trailing slash counts
    // as chosen and stays. Each section and key listed as retired must also stand in the defaults,
    // or defaultValue would return an empty string and blank the setting.
    for (const Default &old : retired) {
        const QString section = QString::fromLatin1(old.section);
        const QString key = QString::fromLatin1(old.key);
        if (ini.readString(section, key) == QLatin1String(old.value))
            ini.writeString(section, key, defaultValue(section, key));
    }
}

// Each call builds a new object and so goes through the whole check of defaults and retired values
// again.
InstallSettings InstallSettings::current()
{
    return InstallSettings(AppPaths::installIni());
}

QString InstallSettings::value(const QString &section, const QString &key) const
{
    IniFile ini(m_path);
    // Existence is asked separately because a stored empty value must come back empty; only an
    // absent key, or a file that cannot be read, gives the default.
    if (!ini.valueExists(section, key))
        return defaultValue(section, key);
    return ini.readString(section, key);
}

void InstallSettings::setValue(const QString &section, const QString &key, const QString &value)
{
    IniFile ini(m_path);
    ini.writeString(section, key, value);
}

int InstallSettings::intValue(const QString &section, const QString &key) const
{
    bool ok = false;
    // Only decimal numbers count here, unlike in IniFile::readInteger. A timeout_ms of "30s" or
    // "0x10" therefore gives the default of 30000, and an unknown key gives 0.
    const int number = value(section, key).trimmed().toInt(&ok);
    return ok ? number : defaultValue(section, key).toInt();
}

QString InstallSettings::defaultValue(const QString &section, const QString &key)
{
    // Case is ignored as in IniFile, so a spelling that differs only in case finds the same
    // setting in the table as in the file.
    for (const Default &d : defaults) {
        if (section.compare(QLatin1String(d.section), Qt::CaseInsensitive) == 0
            && key.compare(QLatin1String(d.key), Qt::CaseInsensitive) == 0)
            return QString::fromLatin1(d.value);
    }
    return {};
}
