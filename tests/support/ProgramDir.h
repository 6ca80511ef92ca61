#pragma once

#include "codec/GbkCodec.h"
#include "codec/uRC4.h"
#include "common/AppPaths.h"
#include "common/InstallSettings.h"
#include "db/DbConfig.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

// A temporary program directory (Config.ini, Install.ini, log files, connset) for one test.
class ProgramDir
{
public:
    ProgramDir()
    {
        EXPECT_TRUE(m_dir.isValid());
        AppPaths::setProgramDir(m_dir.path());
    }
    ~ProgramDir() { AppPaths::setProgramDir(QString()); }

    QString path() const { return AppPaths::programDir(); }
    QString file(const QString &name) const { return path() + name; }

    void writeFile(const QString &name, const QByteArray &bytes) const
    {
        QFile f(file(name));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        ASSERT_EQ(f.write(bytes), bytes.size());
    }
    // Config.ini as the settings tool leaves it: GBK, CR LF.
    void writeConfig(const QString &text) const
    {
        writeFile(QStringLiteral("Config.ini"), configBytes(text));
    }
    static QByteArray configBytes(const QString &text)
    {
        QString crlf = text;
        crlf.replace(QLatin1Char('\n'), QLatin1String("\r\n"));
        return GbkCodec::encode(crlf);
    }
    QByteArray readFile(const QString &name) const
    {
        QFile f(file(name));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

private:
    QTemporaryDir m_dir;
};

// The [DB] section of Config.ini that reaches this database, the password enciphered as connset does.
inline QString dbSection(const DbConfig &config)
{
    const QString psw = RC4EncryptToHex(config.password, InstallSettings::current().rc4Key());
    return QStringLiteral("[DB]\ndb_provider=%1\ndb_source=%2\ndb_dbname=%3\ndb_user=%4\ndb_psw=%5\n")
        .arg(DbConfig::providerText(config.provider), config.source, config.dbname, config.user, psw);
}
