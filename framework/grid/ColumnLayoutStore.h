#pragma once

#include "framework/zubase_global.h"

#include <QList>
#include <QString>

#include <optional>

class QDomDocument;
class QDomElement;

// One column of a stored layout, in display order.
struct ColumnLayoutEntry
{
    QString caption;
    int width = 0;
    bool visible = true;

    bool operator==(const ColumnLayoutEntry &other) const = default;
};
using ColumnLayout = QList<ColumnLayoutEntry>;

// The users' column layouts of every grid, kept in one XML file (ColumnDef.xml in the program
// folder): under "Root" one element per layout key, under it one element per column in display
// order with its caption, "Width" and "Visible".
//
// A column is written as <Column Caption="..." Width=".." Visible=".."/>: captions are free text,
// and as element names (the older form, still read) one caption with a space or a bracket made
// the whole file unreadable for every window. Each operation loads, changes and saves the whole
// file; saving goes through a temporary file and a rename, so a failed write never leaves a
// half-written file behind. A file that cannot be read or parsed throws AppError.
class ZUBASE_EXPORT ColumnLayoutStore
{
public:
    // The default is ColumnDef.xml in the program folder.
    explicit ColumnLayoutStore(QString path = defaultPath());

    static QString defaultPath();
    QString path() const { return m_path; }

    // The layout stored under key; nothing when there is no file or no such key.
    std::optional<ColumnLayout> layout(const QString &key) const;
    // Appends the grid's columns (captions not stored yet, empty captions left out) to the
    // layout of key, creating the file and the key when missing, saves, and returns the whole
    // stored layout.
    ColumnLayout extend(const QString &key, const ColumnLayout &gridColumns) const;
    // Replaces the layout of key with columns and saves.
    void replace(const QString &key, const ColumnLayout &columns) const;

private:
    // The file's document, or nothing when there is no file.
    std::optional<QDomDocument> load() const;
    QDomDocument loadOrStart() const;
    void save(const QDomDocument &document) const;
    static QDomElement keyElement(QDomDocument &document, const QString &key, bool create);
    static ColumnLayout entriesOf(const QDomElement &keyElement);
    static void appendEntry(QDomDocument &document, QDomElement &keyElement, const ColumnLayoutEntry &entry);

    QString m_path;
};
