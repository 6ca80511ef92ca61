#pragma once

#include <QString>
#include <QStringList>

class IniFile;

// The [DB] section of Config.ini: which backend, where, and as whom.
struct DbConfig
{
    enum class Provider { Sqlite, Postgres };

    Provider provider = Provider::Sqlite;
    QString source;   // PostgreSQL host[:port]
    QString dbname;   // PostgreSQL database, or the SQLite file (relative to the program directory)
    QString user;
    QString password; // deciphered

    // Reads [DB]. db_psw is RC4-hex; a value that cannot be deciphered is read as empty and the
    // reason appended to warnings, so the other keys still load.
    static DbConfig fromIni(const IniFile &ini, const QString &rc4Key, QStringList *warnings = nullptr);
    static Provider providerFromText(const QString &text);
    static QString providerText(Provider provider);

    // The embedded database when Config.ini names no file, so the service and the client share it.
    static inline const QString defaultSqliteFile = QStringLiteral("zushop.db");

    // The PostgreSQL server of db_source: host (127.0.0.1 when empty) and port (0 when none).
    QString postgresHost() const;
    int postgresPort() const;

    // The SQLite file as an absolute path.
    QString sqliteFile() const;
    // A description safe to log: never the password.
    QString describe() const;
};

// One "name=value;" item of a connection string, or empty text when the trimmed value is empty
// (the value itself goes in untrimmed). A string built with a password must never be logged.
QString ConnStrItem(const QString &name, const QString &value);
