/*
 * Keeps the database connection of the configuration file: reads it, checks it, tries it out and
 * writes it back. The values travel as one ConnectionValues, which load() fills, checkStorable()
 * and test() judge, createSchema() acts on and save() writes. test() and createSchema() share one
 * named connection and close it before opening it anew, so an outcome belongs to the values just
 * passed. No method remembers that a test succeeded; keeping the order check, test, save is up to
 * the caller.
 */
#include "ConnectionSettings.h"

#include "codec/GbkCodec.h"
#include "codec/uRC4.h"
#include "common/AppError.h"
#include "common/AppPaths.h"
#include "common/IniFile.h"
#include "common/InstallSettings.h"
#include "db/Database.h"
#include "db/DbConfig.h"
#include "db/SchemaMigrator.h"

#include <QFile>
#include <QFileInfo>
#include <QSqlDatabase>

#include <QUuid>

namespace {

const QString kDb = QStringLiteral("DB");
const QString kShop = QStringLiteral("SHOP");

// The nick is left out, as it plays no part in reaching the database.
DbConfig toConfig(const ConnectionValues &values)
{
    DbConfig config;
    config.provider = DbConfig::providerFromText(values.driver);
    config.source = values.server;
    config.dbname = values.database;
    config.user = values.user;
    config.password = values.password;
    return config;
}

// With password "abc", "login abc failed" becomes "login ****** failed". An empty password has to
// be skipped: empty search text matches between all characters and would scatter asterisks through
// the message.
QString withoutPassword(QString text, const QString &password)
{
    if (!password.isEmpty())
        text.replace(password, QStringLiteral("******"));
    return text;
}

// A round trip through the encoding: a character it cannot represent comes back changed, so the
// comparison fails.
bool gbkHolds(const QString &text)
{
    return GbkCodec::decode(GbkCodec::encode(text)) == text;
}

} // namespace

// Qt keeps its connections in one registry for the whole process, so a random name stops two
// instances from closing each other's connection. Nothing is opened yet.
ConnectionSettings::ConnectionSettings(const QString &configPath, const QString &rc4Key)
    : m_configPath(configPath)
    , m_rc4Key(rc4Key)
    , m_connectionName(QStringLiteral("connset_") + QUuid::createUuid().toString(QUuid::Id128))
{}

ConnectionSettings ConnectionSettings::forProgramDir()
{
    return ConnectionSettings(AppPaths::configIni(), InstallSettings::current().rc4Key());
}

ConnectionSettings::~ConnectionSettings()
{
    if (!m_connectionName.isEmpty())
        Database::close(m_connectionName);
}

ConnectionSettings::ConnectionSettings(ConnectionSettings &&other) noexcept
    : m_configPath(std::move(other.m_configPath))
    , m_rc4Key(std::move(other.m_rc4Key))
    , m_connectionName(std::move(other.m_connectionName))
{
    // A moved-from QString has no guaranteed content. Emptied here, it tells the destructor of the
    // source to leave alone the connection that now belongs to the new object.
    other.m_connectionName.clear();
}

ConnectionValues ConnectionSettings::load(QString *error) const
{
    if (error)
        error->clear();
    const IniFile ini(m_configPath);
    ConnectionValues values;
    values.driver = normalizedDriver(ini.readString(kDb, QStringLiteral("db_provider")));
    values.server = ini.readString(kDb, QStringLiteral("db_source"));
    values.database = ini.readString(kDb, QStringLiteral("db_dbname"));
    values.user = ini.readString(kDb, QStringLiteral("db_user"));
    try {
        values.password = RC4DecryptFromHex(ini.readString(kDb, QStringLiteral("db_psw")), m_rc4Key);
    } catch (const AppError &e) {
        if (error)
            *error = e.message();
        // Driver, server, database and user are filled by now and still reach the caller.
        return values;
    }
    values.nick = ini.readString(kShop, QStringLiteral("NICK"));
    return values;
}

