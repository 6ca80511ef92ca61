/*
 * Reads the database settings from the ini file and derives from them what a connection needs:
 * host and port out of one text, or an absolute file path. Apart from the provider and the
 * password, the fields keep the text as read. Defaults are applied each time a derived value is
 * asked for, so a changed field takes effect at the next call.
 */
#include "db/DbConfig.h"

#include "codec/uRC4.h"
#include "common/AppError.h"
#include "common/AppPaths.h"
#include "common/IniFile.h"

#include <QDir>
#include <QFileInfo>

DbConfig DbConfig::fromIni(const IniFile &ini, const QString &rc4Key, QStringList *warnings)
{
    const QString section = QStringLiteral("DB");
    DbConfig config;
    config.provider = providerFromText(ini.readString(section, QStringLiteral("db_provider")));
    config.source = ini.readString(section, QStringLiteral("db_source"));
    config.dbname = ini.readString(section, QStringLiteral("db_dbname"));
    config.user = ini.readString(section, QStringLiteral("db_user"));
    const QString cipher = ini.readString(section, QStringLiteral("db_psw"));
    // A throw skips the assignment, so password keeps its initial empty text; without a warnings
    // list the reason is dropped.
    try {
        config.password = RC4DecryptFromHex(cipher, rc4Key);
    } catch (const AppError &error) {
        if (warnings)
            warnings->append(QStringLiteral("db_psw: %1").arg(error.message()));
    }
    return config;
}

// Case and outer blanks don't matter, but the whole word must match: "postgresql" selects
// Postgres, "postgres" gives Sqlite.
DbConfig::Provider DbConfig::providerFromText(const QString &text)
{
    // Legacy provider names (the old OLE DB ones) and an empty value mean the embedded database.
    return text.trimmed().compare(QLatin1String("POSTGRESQL"), Qt::CaseInsensitive) == 0 ? Provider::Postgres
                                                                                        : Provider::Sqlite;
}

QString DbConfig::providerText(Provider provider)
{
    return provider == Provider::Postgres ? QStringLiteral("POSTGRESQL") : QStringLiteral("SQLITE");
}

QString DbConfig::postgresHost() const
{
    const QString text = source.trimmed();
    // "db1:5433" gives "db1"; postgresPort splits at the same colon, so the two must change
    // together.
    const qsizetype colon = text.lastIndexOf(QLatin1Char(':'));
    if (colon > 0)
        return text.left(colon);
    return text.isEmpty() ? QStringLiteral("127.0.0.1") : text;
}

int DbConfig::postgresPort() const
{
    const QString text = source.trimmed();
    const qsizetype colon = text.lastIndexOf(QLatin1Char(':'));
    // Text after the colon that is no number also gives 0, the same as no port.
    return colon > 0 ? text.mid(colon + 1).toInt() : 0;
}

QString DbConfig::sqliteFile() const
{
    const QString file = dbname.trimmed().isEmpty() ? defaultSqliteFile : dbname;
    const QFileInfo info(file);
    // Joined without a separator, so programDir() has to end with one; cleanPath then resolves
    // parts such as "..".
    return info.isAbsolute() ? file : QDir::cleanPath(AppPaths::programDir() + file);
}

QString DbConfig::describe() const
{
    if (provider == Provider::Sqlite)
        return QStringLiteral("SQLITE %1").arg(sqliteFile());
    // One arg call fills all three places at once, so a "%1" inside a value is not replaced in
    // turn.
    return QStringLiteral("POSTGRESQL %1/%2 (%3)").arg(source, dbname, user);
}

QString ConnStrItem(const QString &name, const QString &value)
{
    // Leaves no "name=;" behind, so items can simply be strung together.
    if (value.trimmed().isEmpty())
        return {};
    return name + QLatin1Char('=') + value + QLatin1Char(';');
}
