#pragma once

#include <QString>

// What the connection dialog edits: the [DB] keys and the shop owner's nick of Config.ini.
struct ConnectionValues
{
    QString driver;   // "SQLITE" or "POSTGRESQL"
    QString server;   // PostgreSQL host[:port]
    QString database; // PostgreSQL database, or the SQLite file (relative to the program directory allowed)
    QString user;
    QString password; // in clear only in memory
    QString nick;
};

// Loads, tests and stores the connection settings; the dialog only shows and wires them.
class ConnectionSettings
{
public:
    static inline const QString sqliteDriver = QStringLiteral("SQLITE");
    static inline const QString postgresDriver = QStringLiteral("POSTGRESQL");

    // configPath: the Config.ini to read and write; rc4Key: the key its db_psw is enciphered with.
    ConnectionSettings(const QString &configPath, const QString &rc4Key);
    // The program directory's Config.ini and the key of its Install.ini.
    static ConnectionSettings forProgramDir();
    ~ConnectionSettings();
    ConnectionSettings(const ConnectionSettings &) = delete;
    ConnectionSettings &operator=(const ConnectionSettings &) = delete;
    ConnectionSettings(ConnectionSettings &&other) noexcept;

    // Reads the keys in file order. A db_psw that cannot be deciphered stops the reading there:
    // password and nick stay empty and the reason goes to *error (empty when all went well).
    ConnectionValues load(QString *error) const;

    // What a test found: this system's tables, a database with no tables at all (an empty
    // PostgreSQL database, an empty SQLite file), or no SQLite file yet.
    enum class Found { Schema, Empty, NoFile };

    // Refuses values that Config.ini (GBK) cannot hold: they would be stored as '?' and differ
    // from what was tested. Throws AppError naming the field.
    static void checkStorable(const ConnectionValues &values);

    // Opens the database the values describe, without creating anything (a missing SQLite file
    // is only reported). Throws AppError with a message that never contains the password when it
    // cannot be reached or holds the tables of another program. The connection stays open until
    // the next test or the end.
    Found test(const ConnectionValues &values);
    // Sets up this system's tables in an empty database with the schema steps, creating the
    // SQLite file when there is none (its folder has to exist). A file created here is removed
    // again when the set-up fails. Throws AppError, never with the password.
    void createSchema(const ConnectionValues &values);
    // The SQLite file the values name, as a full path.
    static QString sqliteFile(const ConnectionValues &values);

    // Writes each key on its own, in the fixed order; everything else in the file stays as it is.
    // Throws AppError when the file cannot be written.
    void save(const ConnectionValues &values) const;

    // Anything but "POSTGRESQL" (legacy provider names, nothing at all) is the embedded database.
    static QString normalizedDriver(const QString &text);

private:
    QString m_configPath;
    QString m_rc4Key;
    QString m_connectionName;
};