void ConnectionSettings::checkStorable(const ConnectionValues &values)
{
    // The entries refer to the caller's strings without copying them. The driver is not checked
    // because save() writes only its normalized name.
    const struct
    {
        const QString &text;
        const char *field;
    } fields[] = {{values.server, "服务器"}, {values.database, "数据库"}, {values.user, "用户"},
                  {values.password, "密码"}, {values.nick, "掌柜昵称"}};
    for (const auto &field : fields) {
        if (!gbkHolds(field.text))
            throw AppError(QStringLiteral("%1中有配置文件(GBK编码)无法保存的字符，请改用其他字符!")
                               .arg(QString::fromUtf8(field.field)));
    }
}

ConnectionSettings::Found ConnectionSettings::test(const ConnectionValues &values)
{
    // Ends the connection of an earlier test, which may have used other values.
    Database::close(m_connectionName);
    const DbConfig config = toConfig(values);
    // A mistyped path must not become a database unasked: opening would create the file.
    if (config.provider == DbConfig::Provider::Sqlite && !QFileInfo::exists(config.sqliteFile()))
        return Found::NoFile;
    try {
        const QSqlDatabase db = Database::open(config, m_connectionName, Database::Mode::Bare);
        // The order matters: a database with this system's tables is not empty either, so only
        // what fails both questions counts as foreign.
        if (SchemaMigrator::hasSchema(db))
            return Found::Schema;
        if (db.tables(QSql::Tables).isEmpty())
            return Found::Empty;
    } catch (const AppError &e) {
        // The drivers quote what they were given; a password must not reach the screen that way.
        throw AppError(withoutPassword(e.message(), values.password));
    }
    // Reached only when foreign tables were found. The handle from the try block is gone by now,
    // as Qt expects when a connection is removed.
    Database::close(m_connectionName);
    throw AppError(QStringLiteral("数据库 %1 中已有其他程序的表，不能在其中建立本系统的表!").arg(config.describe()));
}

void ConnectionSettings::createSchema(const ConnectionValues &values)
{
    Database::close(m_connectionName);
    const DbConfig config = toConfig(values);
    // Has to be settled before opening, which creates the file; afterwards a new file and an old
    // one look alike.
    const bool newFile = config.provider == DbConfig::Provider::Sqlite && !QFileInfo::exists(config.sqliteFile());
    try {
        Database::open(config, m_connectionName, Database::Mode::CreateAndMigrate);
    } catch (const AppError &e) {
        if (newFile) {
            // The empty suffix is the database file itself, the others are SQLite's write-ahead
            // log and its shared-memory index. A file that existed before the call is never
            // removed.
            for (const QString &suffix : {QString(), QStringLiteral("-wal"), QStringLiteral("-shm")})
                QFile::remove(config.sqliteFile() + suffix);
        }
        throw AppError(withoutPassword(e.message(), values.password));
    }
}

QString ConnectionSettings::sqliteFile(const ConnectionValues &values)
{
    return toConfig(values).sqliteFile();
}

void ConnectionSettings::save(const ConnectionValues &values) const
{
    const QString driver = normalizedDriver(values.driver);
    IniFile ini(m_configPath);
    ini.writeString(kDb, QStringLiteral("db_provider"), driver);
    ini.writeString(kDb, QStringLiteral("db_driver"), driver);
    ini.writeString(kDb, QStringLiteral("db_source"), values.server);
    ini.writeString(kDb, QStringLiteral("db_dbname"), values.database);
    ini.writeString(kDb, QStringLiteral("db_user"), values.user);
    // Enciphered with the key load() deciphers with; both have to use the same one.
    ini.writeString(kDb, QStringLiteral("db_psw"), RC4EncryptToHex(values.password, m_rc4Key));
    ini.writeString(kShop, QStringLiteral("NICK"), values.nick);
}

// Goes through the provider enum and back, so differing spellings end as one of the provider's
// fixed names.
QString ConnectionSettings::normalizedDriver(const QString &text)
{
    return DbConfig::providerText(DbConfig::providerFromText(text));
}
