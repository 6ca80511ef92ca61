#include "common/InstallSettings.h"

#include "common/AppPaths.h"
#include "common/IniFile.h"

#include <QFile>

namespace {

struct Default
{
    const char *section;
    const char *key;
    const char *value;
};

// In file order; the RC4 key text stays the first entry.
const Default defaults[] = {
    {"Security", "rc4_key", "kom_prelvint915"},
    {"Platform", "gateway_url", "http://gw.api.taobao.com"},
    {"Platform", "container_url", "http://container.open.taobao.com"},
    {"Platform", "default_app_key", "57713866"},
    {"Platform", "default_stored_secret", "c2a85e17f39b40d6a1e7c58b3f0d29e4"},
    {"Platform", "signing_secret", "7f3ac61d8e25b09c4a7e1f6d20c85b9e"},
    {"Http", "timeout_ms", "30000"},
    {"Http", "proxy_enable", "0"},
    {"Http", "proxy_server", ""},
    {"Update", "launch_word", "vornix-autopatch"},
    {"Update", "server_url", "https://update.vornix.com"},
    {"Tracking", "app_key", "57713866"},
    {"Tracking", "app_secret", "7f3ac61d8e25b09c4a7e1f6d20c85b9e"},
    {"Courier", "search_url", "http://www.kuaidi100.com"},
    {"Sms", "gateway_url", "http://sms.vornix.com"},
    {"Sms", "sign_key", "5d0e8a71c3f94b26e1a7d0c98f2b4e63"},
    {"Sms", "topup_url", "http://shop.vornix.com"},
    {"Sms", "mask", ""},
    {"Sms", "nick", ""},
};

} // namespace

InstallSettings::InstallSettings(const QString &path)
    : m_path(path)
{
    if (!QFile::exists(path)) {
        // Owner-only before the first secret is written into it.
        QFile file(path);
        if (file.open(QIODevice::WriteOnly))
            file.close();
        QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    }
    IniFile ini(path);
    for (const Default &d : defaults) {
        const QString section = QString::fromLatin1(d.section);
        const QString key = QString::fromLatin1(d.key);
        if (!ini.valueExists(section, key))
            ini.writeString(section, key, QString::fromLatin1(d.value));
    }
}

InstallSettings InstallSettings::current()
{
    return InstallSettings(AppPaths::installIni());
}

QString InstallSettings::value(const QString &section, const QString &key) const
{
    IniFile ini(m_path);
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
    const int number = value(section, key).trimmed().toInt(&ok);
    return ok ? number : defaultValue(section, key).toInt();
}

QString InstallSettings::defaultValue(const QString &section, const QString &key)
{
    for (const Default &d : defaults) {
        if (section.compare(QLatin1String(d.section), Qt::CaseInsensitive) == 0
            && key.compare(QLatin1String(d.key), Qt::CaseInsensitive) == 0)
            return QString::fromLatin1(d.value);
    }
    return {};
}
