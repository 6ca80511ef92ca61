#pragma once

#include "framework/zubase_global.h"

#include <QByteArray>
#include <QSqlDatabase>
#include <QString>

#include <optional>

// The report templates in zu_report, keyed by the template's bare file name. Names compare
// without regard to letter case on both backends, so callers spelling one template differently
// share its row.
class ZUBASE_EXPORT ReportStore
{
public:
    struct Stored
    {
        QString name; // as the row spells it
        QByteArray content;
    };

    explicit ReportStore(QSqlDatabase db) : m_db(std::move(db)) {}

    // The file-name part of a path (after the last '/' or '\').
    static QString bareName(const QString &fileName);

    std::optional<Stored> find(const QString &name) const;
    // Writes the row found before (found) or inserts a new one under name.
    void save(const QString &name, const std::optional<Stored> &found, const QByteArray &content) const;

private:
    QSqlDatabase m_db;
};
