#pragma once

#include "framework/zubase_global.h"

#include <QHash>
#include <QString>
#include <QStringList>

#include <optional>

// The named search schemes of every search dialog, kept in one file (FindDef.xml): under the
// element "Root" one element per dialog, named by the dialog's object name, and under it one
// element "item" per scheme with the attribute "name" and one attribute per editor holding the
// editor's value as text.
//
// The file is GB2312 text, as the shop's older tools wrote it; it is read in the encoding its
// declaration names (UTF-8 when it names none). Every operation loads the whole file, changes it
// and writes it back through a temporary file that replaces the old one only once it is complete,
// so a failure while writing never leaves half a file. A file that cannot be read or parsed throws
// AppError naming the file and the fault, and is left untouched.
class ZUBASE_EXPORT FindSchemeStore
{
public:
    using Values = QHash<QString, QString>; // editor object name -> value text

    explicit FindSchemeStore(const QString &filePath);

    QString filePath() const { return m_path; }
    bool exists() const;

    // The scheme names stored for the dialog, in file order (empty when the file or the dialog's
    // element is missing).
    QStringList schemeNames(const QString &dialog) const;
    // The values of the first scheme so named; nothing when the file, the dialog or the scheme is
    // missing.
    std::optional<Values> scheme(const QString &dialog, const QString &name) const;

    // Writes the values into the first scheme so named, appending it when missing; attributes of
    // editors the values do not name are kept. Creates the file and the dialog's element as needed.
    void save(const QString &dialog, const QString &name, const Values &values);
    // Renames the first scheme so named (appending it under the new name when missing) and writes
    // the values into it.
    void rename(const QString &dialog, const QString &name, const QString &newName, const Values &values);
    // Deletes the first scheme so named; nothing happens when it is missing.
    void remove(const QString &dialog, const QString &name);

    // Whether text may name an element or attribute of the file (a dialog or an editor).
    static bool isValidName(const QString &text);

private:
    QString m_path;
};
