#pragma once

#include <QList>
#include <QString>
#include <QVariantMap>

class DownloadHost;

// The upload's reads and plain writes on the service's connection. A selection is read whole
// before the first request goes out, so no query stays open while the run waits for the platform;
// every failure is a red line.
class LocalRows
{
public:
    explicit LocalRows(DownloadHost &host) : m_host(host) {}

    // The rows by lower-case column name, values as the data layer reads them; false (red line)
    // when the statement failed.
    bool read(const QString &sql, const QVariantMap &params, QList<QVariantMap> &rows);
    // One statement on its own; false (red line) when it failed.
    bool exec(const QString &sql, const QVariantMap &params);

    // The text of a value, empty for NULL.
    static QString text(const QVariantMap &row, const char *column);

private:
    DownloadHost &m_host;
};
