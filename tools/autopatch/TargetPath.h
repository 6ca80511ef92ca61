#pragma once

#include <QString>
#include <QStringList>

// Where a file of the update manifest may go: inside the program directory and nowhere else.
// "/" and "\" both separate directories.
class TargetPath
{
public:
    // The pieces of text between occurrences of delimiter, empty ones kept, except that a text
    // ending with the delimiter has no empty last piece; an empty text has no piece.
    static QStringList SplitText(const QString &text, const QString &delimiter);

    // The absolute path of target under programDir (with a trailing separator), or empty text
    // when target would lead elsewhere: empty, absolute or with a drive, a ".." step, a folder
    // name at the end, or an existing part of the path that resolves through a symbolic link to
    // a place outside the program directory.
    static QString resolve(const QString &programDir, const QString &target);

    // Creates the missing directories between programDir and the file at path (a result of
    // resolve). True when the file's own directory exists afterwards.
    static bool MakeDirs(const QString &programDir, const QString &path);
};
