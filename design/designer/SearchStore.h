#pragma once

#include "design/designer/zudesign_global.h"

#include <QByteArray>
#include <QSqlDatabase>
#include <QString>

// The stored designs (zu_search) and the commands that open them (zu_command rows of library 12
// with the class "TfrmReport"). Every change is one transaction; a design and its command are
// added and renamed together or not at all. Failures throw AppError.
class ZUDESIGN_EXPORT SearchStore
{
public:
    static constexpr int reportLibId = 12;
    static inline const QString reportClass = QStringLiteral("TfrmReport");

    struct Added
    {
        int searchId = 0;
        int commandId = 0;
    };

    explicit SearchStore(const QSqlDatabase &db);

    // A new design with that name (and empty content) and its command, each with the id one above
    // the highest; two designers adding at once get distinct ids (a clash is retried).
    Added add(const QString &name) const;
    void rename(int searchId, const QString &name) const;
    // Writes the design's content; throws when there is no such design.
    void saveContent(int searchId, const QByteArray &content) const;
    QByteArray content(int searchId) const;
    QString name(int searchId) const;

private:
    Added addOnce(const QString &name) const;
    QSqlDatabase m_db;
};
