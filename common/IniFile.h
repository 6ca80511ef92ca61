#pragma once

#include <QString>
#include <QStringList>

// Reads and writes INI settings files (Config.ini and friends) with the semantics the shop's
// Windows tools rely on: case-insensitive sections and keys, whitespace around names and values
// ignored, no escapes, ';' comments, values taken verbatim up to the end of the line.
//
// Every call goes to the file, so a value written by another process is seen at once. Writing
// changes only the line of the key concerned and leaves everything else as it was; the file is
// GBK on disk, while a file that is valid UTF-8 is read as UTF-8.
//
// A new file is created readable and writable by its owner only; an existing file keeps its access,
// except that one holding a secret (the database password, the SMS account code) loses the access
// of the group and of others when it is written.
class IniFile
{
public:
    explicit IniFile(const QString &path);

    QString path() const { return m_path; }

    QString readString(const QString &section, const QString &key,
                       const QString &defaultValue = {}) const;
    // Decimal, or hexadecimal written as 0x.. or $..; anything else gives defaultValue.
    int readInteger(const QString &section, const QString &key, int defaultValue) const;
    // Stored as an integer: 0 is false, any other number true, anything else gives defaultValue.
    bool readBool(const QString &section, const QString &key, bool defaultValue) const;

    // Writers throw AppError when the file cannot be written or the name or value could not be
    // read back as written (empty names, line breaks, '=' in a key, ']' in a section).
    void writeString(const QString &section, const QString &key, const QString &value);
    void writeInteger(const QString &section, const QString &key, int value);
    void writeBool(const QString &section, const QString &key, bool value);

    bool sectionExists(const QString &section) const;
    // Keys of the section as spelled in the file, in file order, each once.
    QStringList keys(const QString &section) const;
    bool valueExists(const QString &section, const QString &key) const;

private:
    QString m_path;
};
