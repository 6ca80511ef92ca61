#include "db/DatabaseError.h"

DatabaseError DatabaseError::from(const QSqlError &error, bool postgres)
{
    QString text = error.databaseText().trimmed();
    if (text.isEmpty())
        text = error.text().trimmed();
    return DatabaseError(text, error.nativeErrorCode(), postgres);
}

bool DatabaseError::isTransientConflict() const
{
    return m_postgres && (m_code == QLatin1String("40P01") || m_code == QLatin1String("40001"));
}

bool DatabaseError::isBusy() const
{
    if (m_postgres)
        return false;
    // SQLITE_BUSY and SQLITE_LOCKED, also as extended codes (the low byte is the primary code).
    bool ok = false;
    const int code = m_code.toInt(&ok);
    return ok && ((code & 0xff) == 5 || (code & 0xff) == 6);
}
